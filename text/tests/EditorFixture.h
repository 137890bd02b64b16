#pragma once
// What the editor tests share: a text host whose easel and text panel are
// current unless told, the refusal signal counted, a virtual clock, style
// descriptions by family, and editors made in Comic Neue 24.

#include "text/editor/Editor.h"
#include "text/editor/TextHost.h"

#include "TextFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace texttest {

using namespace Pictorion;

struct FakeHost : RTextHost {
    bool easel = true, panel = true, dialog = false;
    std::vector<std::pair<uint32_t, int32_t>> toEasel, toPanel;
    tTextStyle panelStyle;
    bool EaselIsCurrent() const override { return easel; }
    bool TextPanelIsCurrent() const override { return panel; }
    bool EaselDialogOpen() const override { return dialog; }
    void TellEasel(uint32_t m, int32_t v) override { toEasel.emplace_back(m, v); }
    void TellTextPanel(uint32_t m, int32_t v) override { toPanel.emplace_back(m, v); }
    dcRect CanvasRect() const override { return {0, 0, 640, 480}; }
    dcColor ThemeHighlight() const override { return dcColorFromRGB(200, 200, 255); }
    bool TextPanelStyle(tTextStyle* s) const override {
        *s = panelStyle;
        return true;
    }
    void ShowStyleInTextPanel(const tTextStyle&, int16_t) override {}
    bool FontListFamilyName(uint32_t, char*, size_t) const override { return false; }
};

inline tTextStyle Described(const char* family, uint16_t size, uint8_t face = 0,
                            dcColor color = dcColorBlack) {
    tTextStyle s;
    std::snprintf(s.fontName, sizeof s.fontName, "%s", family);
    s.size = size;
    s.face = face;
    s.color = color;
    return s;
}

inline int gRefusals = 0;
inline uint32_t gNow = 0;

// The refusal signal counted and the clock virtual for each test.
class EditorTestBase {
  protected:
    void startEditors() {
        gRefusals = 0;
        gNow = 0;
        Editor::SetRefusalSignal([] { ++gRefusals; });
        Editor::SetClock([] { return gNow; });
    }
    void stopEditors() {
        SetTextHost(nullptr);
        Editor::SetRefusalSignal(nullptr);
        Editor::SetClock(nullptr);
    }
    // An editor in Comic Neue 24 drawing into port.
    static std::unique_ptr<Editor> makeEditor(dcRect rect, bool canvas, bool multi,
                                              uint16_t port = 0) {
        auto e = std::make_unique<Editor>(port, port);
        e->SetCanvasText(canvas);
        e->SetMultiStyle(multi);
        e->Init(rect, Described("Comic Neue", 24), 128, 0, false);
        return e;
    }
    static void set(Editor& e, const std::u16string& s) {
        e.SetTextUTF16(reinterpret_cast<const uint16_t*>(s.data()), s.size(), false, true);
    }
    static int16_t attribute(Editor& e, uint16_t code, StyleValue v) {
        return e.SetStyleAttributes(&code, &v, 1, false, false, true, nullptr);
    }
};

} // namespace texttest
