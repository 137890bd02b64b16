/*
 * Runs a whole open or save dialog inside a constructor and turns its events into notices for the
 * caller's callback. The first notice hands over the creation options before the dialog is created
 * from them, and the last follows once the reply has been worked up. In between, HandleNavEvent
 * translates the dialog's selectors, calling the base class where its own handling is needed. The
 * callback's answer matters only to the open dialog's preview and filter; elsewhere it is ignored.
 * When the constructor returns, the object already holds the outcome.
 */
#include "framework/navigation/wkxCustomFile.h"

#include "framework/global/globals.h"
#include "framework/text/tString.h"

#include "platform/fs/UserFolders.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int16_t kAlertKindCaution = 4;

// An unset HOME gives an empty string, which runWithFallbacks treats as no folder.
std::string userFolder() {
    const char* home = std::getenv("HOME");
    return home ? std::string(home) : std::string();
}

std::string utf8(const tString& text) {
    return text.cfString() ? text.cfString()->utf8() : std::string();
}

// The last path component of a file's path.
std::string nameOf(const std::string& path) {
    // "/a/b.txt" gives "b.txt", a path without a slash is returned whole, and one ending in a
    // slash gives an empty name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of the start folder, or empty when it names none.
std::string folderOf(const fileSpec* startFolder) {
    // A record that names an ordinary file also gives an empty path, which sends both dialogs to
    // the documents folder instead.
    if (!startFolder || !startFolder->isValid()) return {};
    uint16_t attributes = 0;
    if (startFolder->getAttributes(&attributes) != 0 || !(attributes & fileAttrFolder)) return {};
    return startFolder->path();
}

// A mouse-down notice of either dialog: the first control's identifier and,
// with a dialog, the custom control under the press.
template <class Notice>
Notice mouseDownNotice(int16_t code, int16_t firstControl, plat::NavCBRec& parameters) {
    // Without a dialog, item and control keep the notice's defaults. The notice only points at the
    // caller's parameters, so they must not be used after the callback returns.
    Notice notice;
    notice.code = code;
    notice.value = firstControl;
    if (parameters.dialog) {
        notice.item = parameters.dialog->hitItem(parameters.event.where);
        notice.control = wkxNavControlRef(notice.item);
    }
    notice.parameters = &parameters;
    return notice;
}

} // namespace

// ---- the open dialog ---------------------------------------------------------------

wkxCustomGetFile::wkxCustomGetFile(const char* /*text*/, int16_t customItems,
                                   const fileSpec* startFolder, wkxGetFileCallback callback,
                                   void* userData)
    : customItems_(customItems), callback_(callback), userData_(userData) {
    (void)flagA_;
    (void)flagB_;
    options_.location = {-1, -1};
    {
        // Must go out before Run, which passes options_ to the dialog's creation; later changes
        // would not reach that call.
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileBeforeCreate;
        notice.parameters = &options_;
        send(notice);
    }
    // A given folder that is unusable falls back to the documents folder. A null startFolder sets
    // no start location at all.
    if (startFolder) {
        if (SetStartLocation(folderOf(startFolder)) != 0) SetStartLocation(plat::documentsFolder());
    }
    // Called during construction, so the virtual handlers that run are those of this class;
    // overrides in a class derived from it would not be reached.
    const int32_t result = Run();
    std::string path;
    if (result == 0 && replyValid() && GetNthSelection(0, &path) == 0) {
        // Only the first selected item is taken. exists() returns 0 for a file that is there;
        // otherwise the user is told and the reply is cleared, so replyValid() reports no choice.
        fileSpec file(path.c_str(), fileEncodingPOSIX);
        if (!file.isValid() || file.exists() != 0) {
            tString message;
            GetLocalizedString(message, "FileStrings", "CannotFindFile");
            ReportErrorString(message, nullptr, kAlertKindCaution);
            reply_ = {};
            replyValid_ = false;
        } else {
            chosen_ = file.copyURL();
            spec_ = file;
        }
    }
    // Sent after a cancelled or failed run as well, so the callback can pair it with the notice
    // sent before creation.
    wkxGetFileNotice notice;
    notice.code = kwkxGetFileAfterRun;
    notice.parameters = &options_;
    send(notice);
}

// Without a callback the answer is false, which Preview and Filter hand to the dialog as their
// own.
bool wkxCustomGetFile::send(wkxGetFileNotice& notice) {
    return callback_ ? callback_(notice, userData_) : false;
}

