#pragma once
// A test fixture on top of `Base` (which holds the virtual clock `clock`)
// with a headless display of its own, installed for each test, whose
// pointer input is scripted at clock times, for tracking loops.

#include "platform/display/HeadlessDisplay.h"
#include "platform/toolbox/EventManager.h"

#include <chrono>
#include <memory>

template <class Base, int Width, int Height> struct ScriptedPointer : Base {
    plat::HeadlessDisplay* display = nullptr;
    void SetUp() override {
        Base::SetUp();
        auto d = std::make_unique<plat::HeadlessDisplay>();
        display = d.get();
        display->open(Width, Height, "t");
        plat::installDisplay(std::move(d));
    }
    void TearDown() override {
        plat::installDisplay(nullptr);
        Base::TearDown();
    }
    // Pointer input at a time from now (global coordinates).
    void input(plat::InputEvent::Kind kind, int16_t h, int16_t v, int atMs) {
        plat::InputEvent in;
        in.kind = kind;
        in.where = {v, h};
        display->script(this->clock->now() + std::chrono::milliseconds(atMs), in);
    }
    // The button goes down now.
    void press(int16_t h, int16_t v) {
        plat::InputEvent in;
        in.kind = plat::InputEvent::Kind::MouseDown;
        in.where = {v, h};
        plat::events().deliverInput(in);
    }
};
