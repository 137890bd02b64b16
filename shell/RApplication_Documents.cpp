// Documents reaching the running program: which screen opens a document,
// the open- and print-documents events (the command line's, the Open
// Recent menu's), and mailing a picture through the user's mail program.

#include "shell/RApplication.h"
#include "shell/RShellGlobals.h"
#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/window/RDisplayWindow.h"

#include "documents/files/FileTypes.h"
#include "documents/files/ReportFileError.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/RParamText.h"
#include "interface/modules/RModule.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/UserFolders.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/EventManager.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

constexpr int16_t kAlertPlain = 4;
constexpr int16_t kAlertNoStartup = int16_t(0x8000);
// Result of ClassifyDocument when the screen for the document is already the current one. It
// differs from 0, where a switch is needed, and from 1, where no screen takes the file type.
constexpr int16_t kTakenAlready = 7;
// To the current screen: its document is gone (after printing another).
constexpr uint32_t kMsgDocumentGone = 6603;
// The mail copies' folders in the temporary items folder.
constexpr const char* kMailFolderPrefix = "mail-";

// Since stat follows links, a link whose target is gone counts as missing, while a directory
// counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string nameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

tString text(const char* table, const char* key) {
    tString t;
    GetLocalizedString(t, table, key);
    return t;
}

std::string utf8(const tString& t) {
    return t.cfString() ? t.cfString()->utf8() : std::string();
}

int16_t alertWith(const char* table, const char* key, int16_t kind, const char* parameter,
                  const std::string& value) {
    const RParamText named(parameter, plat::makeString(value), true);
    return VDriverRunAlert(text(table, key), kind, 0, nullptr, 0, 0);
}

// A title and its explanation, the two texts of the table "Email".
void mailAlert(const char* title, const char* explanation) {
    const tString t(plat::makeString(utf8(text("Email", title)) + "\n\n" +
                                     utf8(text("Email", explanation))),
                    true);
    VDriverRunAlert(t, kAlertPlain, 0, nullptr, 0, 0);
}

// The paths of an open- or print-documents event, in order; an item that
// is no usable file reference gives an empty path.
std::vector<std::string> eventDocuments(const plat::AppleEvent& event) {
    std::vector<std::string> paths;
    plat::AEDesc list;
    // An event without a direct object gives an empty list, which both handlers take as nothing to
    // do.
    if (plat::aeGetParamList(event, plat::kKeyDirectObject, &list) != 0) return paths;
    long count = 0;
    plat::aeCountItems(list, &count);
    for (long i = 1; i <= count; ++i) {
        std::string path;
        // The slot is kept even when the reference fails. OpenDocuments reports an empty first
        // path as a missing file, and PrintDocuments skips it.
        if (plat::aeGetNthFileRef(list, i, &path) != 0) path.clear();
        paths.push_back(path);
    }
    return paths;
}

} // namespace

// Chooses the screen by file type alone and switches nothing. With the picker current, a picture
// gives 0 and kMsgGoToPaintZone in messageId; with the easel current, the same picture gives
// kTakenAlready and messageId stays 0. A type that is neither picture, template nor project gives
// 1. Callers that need only the result may pass null.
int16_t RApplication::ClassifyDocument(const std::string& path, uint32_t* messageId) {
    if (messageId) *messageId = 0;
    const uint32_t type = GetFileTypeCode(fileSpec(path.c_str(), fileEncodingPOSIX));
    uint32_t target = 0;
    if (type == GetPictureFileType() || type == GetTemplateFileType())
        target = kMsgGoToPaintZone;
    else if (type == GetProjectFileType())
        target = kMsgGoToPicker;
    if (!target) return 1;
    const bool current = target == kMsgGoToPaintZone ? IsEaselCurrent() : IsPickerCurrent();
    if (current) return kTakenAlready;
    if (messageId) *messageId = target;
    return 0;
}

