#pragma once
// An input object that writes each call it receives into a shared log, as
// "name:call", answers what the test sets, and can run a step of the test
// from inside its handler (to register or remove objects mid-walk).

#include "framework/graphics/InterfaceServices.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Pictorion {

// Lines of what happened, and all of them as one text.
struct InputLog {
    explicit InputLog(std::string separator = " ") : separator(std::move(separator)) {}
    void add(std::string line) { lines.push_back(std::move(line)); }
    std::string joined() const {
        std::string s;
        for (const std::string& l : lines)
            s += (s.empty() ? "" : separator) + l;
        return s;
    }
    std::vector<std::string> lines;
    std::string separator;
};

class LoggingInput : public RInputObject {
  public:
    LoggingInput(std::string name, InputLog& log) : name(std::move(name)), log_(log) {}

    void Idle(uint32_t now) override {
        lastNow = now;
        note("idle");
    }
    void Activate(int16_t active) override { note("activate" + std::to_string(active)); }
    void EventTaken(const RMessage& record) override {
        lastTaken = record;
        note("taken" + std::to_string(record.messageId));
    }
    int16_t KeyDown(wkxKeyWord key) override {
        lastKey = key;
        return note("keydown");
    }
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override {
        lastCharacter = character;
        lastText.assign(text, text + count);
        return note("text");
    }
    int16_t KeyUp(wkxKeyWord key) override {
        lastKey = key;
        return note("keyup");
    }
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override {
        lastButton = button;
        lastPoint = point;
        lastDouble = doubleClick;
        lastTriple = tripleClick;
        return note("down");
    }
    int16_t MouseUp(int16_t button, int32_t point) override {
        lastButton = button;
        lastPoint = point;
        return note("up");
    }
    int16_t MouseMoved(int16_t, int32_t point) override {
        lastPoint = point;
        return note("moved");
    }
    int16_t Wheel(int16_t axis, int16_t delta, int32_t point) override {
        lastAxis = axis;
        lastDelta = delta;
        lastPoint = point;
        return note("wheel");
    }

    std::string name;
    int16_t answer = 0;           // what the handlers that answer return
    std::function<void()> during; // runs inside the next handler called, once
    RMessage lastTaken;
    wkxKeyWord lastKey = 0;
    int8_t lastCharacter = 0;
    std::vector<uint16_t> lastText;
    int16_t lastButton = -1, lastDouble = -1, lastAxis = -1, lastDelta = 0;
    int32_t lastTriple = -1, lastPoint = 0;
    uint32_t lastNow = 0;

  private:
    int16_t note(const std::string& call) {
        log_.lines.push_back(name + ":" + call);
        // The step may delete this object: nothing of it is read after.
        const int16_t a = answer;
        if (auto step = std::exchange(during, nullptr)) step();
        return a;
    }
    InputLog& log_;
};

} // namespace Pictorion
