#pragma once
// The application's mode record, kept beside the preference stores that
// fill it.

#include "documents/prefs/RAppState.h"
