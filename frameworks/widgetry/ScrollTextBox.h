#pragma once
// A read-only text box with a vertical scroll bar. Its text and the font
// family and face of its runs come through control data; its text object
// lays the text out within the frame's margins and scrolls it a page at a
// time when the bar is clicked above or below its thumb.

#include "frameworks/widgetry/CustomControl.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Widgetry {

constexpr OSStatus kTXNDataNotSupportedErr = -30581;

// Frame options and types of the text object.
enum : uint32_t {
    kTXNWantVScrollBarMask = 0x00000008,
    kTXNNoSelectionMask = 0x00000080,
    kTXNDoNotInstallDragProcsMask = 0x00008000,
    kTXNTextEditStyleFrameType = 1,
    kTXNTextensionFile = 0x7478746E, // 'txtn'
    kTXNUnicodeEncoding = 2,
};

// One run of the text: from its start to the next run's start.
struct TextRun {
    int32_t start = 0;
    int16_t family = 0;
    uint8_t face = 0;
};

// The text engine's object: text, runs, frame, margins and the scroll
// position, with the object controls it was given.
class TextObject {
  public:
    std::string text;
    std::vector<TextRun> runs;
    plat::Rect frame;              // local to the window
    int margins[4] = {0, 0, 0, 0}; // top, left, bottom, right
    int scroll = 0;                // pixels scrolled down
    bool active = false, focused = false;
    uint32_t frameOptions = 0;
    std::map<uint32_t, uint32_t> controls;

    // The text's height laid out in the frame; the scroll bar's area.
    int ContentHeight() const;
    plat::Rect ScrollBar() const;
    plat::Rect TextArea() const;
    void Draw(plat::GraphicsPort& port) const;
    // A press on the bar scrolls a page towards it.
    void Click(plat::Point local);
};

class ScrollTextBox : public ToolboxClass<ScrollTextBox, CustomControl> {
  public:
    explicit ScrollTextBox(HIControlRef control);

    OSStatus CreateTXNObject(const std::filesystem::path* file, uint32_t frameOptions,
                             uint32_t frameType, uint32_t fileType, uint32_t encoding);
    TextObject* GetTextObject() const { return text_.get(); }
    uint32_t FrameID() const { return frameID_; }
    void SetTXNObjectActivated(bool on);

    uint32_t onGetFeatures() override;
    OSStatus onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) override;
    int16_t onTrack(plat::Point* where, uint32_t* modifiers) override;
    void onBoundsChanged(uint32_t attributes, const plat::Rect* original,
                         const plat::Rect* previous, const plat::Rect* current) override;
    OSStatus onDraw() override;

    static const char* GetClassID() { return "com.TSY.Pictorion.ScrollTextBox"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {kInitializeEvent};
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);

  private:
    OSStatus SetStyleScrap(const uint8_t* bytes, int32_t size);
    std::unique_ptr<TextObject> text_;
    uint32_t frameID_ = 0;
};

} // namespace Widgetry
