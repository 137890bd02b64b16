#pragma once
// Framework windows on a headless display whose pointer input is scripted
// at clock times, for the tracking loops of controls and menus.

#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/display/tests/ScriptedPointer.h"

struct PointerFixture : ScriptedPointer<WindowFixture, 320, 240> {};
