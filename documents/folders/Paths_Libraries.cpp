// The folder layout's art libraries: their folders at each location, the
// check that the libraries can be used (installed, or from the program's
// disc), the prompts that ask for the disc, and the lock file that keeps the
// disc in use while its libraries are.

#include "documents/content/ContentServices.h"
#include "documents/folders/LibraryScopes.h"
#include "documents/folders/PathVariables.h"
#include "documents/folders/Paths.h"

#include "framework/files/files.h"

namespace Pictorion {

namespace {

// The kinds whose folders must be there, in the order they are looked at.
constexpr int32_t kCheckedKinds[] = {Paths::kBackgrounds, Paths::kStickers, Paths::kToons,
                                     Paths::kSounds,      Paths::kStamps,   Paths::kMovies};

constexpr int32_t kContentMissing = fileErrNotFound;
constexpr uint32_t kPauseTicks = 30;

// The prompts' kinds and the codes of their buttons.
constexpr int16_t kAlertAskDisc = 4117;       // TRY AGAIN, Cancel
constexpr int16_t kAlertStartupDisc = 4116;   // TRY AGAIN, QUIT
constexpr int16_t kAlertDiscFolder = 4105;    // TRY AGAIN, QUIT
constexpr int16_t kAlertInstalledGone = 4109; // QUIT
constexpr int16_t kTryAgain = 8;

std::unique_ptr<FileException>& lastFailure() {
    static std::unique_ptr<FileException> failure;
    return failure;
}

} // namespace

const FileException* LastLibraryFailure() {
    return lastFailure().get();
}

void SetLastLibraryFailure(std::unique_ptr<FileException> failure) {
    lastFailure() = std::move(failure);
}

fileSpec Paths::GetLibraryRootPath(int32_t location) {
    return scopes_[kLibraryLocationScope]->GetPath({location}, false);
}

fileSpec Paths::GetLibraryDefaultItemPath(int32_t kind, int32_t location) {
    return scopes_[kLibraryDefaultItemScope]->GetPath({location, kind}, false);
}

int32_t Paths::GetLibraryLocationCount() {
    return scopes_[kLibraryLocationScope]->GetLocationCount();
}

bool Paths::LibraryFoldersPresent(int32_t location) {
    for (int32_t kind : kCheckedKinds)
        if (!PathExists(scopes_[kLibraryScope]->GetPath({location, kind}, false))) return false;
    return true;
}

bool Paths::AreLibrariesInstalled(bool hold) {
    if (!librariesInstalled_ && LibraryFoldersPresent(kInstalledLocation))
        librariesInstalled_ = true;
    // The disc stays held while the libraries must come from it.
    if (hold) HoldContentVolume(!librariesInstalled_);
    return librariesInstalled_;
}

int32_t Paths::HoldContentVolume(bool hold) {
    if (!hold) {
        if (!lockHandle_) return 0;
        const int32_t code = fileClose(lockHandle_);
        lockHandle_ = nullptr;
        return code;
    }
    auto* locations = static_cast<PathsPrivate::LibraryLocationScope*>(
        scopes_.size() > kLibraryLocationScope ? scopes_[kLibraryLocationScope].get() : nullptr);
    if (!locations) return 0;
    if (!lockFile_.isValid() && !locations->DiscLibraryPath().empty()) {
        char name[kPathValueBytes];
        ReadExpandedProfileString(&configuration_, "CDLock", "fileToLock", name, sizeof name,
                                  nullptr);
        if (name[0]) lockFile_ = PathsScope::FormPath(JoinPath(locations->DiscLibraryPath(), name));
    }
    // A lock file that is missing or cannot be read simply holds nothing.
    if (!lockHandle_ && lockFile_.isValid()) lockHandle_ = fileOpen(lockFile_, fileOpenRead);
    return 0;
}

void Paths::SetDiscLibraryVolume(const char* path) {
    auto* locations =
        static_cast<PathsPrivate::LibraryLocationScope*>(scopes_[kLibraryLocationScope].get());
    if (!path)
        locations->SearchVolumes();
    else
        locations->OfferDisc(path);
}

int32_t Paths::CheckContent(int16_t askMode, int16_t startUp) {
    if (!askMode && AreLibrariesInstalled(false)) {
        if (LibraryFoldersPresent(kInstalledLocation)) return 0;
        ContentShowStandardAlert(kAlertRequestedResourceMissing);
        ContentDelay(kPauseTicks);
        return kContentMissing;
    }
    if (LibraryFoldersPresent(kDiscLocation)) {
        HoldContentVolume(true);
        return 0;
    }
    for (;;) {
        const char* key = askMode   ? "volNotPrsntTwo"
                          : startUp ? "volNotPrsntStartUp"
                                    : "volNotPrsntThree";
        const int16_t kind = askMode ? kAlertAskDisc : kAlertStartupDisc;
        if (RunDiscAlert(kContentStrings, key, kind) != kTryAgain) break;
        // Installed meanwhile: nothing more is needed of the disc.
        if (!askMode && startUp && AreLibrariesInstalled(false)) return 0;
        Reload();
        if (LibraryFoldersPresent(kDiscLocation)) {
            HoldContentVolume(true);
            return 0;
        }
    }
    ContentDelay(kPauseTicks);
    HoldContentVolume(true);
    return kContentMissing;
}

fileSpec Paths::GetLibraryLocationPath(int32_t kind, int32_t location, bool ask) {
    if (location != kCommonLocation)
        return scopes_[kLibraryScope]->GetPath({location, kind}, false);
    if (CheckContent(0, 0) != 0) return fileSpec();
    if (AreLibrariesInstalled(false)) {
        fileSpec installed = scopes_[kLibraryScope]->GetPath({kInstalledLocation, kind}, false);
        if (!ask || PathExists(installed)) return installed;
        RunDiscAlert(kContentStrings, "volNotPrsntLocal", kAlertInstalledGone);
        ContentDelay(kPauseTicks);
        return fileSpec();
    }
    fileSpec disc = scopes_[kLibraryScope]->GetPath({kDiscLocation, kind}, false);
    if (!ask) return disc;
    while (!PathExists(disc)) {
        if (RunDiscAlert(kContentStrings, "volNotPrsntThree", kAlertDiscFolder) != kTryAgain) {
            ContentDelay(kPauseTicks);
            return fileSpec();
        }
        // The volume-mount observer may have offered the disc meanwhile.
        disc = scopes_[kLibraryScope]->GetPath({kDiscLocation, kind}, false);
    }
    return disc;
}

} // namespace Pictorion