void wkxCustomGetFile::HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) {
    switch (selector) {
    case plat::kNavCBEvent: {
        if (parameters.event.what != plat::kMouseDown) {
            UpdateFrameworkWindow(parameters.event);
            return;
        }
        auto notice =
            mouseDownNotice<wkxGetFileNotice>(kwkxGetFileMouseDown, firstControl(), parameters);
        // Adds the first selected entry to the notice; with nothing selected, file stays a default
        // record.
        if (parameters.dialog) {
            auto selection = parameters.dialog->selection();
            if (!selection.empty())
                notice.file = fileSpec(selection.front().c_str(), fileEncodingPOSIX);
        }
        send(notice);
        return;
    }
    case plat::kNavCBCustomize:
        FitRectToDialogResource(customItems_, parameters.customRect);
        return;
    case plat::kNavCBStart: {
        // The controls are added before the notice, so the callback can find them from the first
        // control's identifier. The base handler comes last and applies the start location.
        AddCustomControls(customItems_, parameters.dialog);
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileStart;
        notice.value = firstControl();
        send(notice);
        FileGetter::HandleNavEvent(selector, parameters);
        return;
    }
    case plat::kNavCBSelectEntry: {
        if (parameters.selection.empty()) return;
        std::string path = parameters.selection.front();
        // The callback is given the link's target rather than the link. Because ResolveAliasFile
        // also returns 0 for a missing plain path, existence is checked separately below.
        if (ResolveAliasFile(path) != 0) return;
        fileSpec file(path.c_str(), fileEncodingPOSIX);
        if (!file.isValid() || file.exists() != 0) return;
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileSelect;
        notice.value = firstControl();
        notice.file = file;
        notice.parameters = &parameters;
        send(notice);
        return;
    }
    case plat::kNavCBPopupMenuSelect: {
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileTypePopup;
        // Keeps the low 16 bits as a signed number: 0x00012345 gives 0x2345, and 0x0000FFFF gives
        // -1.
        notice.value = int16_t(parameters.popupMenuType & 0xFFFF);
        notice.parameters = &parameters;
        send(notice);
        return;
    }
    case plat::kNavCBAccept: {
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileAccept;
        notice.value = firstControl();
        // The control passed is the fifth one counted from the first: with a first identifier of
        // 10, it is item 14.
        notice.control = wkxNavControlRef(firstControl() + 4);
        notice.parameters = &parameters;
        send(notice);
        return;
    }
    case plat::kNavCBTerminate: {
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileEnd;
        send(notice);
        return;
    }
    case plat::kNavCBNewLocation:
    case plat::kNavCBOpenSelection:
        return;
    default:
        FileGetter::HandleNavEvent(selector, parameters);
        return;
    }
}

// Prefers the event's dialog and falls back to the one this object owns. The selected path is used
// as it stands, without resolving a link as the selection notice does.
bool wkxCustomGetFile::Preview(plat::NavCBRec& parameters) {
    plat::NavDialog* d = parameters.dialog ? parameters.dialog : dialog();
    if (!d) return false;
    auto selection = d->selection();
    if (selection.empty()) return false;
    fileSpec file(selection.front().c_str(), fileEncodingPOSIX);
    if (!file.isValid() || file.exists() != 0) return false;
    wkxGetFileNotice notice;
    notice.code = kwkxGetFilePreview;
    notice.value = firstControl();
    notice.file = file;
    return send(notice);
}

// Only browser-list entries with a path are judged; the rest pass. Folders and files are put to
// the callback under different codes, and its answer decides whether the entry shows.
bool wkxCustomGetFile::Filter(const plat::NavItem& item, plat::NavFilterMode mode) {
    if (mode != plat::NavFilterMode::BrowserList || item.path.empty()) return true;
    if (item.isFolder) {
        fileSpec folder(item.path.c_str(), fileEncodingPOSIX);
        if (!folder.isValid()) return false;
        wkxGetFileNotice notice;
        notice.code = kwkxGetFileShowFolder;
        notice.file = folder;
        return send(notice);
    }
    // A link is judged by its target, and one that leads nowhere is hidden without asking the
    // callback.
    std::string path = item.path;
    if (ResolveAliasFile(path) != 0) return false;
    if (nameOf(item.path).find('/') != std::string::npos ||
        nameOf(path).find('/') != std::string::npos)
        return false;
    fileSpec file(path.c_str(), fileEncodingPOSIX);
    if (!file.isValid() || file.exists() != 0) return false;
    wkxGetFileNotice notice;
    notice.code = kwkxGetFileShowFile;
    notice.file = file;
    return send(notice);
}

// ---- the save dialog ---------------------------------------------------------------

