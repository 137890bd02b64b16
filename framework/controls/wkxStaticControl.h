#pragma once
// Static controls decorate a dialog and never take input: a one-pixel
// frame, an 'ICON' resource and a text wrapped in its rectangle. They keep
// their own rectangle and are drawn by the framework itself.

#include "framework/controls/wkxControl.h"

#include <cstdint>
#include <vector>

class wkxStaticControl : public wkxControl {
  public:
    wkxStaticControl(wkxWindow* window, uint16_t id, const dcRect& rect);

    bool isKindOf(const wkxClassRecord& record) const override;
    uint16_t getMaximum() const override { return 0; }
    dcRect getBounds() const override { return rect_; }
    tString getText() const override { return tString(); }
    uint16_t getTextLength() const override { return 0; }
    uint16_t getValue() const override { return 0; }
    // Erases the old place in the window's background, then draws at the
    // new one.
    void setBounds(dcPoint topLeft, dcPoint bottomRight) override;
    void setMaximum(uint16_t) override {}
    void setText(const char*) override {}
    void setValue(uint16_t) override {}
    // A static control never gets a click.
    bool isHitTestable() const override { return false; }

  protected:
    dcRect rect_;
};

class wkxStaticFrame : public wkxStaticControl {
  public:
    wkxStaticFrame(wkxWindow* window, uint16_t id, const dcRect& rect)
        : wkxStaticControl(window, id, rect) {}
    bool isKindOf(const wkxClassRecord& record) const override;
    void draw(wkxQDRect area) override;
};

// Resource type of the 32 x 32 one-bit icons.
constexpr uint32_t kwkxIconType = 0x49434F4E; // 'ICON'

class wkxStaticIcon : public wkxStaticControl {
  public:
    // The icon named by the text, or with the item's id when there is no
    // text. Throws wkxXcept(2) when it is missing or malformed.
    wkxStaticIcon(wkxWindow* window, uint16_t id, const dcRect& rect, const char* name);
    bool isKindOf(const wkxClassRecord& record) const override;
    void draw(wkxQDRect area) override;

    // An icon's bytes: 32 rows of 4 bytes, leftmost pixel in bit 7.
    static constexpr size_t kIconBytes = 128;

  private:
    std::vector<uint8_t> icon_;
};

class wkxStaticText : public wkxStaticControl {
  public:
    wkxStaticText(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
    bool isKindOf(const wkxClassRecord& record) const override;
    tString getText() const override { return text_; }
    // In UTF-16 units.
    uint16_t getTextLength() const override;
    // Replaces the text and draws it at once.
    void setText(const char* utf8) override;
    void draw(wkxQDRect area) override;

  private:
    tString text_;
};
