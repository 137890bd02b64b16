/*
 * Compares the boot volume's free bytes with a requested number of megabytes and reports a
 * shortage in one of two ways. The start-up form shows a system notice and ends the process, the
 * running form shows an alert and returns 1. The on/off flag and the reader function are file-wide
 * state, changed through the functions that return their earlier value.
 */
#include "shell/volumes/RFreeSpaceCheck.h"

#include "shell/RApplication.h"
#include "shell/RStartupNotices.h"

#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/text/tString.h"
#include "platform/display/SystemNotice.h"
#include "platform/toolbox/EventManager.h"

#include <utility>

namespace Pictorion {

namespace {

bool gEnabled = false;

constexpr int16_t kAlertKindLowSpace = 0;
constexpr uint32_t kMsgModalBegins = 5578;
constexpr uint32_t kMsgModalEnds = 5573;
constexpr int kStartupExitStatus = 1;

int32_t bootVolumeFreeBytes(uint64_t* out) {
    const fileSpec boot("/", fileEncodingPOSIX);
    return fileGetFreeBytes(&boot, out);
}

RFreeBytesReader gReader = bootVolumeFreeBytes;

constexpr const char* kFreeSpaceStrings = "CheckFreeSpaceString";

// Does nothing when there is no application object, so a notice can be shown before one exists.
void tellApplication(uint32_t message) {
    RApplication* app = GetApplication();
    if (!app) return;
    RMessage record(message, nullptr, 0);
    app->ListenToMessage(record, 0);
}

// Start-up: the system's note, then the end of the program.
[[noreturn]] void endForLackOfSpace() {
    plat::events().beep();
    plat::Notice notice;
    notice.level = plat::Notice::Level::Note;
    notice.title = NoticeText("CheckFreeSpaceString.TitleInit");
    notice.message = NoticeText("CheckFreeSpaceString.MessageInit");
    notice.defaultButton = NoticeText("HardwareStrings.MacOSWrong.button");
    notice.iconPath = CopyAppIconURL();
    // The begin and end messages bracket the notice, and both have to be sent before EndProcess,
    // after which nothing here runs.
    tellApplication(kMsgModalBegins);
    plat::showNotice(notice);
    tellApplication(kMsgModalEnds);
    EndProcess(kStartupExitStatus);
}

} // namespace

RFreeBytesReader SetFreeBytesReader(RFreeBytesReader reader) {
    // Null selects the file layer's reader, so gReader is never null when the check calls it. The
    // earlier reader is returned so that a caller can put it back.
    return std::exchange(gReader, reader ? reader : bootVolumeFreeBytes);
}

int16_t EnableFreeSpaceCheck() {
    return std::exchange(gEnabled, true) ? 1 : 0;
}

int16_t DisableFreeSpaceCheck() {
    return std::exchange(gEnabled, false) ? 1 : 0;
}

int16_t CheckFreeDiskSpace(int16_t whileRunning, uint64_t megabytes) {
    if (!gEnabled || plat::events().isButtonDown()) return 0;
    uint64_t free = 0;
    // Unknown free space is no reason to stop the child's work.
    if (gReader(&free) != 0) return 0;
    // Compared in bytes: more than the requested megabytes is enough.
    constexpr unsigned kMegabyteShift = 20;
    // A request too large to shift by 20 bits without loss counts as a shortage, because no 64-bit
    // byte count could exceed it.
    const bool representable = megabytes <= (UINT64_MAX >> kMegabyteShift);
    // For 1 megabyte the limit is 1048576 bytes: exactly that many free is still short, 1048577 is
    // enough.
    if (representable && free > (megabytes << kMegabyteShift)) return 0;
    if (whileRunning == 0) endForLackOfSpace();
    tString title, message;
    GetLocalizedString(title, kFreeSpaceStrings, "Title");
    GetLocalizedString(message, kFreeSpaceStrings, "Message");
    VDriverRunAlert(title, kAlertKindLowSpace, 0, &message, 1, 1);
    return 1;
}

} // namespace Pictorion
