#pragma once
// The window of every alert: a title in large white letters and an
// optional message in smaller ones on the blue skin of nine pictures, with
// up to three skinned push buttons along the bottom (button 1 rightmost,
// button 3 at the left). It grows to fit long labels and texts, reads
// itself aloud when the user asked for that, highlights the button under
// the mouse and answers which button was pressed (1, 2 or 3). The variants:
// VDriverAlertAskSave (Command-D presses "Don't Save"),
// VDriverAlertWithCheckBox (a check box under the message) and
// VDriverAlertSilentButtons (buttons without their click).
//
// With a skin picture missing the alert draws a plain frame in the skin's
// colour and still runs.

#include "shell/dialogs/VDriverDialog.h"

#include "frameworks/widgetry/StaticText.h"
#include "platform/hitoolbox/DrawContext.h"

#include <array>
#include <optional>
#include <string>

namespace Pictorion {

class PushButton;

constexpr uint32_t kCommandClose = plat::osType("clos");
constexpr uint32_t kCommandCheckBox = plat::osType("CHBX");
constexpr int32_t kTitleTextID = 4;
constexpr int32_t kMessageTextID = 5;
constexpr int32_t kCheckBoxID = 10;
constexpr int16_t kAlertPictureID = 128;
constexpr const char* kInterfaceFileName = "Pictorion";

// A button's label in the alert parameters: none hides the button, the
// standard label asks the window for its own word.
struct RAlertLabel {
    enum class Kind : uint8_t { None, Standard, Text };
    Kind kind = Kind::None;
    std::string text;
    static RAlertLabel None() { return {}; }
    static RAlertLabel Standard() { return {Kind::Standard, {}}; }
    static RAlertLabel Of(std::string text) { return {Kind::Text, std::move(text)}; }
    bool operator==(const RAlertLabel&) const = default;
};

// The alert parameter record the front end fills and the window reads.
struct RAlertParams {
    uint32_t version = 1;
    bool movable = true;
    bool helpButton = false;
    RAlertLabel defaultText = RAlertLabel::Standard();
    RAlertLabel cancelText;
    RAlertLabel otherText;
    int16_t defaultButton = 1;
    int16_t cancelButton = 2;
    int16_t position = 0;
    uint32_t flags = 0;
};

// The nine skin pictures, in the order of their file names below.
enum SkinPart : int {
    kBottomLeft, kBottomMiddle, kBottomRight, kLeftMiddle, kMiddle, kRightMiddle,
    kTopLeft, kTopMiddle, kTopRight, kSkinParts
};
inline constexpr const char* kSkinFiles[kSkinParts] = {
    "BottomLeft.png", "BottomMiddle.png", "BottomRight.png", "LeftMiddle.png", "Middle.png",
    "RightMiddle.png", "TopLeft.png", "TopMiddle.png", "TopRight.png"};
// Inside the frame by this much the full skin is opaque (top, left, bottom,
// right).
inline constexpr int kSkinOpaqueInset[4] = {30, 57, 49, 55};

// Where each of the nine pictures lies in a frame of width w and height h
// (local coordinates, y down); empty where a picture has no room.
std::array<plat::Rect, kSkinParts> SkinTileRects(const std::array<plat::CGImageRef, kSkinParts>& skin,
                                                 int w, int h);

class VDriverAlert : public VDriverDialog {
  public:
    // The texts are UTF-8; no parameters: the default record (movable,
    // button 1 with its standard label, default 1, cancel 2).
    VDriverAlert(std::string title, std::optional<std::string> message, const RAlertParams* params,
                 int16_t pictureID);
    ~VDriverAlert() override;

    OSStatus onGetRegion(uint16_t code, plat::Region* region) override;
    int16_t onHitTest(plat::Point) override { return plat::kWindowDefInContent; }
    OSStatus onPaint() override;
    OSStatus onWindowShown() override;
    OSStatus onWindowHidden() override;
    void TrackMouseMovement(plat::Point local) override;
    OSStatus Create(plat::WindowClass windowClass, uint32_t attributes, int16_t positionMethod,
                    const char* fileName, const char* windowName) override;
    void MouseEntered(plat::Point local) override;
    void MouseExited(plat::Point local) override;
    OSStatus LoadContent(const char* fileName, const char* windowName) override;
    OSStatus HandleCommand(uint32_t commandID) override;

    virtual OSStatus CreateAlertWindow();
    virtual void LayoutControls();

    const std::string& Title() const { return title_; }
    const std::optional<std::string>& Message() const { return message_; }
    bool ReadsAloud() const { return readAloud_; }
    const std::string& SpeechText() const { return speech_; }
    bool HasFullSkin() const { return fullSkin_; }
    PushButton* Button(int n) const { return n >= 1 && n <= 3 ? buttons_[n - 1] : nullptr; }
    Widgetry::StaticText* TitleText() const { return titleText_; }
    Widgetry::StaticText* MessageText() const { return messageText_; }
    // The growth of the last layout: to the right and downwards.
    int GrownRight() const { return grownRight_; }
    int GrownDown() const { return grownDown_; }

    // The parameters the alert being built reads.
    static const RAlertParams& CurrentParams();

  protected:
    // The window description's name; the window class for the parameters.
    virtual const char* WindowName() const { return "VDriverAlert"; }
    void EachButton(const std::function<void(PushButton&)>& step) const;

  private:
    std::string title_;
    std::optional<std::string> message_;
    Widgetry::StaticText* titleText_ = nullptr;
    Widgetry::StaticText* messageText_ = nullptr;
    std::array<PushButton*, 3> buttons_{};
    std::array<plat::CGImageRef, kSkinParts> skin_;
    bool fullSkin_ = false;
    std::string speech_;
    bool readAloud_ = false;
    int grownRight_ = 0, grownDown_ = 0;
};

class VDriverAlertAskSave : public VDriverAlert {
  public:
    using VDriverAlert::VDriverAlert;
    OSStatus HandleEvent(plat::CarbonEvent& event) override;
    OSStatus LoadContent(const char* fileName, const char* windowName) override;
    OSStatus CreateAlertWindow() override;
};

class VDriverAlertWithCheckBox : public VDriverAlert {
  public:
    // No title: "Don't show this message again."
    VDriverAlertWithCheckBox(std::optional<std::string> checkBoxTitle, std::string title,
                             std::optional<std::string> message, const RAlertParams* params,
                             int16_t pictureID);
    OSStatus LoadContent(const char* fileName, const char* windowName) override;
    OSStatus HandleCommand(uint32_t commandID) override;
    OSStatus CreateAlertWindow() override;
    void LayoutControls() override;
    // The box's value when it was last clicked; 0 when never.
    int16_t CheckBoxValue() const { return checkBoxValue_; }
    const std::string& CheckBoxTitle() const { return checkBoxTitle_; }
    plat::HIControlRef CheckBox() const { return checkBox_; }

  protected:
    const char* WindowName() const override { return "VDriverAlertWithCheckBox"; }

  private:
    std::string checkBoxTitle_;
    plat::HIControlRef checkBox_ = nullptr;
    int16_t checkBoxValue_ = 0;
};

class VDriverAlertSilentButtons : public VDriverAlert {
  public:
    using VDriverAlert::VDriverAlert;
    OSStatus LoadContent(const char* fileName, const char* windowName) override;
};

} // namespace Pictorion
