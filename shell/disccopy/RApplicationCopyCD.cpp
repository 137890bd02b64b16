/*
 * Connects the steps of the disc copy to the live application. Folder questions go to the
 * application's Paths object, the data folder and free space to the platform layer, and the
 * copying to a modal progress dialog. The Paths pointer is borrowed and may be null; the methods
 * that use it then answer an invalid folder or false, or do nothing. CopyCDContent() builds such a
 * host for the length of one call and hands it to the overload that runs the command.
 */
#include "shell/disccopy/RApplicationCopyCD.h"

#include "shell/RApplication.h"
#include "shell/RStartupNotices.h"
#include "shell/progress/VDCopyFilesProgress.h"
#include "shell/window/RDisplayWindow.h"

#include "documents/folders/Paths.h"
#include "platform/core/Status.h"
#include "platform/fs/UserFolders.h"
#include "platform/fs/Volumes.h"

#include <memory>

namespace Pictorion {

namespace {

// The dialog the disc copy shows.
constexpr int16_t kCopyDialogID = 128;

} // namespace

fileSpec RApplicationCopyCDHost::DiscContentFolder() {
    return paths_ ? paths_->GetLibraryRootPath(Paths::kDiscLocation) : fileSpec();
}

bool RApplicationCopyCDHost::DiscContentPresent() {
    return paths_ && paths_->LibraryFoldersPresent(Paths::kDiscLocation);
}

fileSpec RApplicationCopyCDHost::DestinationFolder() {
    int error = 0;
    const auto folder =
        plat::findSpecialFolder(plat::SpecialFolder::ApplicationSupport, true, error);
    return folder ? fileSpec(folder->c_str(), fileEncodingPOSIX) : fileSpec();
}

int32_t RApplicationCopyCDHost::FreeBytes(const fileSpec& folder, uint64_t* out) {
    if (!folder.isValid() || !out) return plat::kStatusParam;
    const int error = plat::volumeFreeBytes(folder.path(), *out);
    return error ? plat::statusFromErrno(error) : 0;
}

int32_t RApplicationCopyCDHost::RunCopy(const fileSpec& source, const fileSpec& destination,
                                        const char* name) {
    auto dialog = std::make_unique<VDCopyFilesProgress>(kCopyDialogID, false, false);
    // Both early returns come before the modal-begins message, so that message is never sent
    // without its matching end.
    if (!dialog->Live()) return plat::kStatusParam;
    if (int32_t status = dialog->SetFiles(source, destination)) return status;
    dialog->SetCopyName(name);
    TellApplication(kMsgModalBegins, 1);
    dialog->SetTitle(NoticeText("Copying libraries").c_str());
    dialog->RunModal();
    // The status is taken while the dialog still exists, because the job is reached through it.
    // The end message waits until the dialog is destroyed.
    const int32_t status = dialog->Job().Status();
    dialog.reset();
    TellApplication(kMsgModalEnds, 0);
    return status;
}

void RApplicationCopyCDHost::Reactivate() {
    if (RApplication* app = GetApplication()) app->OnSuspendResume(true);
}

void RApplicationCopyCDHost::LibrariesCopied() {
    if (!paths_) return;
    paths_->Reload();
    paths_->AreLibrariesInstalled(true);
}

int32_t CopyCDContent() {
    RApplication* app = GetApplication();
    RApplicationCopyCDHost host(app ? app->GetPaths() : nullptr);
    return CopyCDContent(host);
}

} // namespace Pictorion
