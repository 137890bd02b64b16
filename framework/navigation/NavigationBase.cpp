/*
 * Runs the platform's open and save dialogs and keeps what they return. Each Run clears the old
 * reply, creates the dialog, announces the modal state, runs the dialog, announces its end and
 * then reads the reply. The callbacks capture this, so dialog events reach the virtual handlers
 * while Run is still on the stack. The dialog object stays owned after Run, until a later Run
 * replaces it. A count shared by all instances tells whether a dialog is running.
 */
#include "framework/navigation/NavigationBase.h"

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventWindow.h"

#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/VolumeEvents.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowManager.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int32_t kFileNotFound = -43;

// How many file dialogs run now (a dialog's callbacks may run another).
int gRunningDialogs = 0;

// The error-code overload makes a failed lookup count as absent instead of throwing.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

} // namespace

// The index starts at 0: with two selected items, 0 and 1 succeed and 2 gives kNavParamErr. A null
// path only asks whether the item is there.
int32_t NavigationBase::GetNthSelection(size_t index, std::string* path) const {
    if (!replyValid_ || index >= reply_.selection.size()) return kNavParamErr;
    if (path) *path = reply_.selection[index];
    return 0;
}

int32_t NavigationBase::SetStartLocation(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return plat::kNavNotAFolder;
    startLocation_ = folder;
    return 0;
}

// A path that is no link, even one that does not exist, returns 0 unchanged, so success does not
// prove that the file exists. For a link, canonical needs an existing target, and path is assigned
// only after that succeeded.
int32_t NavigationBase::ResolveAliasFile(std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return 0;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec) return kFileNotFound;
    path = target.string();
    return 0;
}

// Only the right and bottom edges move. An area 300 wide and 100 high with a 400 by 80 dialog
// becomes 400 wide and stays 100 high.
void NavigationBase::FitRectToDialogResource(int16_t dialogId, plat::Rect& area) {
    if (dialogId == 0) return;
    auto data = plat::getResource(plat::kDialogResourceType, dialogId);
    if (!data) return;
    auto dialog = plat::parseDialogResource(*data);
    if (!dialog) return;
    if (dialog->bounds.width() > area.width()) area.right = area.left + dialog->bounds.width();
    if (dialog->bounds.height() > area.height()) area.bottom = area.top + dialog->bounds.height();
}

bool NavigationBase::UpdateFrameworkWindow(const plat::EventRecord& event) {
    if (event.what != plat::kUpdateEvent) return false;
    wkxEventWindow* window = wkxFindWindow(plat::windowManager().windowForMessage(event.message));
    if (!window) return false;
    window->update();
    return true;
}

int32_t NavigationBase::AddCustomControls(int16_t dialogId, plat::NavDialog* dialog) {
    if (dialogId == 0 || !dialog) return 0;
    return dialog->addControlList(dialogId);
}

// Does nothing when the application object is not also a CListener. The value travels twice:
// narrowed to 16 bits in the record and in full as the argument.
void NavigationBase::tellModalState(uint32_t message, int value) {
    auto* listener = dynamic_cast<Pictorion::CListener*>(wkxGetApplication());
    if (!listener) return;
    Pictorion::RMessage record(message, nullptr, static_cast<int16_t>(value));
    listener->ListenToMessage(record, value);
}

bool NavigationBase::IsDialogRunning() {
    return gRunningDialogs > 0;
}

// A count rather than a flag: when a dialog opened from a callback ends, the count drops from 2 to
// 1 and the outer one still shows as running.
int32_t NavigationBase::runRaised() {
    ++gRunningDialogs;
    const int32_t result = dialog_->run();
    --gRunningDialogs;
    return result;
}

// Clears first, so a missing dialog or a failed getReply leaves an empty, invalid reply rather
// than the previous one.
void NavigationBase::readReply() {
    reply_ = {};
    replyValid_ = false;
    if (!dialog_) return;
    plat::NavReply reply;
    if (dialog_->getReply(&reply) != plat::kStatusOK) return;
    reply_ = std::move(reply);
    replyValid_ = reply_.validRecord;
}

// ---- FileGetter ---------------------------------------------------------------

