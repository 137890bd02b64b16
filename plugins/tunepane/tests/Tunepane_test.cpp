#include "plugins/tunepane/Tunepane.h"

#include <gtest/gtest.h>

TEST(SongTimeText, Placeholder) {}
