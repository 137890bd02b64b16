#pragma once
// What the text panel's end-to-end drivers share: the running program with
// its log and canvas, screenshots of the canvas named with the driver's
// prefix, waiting for a log line, and the pointer put to rest on the floor
// left of the page number.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"

#include <filesystem>
#include <string>

namespace e2e::textpanel {

using namespace e2e::easel;

constexpr int kRestX = 240, kRestY = 590;

struct Run {
    explicit Run(std::string shotPrefix) : prefix(std::move(shotPrefix)) {}
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    std::filesystem::path shots;
    std::string prefix;

    Pixels settledCanvas() const {
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    void save(const Pixels& p, const std::string& name) const {
        savePixels(p, canvas, shots / (prefix + name + ".png"));
    }
    bool await(const std::string& text, size_t from, int seconds = 10) {
        return !readLine(program.out, text, log, Clock::now() + std::chrono::seconds(seconds), from)
                    .empty();
    }
    void rest() const { moveTo(dpy, window, kRestX, kRestY); }
};

} // namespace e2e::textpanel