int32_t FileGetter::Run() {
    plat::NavCallbacks callbacks;
    callbacks.event = [this](plat::NavSelector s, plat::NavCBRec& r) { HandleNavEvent(s, r); };
    callbacks.preview = [this](plat::NavCBRec& r) { return Preview(r); };
    callbacks.filter = [this](const plat::NavItem& item, plat::NavFilterMode mode) {
        return Filter(item, mode);
    };
    reply_ = {};
    replyValid_ = false;
    plat::Status status = plat::kStatusOK;
    dialog_ = plat::navCreateDialog(plat::NavDialogKind::GetFile, options_, std::move(callbacks),
                                    &status);
    if (!dialog_) return status;
    tellModalState(kNavModalBeginsMessage, 1);
    int32_t result = 0;
    // A start location that cannot be set does not stop the open dialog. It still runs, but the
    // location's error is returned in preference to the run's own result.
    if (!startLocation_.empty()) result = dialog_->setLocation(startLocation_);
    const int32_t ran = runRaised();
    if (result == 0) result = ran;
    tellModalState(kNavModalEndsMessage, 0);
    readReply();
    return result;
}

void FileGetter::HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) {
    if (selector == plat::kNavCBStart && !startLocation_.empty() && parameters.dialog)
        parameters.dialog->setLocation(startLocation_);
}

// ---- FileDesignator -----------------------------------------------------------

int32_t FileDesignator::Run() {
    plat::NavCallbacks callbacks;
    callbacks.event = [this](plat::NavSelector s, plat::NavCBRec& r) { HandleNavEvent(s, r); };
    reply_ = {};
    replyValid_ = false;
    // Drops the destination of an earlier run, so a cancelled dialog cannot leave it behind.
    destination_ = fileSpec();
    plat::Status status = plat::kStatusOK;
    dialog_ = plat::navCreateDialog(plat::NavDialogKind::PutFile, options_, std::move(callbacks),
                                    &status);
    if (!dialog_) return status;
    // This return comes before the modal state is announced, so no begin message is left without
    // its end.
    if (!startLocation_.empty() && dialog_->setLocation(startLocation_) != plat::kStatusOK) {
        dialog_.reset();
        return plat::kNavNotAFolder;
    }
    tellModalState(kNavModalBeginsMessage, 1);
    // The handler captures this, so it is installed for the run only and removed right after it.
    plat::EventHandlerRef volumes = plat::events().applicationTarget().install(
        {{plat::kClassVolume, plat::kVolumeKindUnmounted}},
        [this](plat::EventHandlerCall& call, plat::CarbonEvent& event) {
            return HandleVolumeEvent(call, event);
        });
    const int32_t result = runRaised();
    if (volumes) plat::EventTarget::remove(volumes);
    tellModalState(kNavModalEndsMessage, 0);
    readReply();
    // The name must be a single path component: "a/b" becomes "a_b", while "." and ".." would name
    // folders. Both validity flags are cleared together so that reply() and replyValid() agree.
    if (replyValid_) {
        std::replace(reply_.saveFileName.begin(), reply_.saveFileName.end(), '/', '_');
        const std::string& name = reply_.saveFileName;
        if (name.empty() || name == "." || name == ".." || reply_.selection.empty()) {
            replyValid_ = false;
            reply_.validRecord = false;
        }
    }
    return result;
}

void FileDesignator::HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) {
    if (selector == plat::kNavCBEvent) {
        UpdateFrameworkWindow(parameters.event);
        return;
    }
    // Writes the corrected name back into the dialog, so the dialog and later handlers see the
    // same name that Run will read from the reply.
    if (selector == plat::kNavCBAccept) {
        if (!parameters.dialog) return;
        std::string name = parameters.dialog->saveFileName();
        if (name.empty()) return;
        std::replace(name.begin(), name.end(), '/', '_');
        parameters.dialog->setSaveFileName(name);
        return;
    }
    if (selector != plat::kNavCBSelectEntry || parameters.selection.empty()) return;
    selected_ = fileSpec(parameters.selection.front().c_str(), fileEncodingPOSIX);
    const bool usable =
        selected_.isValid() && selected_.checkAccess(fileAccessRead | fileAccessWrite) == 0;
    if (parameters.dialog) parameters.dialog->setActionState(usable);
}

plat::OSStatus FileDesignator::HandleVolumeEvent(plat::EventHandlerCall&, plat::CarbonEvent& event) {
    if (!event.is(plat::kClassVolume, plat::kVolumeKindUnmounted) || !selected_.isValid() ||
        !dialog_)
        return plat::kEventNotHandled;
    // If the selected path no longer exists, the action is disabled unless the typed name equals
    // its last component. For "/Volumes/X/out", typing "out" leaves the action state alone.
    const std::string folder = selected_.path();
    const std::string name = std::filesystem::path(folder).filename().string();
    if (dialog_->saveFileName() != name && !exists(folder)) dialog_->setActionState(false);
    return plat::kEventNotHandled;
}