wkxCustomPutFile::wkxCustomPutFile(plat::StringRef defaultName, int16_t customItems,
                                   const fileSpec* startFolder, wkxPutFileCallback callback,
                                   void* userData)
    : FileDesignator(0x2A2A2A2A, 0x2A2A2A2A), customItems_(customItems), callback_(callback),
      userData_(userData) {
    (void)flagA_;
    (void)flagB_;
    if (defaultName) {
        options_.saveFileName = defaultName->utf8();
    } else {
        tString name;
        GetLocalizedString(name, "NavigationStrings", "defaultFileName");
        options_.saveFileName = utf8(name);
    }
    options_.location.h = -1;
    // Added to the flags already set, so the other default options survive.
    options_.optionFlags |= plat::kNavPreserveSaveFileExtension;
    {
        wkxPutFileNotice notice;
        notice.code = kwkxPutFileBeforeCreate;
        notice.parameters = &options_;
        send(notice);
    }
    // The status is dropped because replyValid() below decides whether there is a destination.
    runWithFallbacks(startFolder);
    if (replyValid() && !reply_.selection.empty()) {
        // The reply gives the folder and the name separately: "/tmp/out" and "a.txt" make
        // "/tmp/out/a.txt". Run has already replaced slashes in the name and rejected empty and
        // dot names.
        fileSpec folder(reply_.selection.front().c_str(), fileEncodingPOSIX);
        destination_ = fileSpec(folder, reply_.saveFileName.c_str(), fileEncodingPOSIX);
    }
    wkxPutFileNotice notice;
    notice.code = kwkxPutFileAfterRun;
    notice.parameters = &options_;
    send(notice);
}

// Tries up to three start places: the given folder (or documents in its place), then HOME, then
// none. Only kNavNotAFolder moves on to the next; any other result, such as a cancelled dialog's,
// ends the chain so that the user is not asked again.
int32_t wkxCustomPutFile::runWithFallbacks(const fileSpec* startFolder) {
    int32_t result;
    if (startFolder) {
        std::string folder = folderOf(startFolder);
        if (folder.empty()) folder = plat::documentsFolder();
        result = folder.empty() ? plat::kNavNotAFolder : SetStartLocation(folder);
        if (result == 0) result = Run();
    } else {
        result = Run();
    }
    if (result != plat::kNavNotAFolder) return result;
    // SetStartLocation keeps the old folder when it fails, so the rejected one has to be cleared
    // explicitly before the next attempt.
    ClearStartLocation();
    const std::string home = userFolder();
    result = home.empty() ? plat::kNavNotAFolder : SetStartLocation(home);
    if (result == 0) result = Run();
    if (result != plat::kNavNotAFolder) return result;
    ClearStartLocation();
    return Run();
}

bool wkxCustomPutFile::send(wkxPutFileNotice& notice) {
    return callback_ ? callback_(notice, userData_) : false;
}

// Reports the command as not handled even after sending the notice. Here parameters points to the
// dialog itself, not to an event record as in the mouse-down notice.
int32_t wkxCustomPutFile::FormatPopupCommand(uint32_t commandID) {
    if (commandID == kwkxFormatPopupCommand) {
        wkxPutFileNotice notice;
        notice.code = kwkxPutFileFormat;
        notice.value = firstControl();
        notice.control = formatPopup_;
        notice.parameters = dialog();
        send(notice);
    }
    return kwkxEventNotHandled;
}

void wkxCustomPutFile::HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) {
    switch (selector) {
    case plat::kNavCBEvent: {
        if (parameters.event.what != plat::kMouseDown) {
            FileDesignator::HandleNavEvent(selector, parameters);
            return;
        }
        auto notice =
            mouseDownNotice<wkxPutFileNotice>(kwkxPutFileMouseDown, firstControl(), parameters);
        send(notice);
        return;
    }
    case plat::kNavCBCustomize:
        FitRectToDialogResource(customItems_, parameters.customRect);
        return;
    case plat::kNavCBStart: {
        AddCustomControls(customItems_, parameters.dialog);
        // The format pop-up is the second custom control, so it is looked up after the controls
        // are added. It is kept for the accept and format notices.
        formatPopup_ = wkxNavControlRef(firstControl() + 1);
        wkxPutFileNotice notice;
        notice.code = kwkxPutFileStart;
        notice.value = firstControl();
        notice.control = formatPopup_;
        send(notice);
        FileDesignator::HandleNavEvent(selector, parameters);
        return;
    }
    case plat::kNavCBSelectEntry: {
        // The base class goes first, so selectedEntry() already holds the new entry when the
        // callback hears of it; the notice itself carries only its code.
        FileDesignator::HandleNavEvent(selector, parameters);
        wkxPutFileNotice notice;
        notice.code = kwkxPutFileSelect;
        send(notice);
        return;
    }
    case plat::kNavCBAccept: {
        // The base class first replaces slashes in the typed name, so a callback that reads the
        // name from the dialog finds "a_b" for a typed "a/b".
        FileDesignator::HandleNavEvent(selector, parameters);
        wkxPutFileNotice notice;
        notice.code = kwkxPutFileAccept;
        notice.value = firstControl();
        notice.control = formatPopup_;
        send(notice);
        return;
    }
    case plat::kNavCBPopupMenuSelect:
        // The platform dialog reports the format pop-up's choices here.
        FormatPopupCommand(kwkxFormatPopupCommand);
        return;
    default:
        FileDesignator::HandleNavEvent(selector, parameters);
        return;
    }
}
