#pragma once
// The skinned push button of the program's own windows (alerts, progress
// dialogs): drawn from a left cap, a stretching middle and a right cap, with
// a highlighted set while the mouse is over it, its label centred; it clicks,
// shows the hand cursors while the mouse is over it or presses it, can be
// its window's default or cancel button and is pressed by the space bar
// while it has the keyboard focus. A toolbox control class of its own, so
// that interface descriptions place it.

#include "frameworks/widgetry/CustomControl.h"

#include <functional>
#include <optional>
#include <string>

namespace Pictorion {

using plat::OSStatus;

// The skin's colours.
inline constexpr plat::RGB kSkinBackground{0x6D, 0x89, 0xBB};
inline constexpr plat::RGB kDefaultLabelColor{0x7F, 0xC2, 0xF9};
inline constexpr plat::RGB kLabelColor{0xFA, 0x91, 0x96};

// The image cursors of a hovered and a pressed button ('tCUR').
constexpr uint16_t kHoverCursorId = 10030;
constexpr uint16_t kPressedCursorId = 10031;

class PushButton : public Widgetry::ToolboxClass<PushButton, Widgetry::CustomControl> {
  public:
    enum State : int16_t { kHover = 0, kNormal = 1, kPressed = 2 };
    static constexpr int16_t kButtonPart = 10;
    static constexpr int16_t kFocusedPart = 10;

    explicit PushButton(plat::HIControlRef control);
    ~PushButton() override;

    // The label, also the control's title; none shows no label.
    void SetLabel(std::optional<std::string> label);
    const std::optional<std::string>& GetLabel() const { return label_; }
    // Makes the control its window's default (cancel) button, or leaves the
    // window without one.
    void SetDefault(bool on);
    void SetCancel(bool on);
    void SetSilent(bool on) { silent_ = on; }
    bool IsDefault() const { return default_; }
    bool IsCancel() const { return cancel_; }
    bool IsSilent() const { return silent_; }
    bool IsFocused() const { return focused_; }
    int16_t GetState() const { return state_; }
    // A new state is drawn at once; with the flag the cursor follows it
    // (normal: the arrow, hover and pressed: their image cursors).
    void SetState(int16_t state, bool updateCursor);
    // What the label needs beyond the button: its width in the button's
    // font + 32 - the control's width; 0 without a label or a font.
    int16_t ExtraLabelWidth();

    int16_t GetFocusPart() const { return focused_ ? kFocusedPart : 0; }
    int16_t SetFocusPart(int16_t part);
    virtual void onMouseEntered();
    virtual void onMouseExited();

    void onInitialize() override;
    void onDispose() override;
    uint32_t onGetFeatures() override;
    void onSimulateHit(int16_t* part, uint32_t* modifiers) override;
    int16_t onHitTest(const plat::Point* where) override;
    OSStatus onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) override;
    int16_t onTrack(plat::Point* where, uint32_t* modifiers) override;
    void onEndTrack(int16_t part) override;
    void onTrackingMouseEntered() override;
    void onTrackingMouseExited() override;
    void onTrackingMouseDragged() override;
    OSStatus onSetCursor(const plat::Point* where, uint32_t modifiers) override;
    OSStatus onDraw() override;
    OSStatus HandleControlEvent(plat::CarbonEvent& event) override;
    // The keyboard: the space bar presses the button.
    OSStatus HandleEvent(plat::CarbonEvent& event) override;

    static const char* GetClassID() { return "com.TSY.Pictorion.PushButton"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {
        Widgetry::kInitializeEvent,
        {plat::kClassControl, plat::kControlKindSetFocusPart},
        {plat::kClassControl, plat::kControlKindGetFocusPart}};
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);

    // The button of a control, or none.
    static PushButton* Of(plat::HIControlRef control);
    // How labels are measured (tests): the width in pixels, none when it
    // cannot be told. None restores the button font's measure.
    using LabelMeasure = std::function<std::optional<int>(const std::string& label)>;
    static void SetLabelMeasure(LabelMeasure measure);
    // The click sound is loaded again by the next button (tests change the
    // sound layer).
    static void ForgetClickSound();

  private:
    void PlayClick();
    void LoadImages();

    bool silent_ = false;
    bool default_ = false;
    bool cancel_ = false;
    bool focused_ = false;
    std::optional<std::string> label_;
    int16_t state_ = kNormal;
    plat::CGImageRef normal_[3];
    plat::CGImageRef hover_[3];
};

} // namespace Pictorion
