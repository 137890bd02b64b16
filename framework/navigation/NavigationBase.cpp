#include "framework/navigation/NavigationBase.h"

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventWindow.h"

#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowManager.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int32_t kFileNotFound = -43;

} // namespace

int32_t NavigationBase::GetNthSelection(size_t index, std::string* path) const {
    if (!replyValid_ || index >= reply_.selection.size()) return kNavParamErr;
    if (path) *path = reply_.selection[index];
    return 0;
}

int32_t NavigationBase::SetDefaultLocation(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return plat::kNavNotAFolder;
    defaultLocation_ = folder;
    return 0;
}

int32_t NavigationBase::ResolveAlias(std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return 0;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec) return kFileNotFound;
    path = target.string();
    return 0;
}

void NavigationBase::SizeCustomArea(int16_t dialogId, plat::Rect& area) {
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

void NavigationBase::tellModalState(uint32_t message, int value) {
    auto* listener = dynamic_cast<Pictorion::CListener*>(wkxGetApplication());
    if (!listener) return;
    Pictorion::RMessage record(message, nullptr, static_cast<int16_t>(value));
    listener->ListenToMessage(record, value);
}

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
    callbacks.event = [this](plat::NavSelector s, plat::NavCBRec& r) { HandleEvent(s, r); };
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
    if (!defaultLocation_.empty()) result = dialog_->setLocation(defaultLocation_);
    const int32_t ran = dialog_->run();
    if (result == 0) result = ran;
    tellModalState(kNavModalEndsMessage, 0);
    readReply();
    return result;
}

void FileGetter::HandleEvent(plat::NavSelector selector, plat::NavCBRec& parameters) {
    if (selector == plat::kNavCBStart && !defaultLocation_.empty() && parameters.dialog)
        parameters.dialog->setLocation(defaultLocation_);
}

// ---- FileDesignator -----------------------------------------------------------

int32_t FileDesignator::Run() {
    plat::NavCallbacks callbacks;
    callbacks.event = [this](plat::NavSelector s, plat::NavCBRec& r) { HandleEvent(s, r); };
    reply_ = {};
    replyValid_ = false;
    destination_ = fileSpec();
    plat::Status status = plat::kStatusOK;
    dialog_ = plat::navCreateDialog(plat::NavDialogKind::PutFile, options_, std::move(callbacks),
                                    &status);
    if (!dialog_) return status;
    if (!defaultLocation_.empty() && dialog_->setLocation(defaultLocation_) != plat::kStatusOK) {
        dialog_.reset();
        return plat::kNavNotAFolder;
    }
    tellModalState(kNavModalBeginsMessage, 1);
    const int32_t result = dialog_->run();
    tellModalState(kNavModalEndsMessage, 0);
    readReply();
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

void FileDesignator::HandleEvent(plat::NavSelector selector, plat::NavCBRec& parameters) {
    if (selector == plat::kNavCBEvent) {
        UpdateFrameworkWindow(parameters.event);
        return;
    }
    if (selector != plat::kNavCBSelectEntry || parameters.selection.empty()) return;
    selected_ = fileSpec(parameters.selection.front().c_str(), fileEncodingPOSIX);
    const bool usable =
        selected_.isValid() && selected_.checkAccess(fileAccessRead | fileAccessWrite) == 0;
    if (parameters.dialog) parameters.dialog->setActionState(usable);
}
