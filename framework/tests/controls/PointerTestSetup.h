#pragma once
// Framework windows on a headless display whose pointer input is scripted
// at clock times, for the tracking loops of controls and menus.

#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/display/HeadlessDisplay.h"

struct PointerFixture : WindowFixture {
    plat::HeadlessDisplay* display = nullptr;
    void SetUp() override {
        WindowFixture::SetUp();
        auto d = std::make_unique<plat::HeadlessDisplay>();
        display = d.get();
        display->open(320, 240, "t");
        plat::installDisplay(std::move(d));
    }
    void TearDown() override {
        plat::installDisplay(nullptr);
        WindowFixture::TearDown();
    }
    // Pointer input at a time from now (global coordinates).
    void input(plat::InputEvent::Kind kind, int16_t h, int16_t v, int atMs) {
        plat::InputEvent in;
        in.kind = kind;
        in.where = {v, h};
        display->script(clock->now() + std::chrono::milliseconds(atMs), in);
    }
    // The button goes down now.
    void press(int16_t h, int16_t v) {
        plat::InputEvent in;
        in.kind = plat::InputEvent::Kind::MouseDown;
        in.where = {v, h};
        plat::events().deliverInput(in);
    }
};