// Brings up the right screen but does not load the file; the callers do that through the module's
// OpenFile. A result of 0 means that the screen is current or that the switch to it has been asked
// for, and 1 means that the document is refused.
int16_t RApplication::OpenDocument(const std::string& path) {
    if (GetStartKind() != kwkxNoDocuments) StartUpdateCheck();
    uint32_t target = 0;
    const int16_t kind = ClassifyDocument(path, &target);
    if (kind == kTakenAlready) return 0;
    if (kind != 0) return 1;
    if (target == kMsgGoToPicker) {
        if (mAppState && mAppState->smallKidsMode) {
            alertWith("SmallKidsUserMessages", "CantPrintSlideShow", kAlertPlain, "file",
                      nameOf(path));
            return 1;
        }
        // Reached only when a switch to the picker is needed, as a picker that is already current
        // returned above.
        mProjectAtStart = 1;
    }
    // With a module running, the switch goes as a message to the application itself; with none,
    // the module is switched to directly.
    if (mCurrentModule)
        SendSelf(target, nullptr, 0);
    else
        SwitchModule(target);
    return 0;
}

bool RApplication::DocumentScreenCurrent(const std::string& path) {
    return ClassifyDocument(path, nullptr) == kTakenAlready;
}

int16_t RApplication::openDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                    long refcon) {
    return OpenDocuments(event, reply, refcon);
}

int16_t RApplication::printDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                     long refcon) {
    return PrintDocuments(event, reply, refcon);
}

int16_t RApplication::ModalDepth() const {
    RDisplayWindow* window = GetDisplayWindow();
    return window ? int16_t(window->GetModalDepth()) : 0;
}

bool RApplication::FrameworkStarting() const {
    return wkxLoopState() == kwkxLoopIdle;
}

// The modal check comes first, so an open dialog answers with a beep even while the framework is
// starting. Refusals and failures are shown to the user here, and the result is 0 in each case
// except the start, where the base class decides.
int16_t RApplication::OpenDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                    long refcon) {
    if (ModalDepth() != 0) {
        plat::events().beep();
        return 0;
    }
    if (FrameworkStarting()) return wkxApplication::openDocuments(event, reply, refcon);
    if (wkxLoopState() == kwkxLoopQuitting) return 0;
    const std::vector<std::string> documents = eventDocuments(event);
    if (documents.empty()) return 0;
    // Only the first is opened.
    const std::string& path = documents.front();
    const bool missing = path.empty() || nameOf(path).find(':') != std::string::npos || !exists(path);
    uint32_t target = 0;
    // Both 0 and kTakenAlready pass here, so a project is recognised whichever screen is current.
    // Testing it before OpenDocument lets small kids mode refuse the show with the text about
    // opening.
    const bool project = !missing && ClassifyDocument(path, &target) != 1 &&
                         GetFileTypeCode(fileSpec(path.c_str(), fileEncodingPOSIX)) ==
                             GetProjectFileType();
    if (project && mAppState && mAppState->smallKidsMode) {
        alertWith("SmallKidsUserMessages", "CantOpenSlideShow", kAlertPlain, "file", nameOf(path));
    } else if (missing || OpenDocument(path) != 0) {
        if (!missing) {
            // The wording follows the screen that is current, not the type of the refused file.
            if (IsPickerCurrent())
                alertWith("FileStrings", "CantOpenProject_InvalidFile", kAlertPlain,
                          "slideshow-file", nameOf(path));
            else
                alertWith("FileStrings", "CantOpenPage_InvalidFile", kAlertPlain, "picture",
                          nameOf(path));
        } else {
            const RParamText named("file", plat::makeString(nameOf(path)), true);
            ReportFileError(int32_t(fourCC("FoNs")), 0);
        }
    } else if (mCurrentModule && DocumentScreenCurrent(path)) {
        mCurrentModule->OpenFile(fileSpec(path.c_str(), fileEncodingPOSIX));
    }
    vdScreenUpdate(true);
    return 0;
}

