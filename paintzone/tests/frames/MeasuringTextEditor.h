#pragma once
// A text object's editor for the text frames' tests: the pages' fake text
// editor grown by what the frame asks of it (activation, the click
// rectangle, the height of the text laid out in a rectangle, measured word
// by word in the current port's font).

#include "paintzone/frames/RTextEditFrame.h"

#include "documents/tests/pages/EngineFakes.h"
#include "framework/graphics/dcText.h"

#include <string>

namespace paintzonetest {

using namespace Pictorion;

struct FrameTextEditor : enginefakes::FakeTextEditor, RTextFrameEditor {
    int activations = 0, deactivations = 0;
    bool mark = false;

    void Activate() override {
        ++activations;
        active = true;
        mark = false;
    }
    void Deactivate() override {
        ++deactivations;
        active = false;
        mark = false;
    }
    dcRect GetBoundsRect() const override { return bounds; }
    // Words go on a line while they fit the width; a word wider than the
    // width takes a line of its own.
    int16_t TextHeight(const dcRect& r) override {
        dcFontInfo info{};
        if (dcGetFontInfo(&info) != 0) return 0;
        const int width = r.right - r.left;
        int lines = 0, used = 0;
        const uint16_t space = widthOf(u" ");
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(u' ', at);
            if (end == std::u16string::npos) end = text.size();
            const uint16_t w = widthOf(text.substr(at, end - at));
            if (lines == 0 || used + space + w > width) {
                ++lines;
                used = w;
            } else {
                used += space + w;
            }
            at = end + 1;
        }
        return int16_t(lines * info.lineHeight);
    }
    void DrawAt(const dcRect&) override {}
    void SetActivationMark() override { mark = true; }

    static uint16_t widthOf(const std::u16string& s) {
        return dcTextWidth(reinterpret_cast<const uint16_t*>(s.data()), uint16_t(s.size()));
    }
};

} // namespace paintzonetest
