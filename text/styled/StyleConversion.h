#pragma once
// A run's style as the styled layout draws it: its font (the system font
// when not set), size (12 points when not set), face bits and colour (black
// when not set).

#include "text/styled/ATSUIStyle.h"

#include "platform/text/StyledLayout.h"

plat::RunStyle ToRunStyle(const ATSUIStyle* style);
