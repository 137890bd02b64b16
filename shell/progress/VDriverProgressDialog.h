#pragma once
// The progress dialog of long operations: a skinned window with a title, a
// progress bar, a turning spinner and, when the operation can be stopped, a
// Cancel button. It does not block: the operation runs on the main thread
// and advances the bar, and each advance lets the window take one pending
// click or key. The two callbacks of the video-editor export and the sound
// import drive one current dialog.

#include "shell/dialogs/VDriverDialog.h"
#include "shell/progress/RSpinner.h"

#include "platform/hitoolbox/DrawContext.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

// The interface description's window, and its controls {brim, n}.
inline constexpr const char* kProgressWindowName = "VDProgress";
enum : int32_t {
    kProgressTitleID = 1,
    kProgressBarID = 2,
    kProgressCancelID = 3,
    kProgressSpinnerID = 4,
};
// The picture every progress dialog is built from.
inline constexpr int16_t kProgressPictureID = 129;
// Messages to the application around a progress dialog's life.
inline constexpr uint32_t kMsgProgressBegins = 5581;
inline constexpr uint32_t kMsgProgressEnds = 5582;
// How long the full bar stays up when a dialog closes.
inline constexpr uint32_t kProgressCloseTicks = 15;

class VDriverProgressDialog : public VDriverDialog {
  public:
    // The picture id is not used: picture 129 serves every dialog. With
    // `cancel` the dialog has a Cancel button (its label the control's title
    // or its text, by `labelAsTitle`); without it the button is hidden.
    VDriverProgressDialog(int16_t pictureID, bool cancel, bool labelAsTitle);
    ~VDriverProgressDialog() override;

    OSStatus onPaint() override;
    // Shows the window with its controls, starts the spinner and makes the
    // window the application's modal one; answers at once.
    int16_t RunModal() override;
    OSStatus LoadContent(const char* fileName, const char* windowName) override;
    // `not!` (Cancel) marks the dialog cancelled; the window stays.
    OSStatus HandleCommand(uint32_t commandID) override;

    // The title's text; none changes nothing.
    void SetTitle(const char* utf8);
    // A value other than the last one is set on the bar (and the bar's own
    // value kept); then, unless it is 100, the window takes at most one
    // pending key, click, command or update.
    void SetProgress(int16_t value);
    bool IsCancelled() const { return cancelled_; }
    int16_t LastProgress() const { return lastValue_; }

    // Ends the dialog as its destruction does: unless cancelled the bar goes
    // to 100 and stays a moment; the modal state ends, the window hides, the
    // spinner stops, the application's pending activation events are
    // settled, the application hears 5582 and pending clicks and keys go.
    // Once only.
    void Close();

    RSpinner* Spinner() const { return spinner_.get(); }

  protected:
    void SetCancelled() { cancelled_ = true; }
    plat::HIControlRef Bar() const { return FindControl(kProgressBarID); }
    // Turns the spinner when its interval has passed.
    void TurnSpinner();
    // Draws a control now.
    void Redraw(plat::HIControlRef control);

  private:
    plat::CGImageRef background_;
    std::unique_ptr<RSpinner> spinner_;
    bool cancelWanted_;
    bool labelAsTitle_;
    bool cancelled_ = false;
    bool modal_ = false;
    bool closed_ = false;
    int16_t lastValue_ = 0;
};

// The video-editor exporter's progress callback; true asks to cancel. By
// the notification: 0 opens the current dialog (when there is none), 1
// with process code 1 advances it to doneBy (16.16 fixed, times 100), 4
// closes it, 5 gives its last value.
bool VDriverExportProgress(void* info, int32_t processCode, const char* name,
                           const char* description, int32_t notification, int32_t doneBy,
                           int16_t* progressState);
// The current dialog of the two callbacks, or none.
VDriverProgressDialog* VDriverCurrentProgressDialog();
// The sound import's progress callback; 1 asks to cancel. Stage 0 opens a
// new current dialog, 1 advances it to the fraction (16.16 fixed, times
// 100), 2 closes it.
int16_t VDriverSoundImportProgress(int16_t stage, int32_t fraction);
// The same for a movie export, titled "Exporting to QuickTime movie...".
int16_t VDriverMovieExportProgress(int16_t stage, int32_t fraction);

// Tells the application object a message (a modal bracket, the progress
// dialogs' begin and end).
void TellApplication(uint32_t message, int16_t value);

} // namespace Pictorion