int16_t RApplication::PrintDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                     long refcon) {
    if (FrameworkStarting()) return wkxApplication::printDocuments(event, reply, refcon);
    if (wkxLoopState() == kwkxLoopQuitting) return 0;
    // Unlike opening, printing under a modal window or a file dialog is refused with 1 and without
    // a beep.
    if (ModalDepth() != 0 || NavigationBase::IsDialogRunning()) return 1;
    for (const std::string& path : eventDocuments(event)) {
        if (path.empty()) continue;
        // Read before OpenDocument and OpenFile can replace the page, and anew for each document
        // in the list.
        const fileSpec earlier = mCurrentPage ? mCurrentPage->GetFile() : fileSpec();
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        // Compares the files themselves and not their spelling, so a link and its target count as
        // the same document.
        const bool same = earlier.isValid() && fs::equivalent(earlier.path(), path);
        if (OpenDocument(path) == 0 && mCurrentModule && mCurrentModule->OpenFile(file) == 0) {
            mCurrentModule->Print();
            // With A open, printing B opens B, prints it and then opens A again; printing A itself
            // leaves it open. The module is tested once more after Print. If A's file has vanished
            // meanwhile, the screen is told so instead.
            if (!same && earlier.isValid() && mCurrentModule) {
                if (exists(earlier.path()))
                    mCurrentModule->OpenFile(earlier);
                else
                    SendToCurrentModule(kMsgDocumentGone, nullptr, 0);
            }
        }
        vdScreenUpdate(true);
    }
    return 0;
}

void RApplication::MailPicture(const RPageRef& page) {
    const std::string subject = utf8(text("Email", "messageSubject"));
    const RParamText picture("picture", plat::makeString(subject), true);
    try {
        const std::vector<std::string> written = AppSeams().exportPictureAsJPEG(page, subject);
        // Only an export of exactly one file is mailed; with none or several, the function ends
        // without an alert.
        if (written.size() != 1) return;
        int error = 0;
        const std::optional<std::string> temporary =
            plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
        if (!temporary) return;
        // A folder of its own, only the user's, that the mail program may
        // read after the program has quit.
        std::string folder = (fs::path(*temporary) / (std::string(kMailFolderPrefix) + "XXXXXX"));
        // mkdtemp writes the final name over the six X characters, so the string must be writable
        // and afterwards holds the real path.
        if (!::mkdtemp(folder.data())) return;
        const fs::path copy = fs::path(folder) / nameOf(written.front());
        std::error_code ec;
        fs::copy_file(written.front(), copy, ec);
        if (ec) return;
        // Failure can show in two places: the returned status when the sending cannot start, and
        // the callback's status for the mail program's result. The callback captures nothing, so
        // it does not depend on this function's locals.
        const plat::Status started = plat::sendMail(subject, copy.string(), [](int status) {
            if (status != 0) mailAlert("noDefaultMailer", "noDefaultMailerExplanation");
        });
        if (started != plat::kStatusOK) mailAlert("noMail", "noMailExplanation");
    } catch (const std::exception& e) {
        plat::logf(plat::LogLevel::Error, "mailing the picture: %s", e.what());
    }
}

// Clears the folders that MailPicture leaves behind, as it cannot tell when the mail program has
// finished reading them.
void RemoveOldMailCopies() {
    int error = 0;
    const std::optional<std::string> temporary =
        plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, false, error);
    if (!temporary) return;
    std::error_code ec;
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const fs::directory_entry& e : fs::directory_iterator(*temporary, ec)) {
        const std::string name = e.path().filename().string();
        // The name must start with the prefix: "mail-x" passes, "email-x" does not. Links are
        // ruled out first because is_directory follows them.
        if (name.rfind(kMailFolderPrefix, 0) != 0 || e.is_symlink(ec) || !e.is_directory(ec))
            continue;
        // On failure last_write_time returns the smallest time, which would look old, so the error
        // is tested after the call. A folder last changed 23 hours ago stays, one of 25 hours
        // goes.
        if (e.last_write_time(ec) < dayAgo && !ec) fs::remove_all(e.path(), ec);
    }
}

// Name "a", type "png" and subfolder "b" give b/a.png under the bundle's resources. An empty
// string is the answer whenever no such regular file is found.
std::string GetBundleResourcePath(const std::string& name, const std::string& type,
                                  const std::string& subfolder) {
    const std::string file = type.empty() ? name : name + "." + type;
    // Checked before joining, since appending an absolute path with /= would replace the resources
    // folder altogether.
    if (!plat::isPlainFileName(file) || (!subfolder.empty() && !plat::isPlainFileName(subfolder)))
        return {};
    const std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main();
    if (!bundle) return {};
    fs::path path = bundle->resourcesPath();
    if (!subfolder.empty()) path /= subfolder;
    path /= file;
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? path.string() : std::string();
}

} // namespace Pictorion
