#pragma once
// The base of the program's skinned modal windows (the alerts and progress
// dialogs): a custom window whose size comes from a picture resource, whose
// controls come from a window of an interface description embedded under
// the dialog's root control, centred on the main screen and run as an
// application-modal window. It tells its subclasses when the mouse comes
// into and leaves its content, centres itself again when the display
// changes, and ends its modal run on the commands `ok  ` (answer 1) and
// `not!` (answer 2).

#include "frameworks/widgetry/CustomWindow.h"
#include "platform/toolbox/MouseTracking.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Pictorion {

using plat::OSStatus;

constexpr uint32_t kSkinSignature = plat::osType("brim");
constexpr int32_t kContentRootID = 333;
constexpr uint32_t kCommandOK = plat::osType("ok  ");
constexpr uint32_t kCommandNot = plat::osType("not!");
constexpr uint32_t kPictureType = plat::osType("PICT");
// The dialog's frame without its picture: 396 wide, 204 high.
constexpr plat::Rect kDefaultDialogFrame{0, 0, 396, 204};
constexpr int16_t kCenterOnMainScreen = 1;
// A control the window needs is not in its content ({brim, 333} among them).
constexpr plat::OSStatus kControlNotFoundErr = -30584;

// The frame of a picture resource: its 10-byte header holds the size word,
// then top, left, bottom and right (big-endian); none for a short or empty
// frame.
std::optional<plat::Rect> PictureFrame(const std::vector<uint8_t>& picture);

class VDriverDialog : public Widgetry::CustomWindow {
  public:
    // The frame from the picture resource of the id in the application's
    // resource file; without it the default frame.
    explicit VDriverDialog(int16_t pictureID);
    ~VDriverDialog() override;

    OSStatus onInit() override;
    OSStatus onGetRegion(uint16_t code, plat::Region* region) override;
    OSStatus onDrawFrame() override { return 0; }
    OSStatus onPaint() override;
    void SizeCustomWindow(int16_t width, int16_t height) override;
    OSStatus HandleEvent(plat::CarbonEvent& event) override;

    // Makes the window with the frame, its root control and its content
    // (LoadContent); on failure the window goes and the status is answered.
    virtual OSStatus Create(plat::WindowClass windowClass, uint32_t attributes,
                            int16_t positionMethod, const char* fileName, const char* windowName);
    // Shows the window, runs it modally and hides it; the result (2 when
    // there is no window).
    virtual int16_t RunModal();
    virtual void MouseEntered(plat::Point) {}
    virtual void MouseExited(plat::Point) {}
    // Embeds the description's {brim, 333} and what it holds under the
    // root; -50 without a window, else the first failure.
    virtual OSStatus LoadContent(const char* fileName, const char* windowName);
    // 0 for the commands that end the run, -9874 for the others.
    virtual OSStatus HandleCommand(uint32_t commandID);

    // The window while it exists, else none.
    plat::WindowRef Live() const;
    // Centres the frame on the main screen (position method 1).
    void Center();
    const plat::Rect& Frame() const { return frame_; }
    bool HasPicture() const { return !picture_.empty(); }
    int16_t Result() const { return result_; }
    plat::HIControlRef RootControl() const { return root_; }
    // A control of the content by its number ({brim, n}), or none.
    plat::HIControlRef FindControl(int32_t number) const;
    plat::MouseTrackingRef TrackingRegion() const { return tracking_; }

  protected:
    void SetResult(int16_t result) { result_ = result; }
    // Ends the modal run.
    void EndModal();
    // Makes the frame transparent within the port's drawable part.
    void ClearFrame();
    // The plain frame: the skin's colour and a thin border.
    void PaintPlainFrame();

  private:
    plat::Rect frame_ = kDefaultDialogFrame;
    std::vector<uint8_t> picture_;
    plat::Region frameRegion_;
    int16_t positionMethod_ = kCenterOnMainScreen;
    plat::MouseTrackingRef tracking_ = nullptr;
    int displayObserver_ = 0;
    int16_t result_ = 2;
    plat::HIControlRef root_ = nullptr;
};

} // namespace Pictorion
