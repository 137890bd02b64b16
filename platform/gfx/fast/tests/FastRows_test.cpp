#include "platform/gfx/fast/FastRows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>
