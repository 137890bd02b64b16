/*
 * Runs a folder copy on a worker thread behind a modal progress window. SetFiles comes first, as
 * it gives the job its paths and the bar its item count; RunModal then starts the job and drains
 * its messages after the passes of the modal loop. The worker only posts messages, so the bar and
 * the spinner are touched by the waiting thread alone.
 */
#include "shell/progress/VDCopyFilesProgress.h"

#include "documents/files/CopyObjectRecursive.h"
#include "platform/core/Log.h"
#include "platform/core/Status.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/CustomWindows.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/EventManager.h"

#include <thread>

namespace Pictorion {

using namespace plat;

VDCopyFilesProgress::VDCopyFilesProgress(int16_t pictureID, bool, bool labelAsTitle)
    : VDriverProgressDialog(pictureID, false, labelAsTitle) {}

VDCopyFilesProgress::~VDCopyFilesProgress() {
    // The worker uses job_, so it must have ended before anything is taken down.
    job_.Join();
    // The bar's own range again before the dialog closes.
    if (HIControlRef bar = Bar()) setCustomControlMaximum(bar, 100);
    // Close sets the bar to 100, which on a range of 2000 items would show as 5 percent; hence the
    // range is put back first.
    Close();
}

int32_t VDCopyFilesProgress::SetFiles(const fileSpec& source, const fileSpec& destination) {
    if (!source.isValid() || !destination.isValid()) return kStatusParam;
    job_.source = source;
    job_.destination = destination;
    uint32_t count = 0;
    const int32_t status = CountFolderItems(&source, &count);
    if (status == 0)
        if (HIControlRef bar = Bar()) setCustomControlMaximum(bar, int32_t(count));
    return status;
}

// Writes the bar directly, since SetProgress works in percent and would run an event pass of its
// own.
void VDCopyFilesProgress::RaiseBar() {
    HIControlRef bar = Bar();
    if (!bar) return;
    setCustomControlValue(bar, bar->value() + 1);
    Redraw(bar);
}

int16_t VDCopyFilesProgress::RunModal() {
    WindowRef w = Live();
    // The application's own activation handling rests while the copy runs.
    EventHandlerRef quiet = events().applicationTarget().install(
        {{kClassApplication, kAppKindActivated}, {kClassApplication, kAppKindDeactivated}},
        [](EventHandlerCall&, CarbonEvent&) -> OSStatus { return kNoErr; });
    const bool started = job_.Start();
    // A refused start can leave the status at 0, which would read as success.
    if (!started && job_.Status() == 0) job_.SetStatus(kCopyWorkerFailed);
    if (!started || job_.Status() != 0) {
        // Nothing to wait for.
    } else if (w) {
        showCustomWindow(w);
        paintWindowContent(w);
        if (Spinner()) Spinner()->Start(w, RSpinner::Clock::now());
        // The wait is the window's modal loop; after each pass the job's
        // messages are taken, and the finished copy ends the loop.
        ModalLoopHook outer = setModalLoopHook(nullptr);
        // The previous hook is called first on each pass and put back after the loop. This one
        // refers to locals of the call, so it must not outlive it.
        setModalLoopHook([&](const EventRecord& record, bool got) {
            if (outer) outer(record, got);
            if (TakeCopyMessages(job_, [this] { RaiseBar(); })) {
                quitAppModalLoopForWindow(w);
                return;
            }
            TurnSpinner();
        });
        // A short copy may have finished already; the loop is then not entered, as its end has
        // been taken here.
        if (!TakeCopyMessages(job_, [this] { RaiseBar(); })) runAppModalLoopForWindow(w);
        setModalLoopHook(outer);
        if (Spinner()) Spinner()->Stop(w);
    } else {
        // Without a window the item messages are taken but do not raise the bar.
        WaitForCopy(job_, nullptr, [] { std::this_thread::yield(); });
    }
    job_.Join();
    // Whatever the worker left.
    TakeCopyMessages(job_, [this] { RaiseBar(); });
    if (HIControlRef bar = Bar())
        plat::logf(plat::LogLevel::Info, "copy: ended with the bar at %d of %d, status %d",
                   int(bar->value()), int(bar->maximum()), int(job_.Status()));
    if (job_.Status() != 0) SetCancelled();
    EventTarget::remove(quiet);
    return Result();
}

OSStatus VDCopyFilesProgress::HandleCommand(uint32_t commandID) {
    // Answered here because the base class would set its cancelled flag although the copy goes on.
    if (commandID == kCommandNot) return 0;
    return VDriverProgressDialog::HandleCommand(commandID);
}

} // namespace Pictorion
