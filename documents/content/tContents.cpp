/*
 * Opens named groups of resource archives listed in a table of contents, looking for each file in
 * the base folder, then the data folder, then on a disc. OpenFile repeats TryOpen while
 * HandleError asks for it; TryOpen gathers the paths with Collect, and WaitForDisc prompts when a
 * file is still missing. mOpenFiles holds the open groups, which point to records in mVolumes, so
 * a volume's record has to outlive the groups opened from it. One manager is current at a time,
 * and the functions at the end report failure when there is none.
 */
#include "documents/content/tContents.h"

#include "documents/content/ContentConfig.h"
#include "documents/content/ContentServices.h"
#include "documents/folders/PathsScope.h"

#include "framework/config/profile.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "platform/core/Log.h"
#include "platform/fs/UserFolders.h"

#include <algorithm>
#include <string>

using Pictorion::HasConfigString;
using Pictorion::PathExists;
using Pictorion::ReadConfigLong;

namespace {

tContents* gCurrent = nullptr;

constexpr const char* kDiscKey = "Disc";
constexpr const char* kFileKeyPrefix = "File_";
constexpr const char* kSettingsSection = "TOC";

// The manager's own file error handler: never retry.
int neverRetry(fileErrorInfo*) {
    return 0;
}

// Folds only A to Z. Names of different length part at the shorter one's terminator: "ab" and
// "ABC" differ at the third byte, so neither is read past its end.
bool sameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
        if (lower(*a) != lower(*b)) return false;
        if (*a == '\0') return true;
    }
}

// The program's data folder ($XDG_DATA_HOME/daubery), where it may write,
// made when `create` is set; empty when there is none.
std::string dataFolder(bool create) {
    int error = 0;
    return plat::findSpecialFolder(plat::SpecialFolder::ApplicationSupport, create, error)
        .value_or(std::string());
}

fileSpec inBase(const std::string& relative) {
    fileSpec base;
    fileSetToBaseFolder(&base);
    return base.isValid()
               ? Pictorion::PathsScope::FormPath(Pictorion::JoinPath(base.path(), relative))
               : fileSpec();
}

fileSpec inDataFolder(const std::string& relative) {
    const std::string folder = dataFolder(false);
    return folder.empty() ? fileSpec()
                          : Pictorion::PathsScope::FormPath(Pictorion::JoinPath(folder, relative));
}

fileSpec onVolume(plat::VolumeRefNum volume, const std::string& relative) {
    const std::optional<std::string> root = plat::volumeRoot(volume);
    return root ? Pictorion::PathsScope::FormPath(Pictorion::JoinPath(*root, relative))
                : fileSpec();
}

// The settings file: the base folder's, else the data folder's (the base
// folder is read-only once installed), made empty there when missing.
fileSpec settingsFile(const char* name) {
    fileSpec inside = inBase(name);
    if (PathExists(inside)) return inside;
    const std::string folder = dataFolder(true);
    // Without a data folder the base folder's path is returned although no file is there.
    if (folder.empty()) return inside;
    fileSpec own = Pictorion::PathsScope::FormPath(Pictorion::JoinPath(folder, name));
    if (own.isValid() && !PathExists(own)) fileCreate(own, fileAttrFile, 0, 0);
    return own;
}

bool readFlag(const fileSpec& file, const char* key) {
    uint16_t value = 0;
    // A missing or malformed flag counts as off.
    return profileGetBool(&file, kSettingsSection, key, &value) == 0 && value != 0;
}

} // namespace

tContents* tContents::Current() {
    return gCurrent;
}

tContents::tContents(const char* tableName, const char* settingsName) {
    if (gCurrent) {
        // The call goes to the manager already in place, which is fully built, so its own override
        // runs. Its answer is ignored: the second manager is refused either way, and gCurrent
        // keeps the first.
        gCurrent->HandleError(kErrorSecondManager);
        throw tError{kErrorSecondManager};
    }
    mTableOfContents = inBase(tableName);
    // Tested before gCurrent is set. A constructor that throws runs no destructor of its own
    // class, so nothing would take the dead object out of gCurrent again.
    if (!PathExists(mTableOfContents)) throw tError{kErrorNoTable};
    gCurrent = this;
    mSettings = settingsFile(settingsName);
    mDebug = readFlag(mSettings, "Debug") ? 1 : 0;
    mMCD = readFlag(mSettings, "MCD") ? 1 : 0;
    fileSpec base;
    fileSetToBaseFolder(&base);
    if (base.isValid()) base.getVolume(&mBaseVolume);
    // The previous handler is kept for two uses: the destructor puts it back, and
    // HandleVolumeRequest calls it for an offline volume that no open file needs.
    mSavedHandler = fileSetErrorHandler(neverRetry);
}

tContents::~tContents() {
    // The manager's handler is off while the archives close, and the one found at construction
    // comes back only afterwards. The open groups go before the volumes they point to.
    fileSetErrorHandler(nullptr);
    for (auto& record : mOpenFiles)
        CloseArchives(*record);
    mOpenFiles.clear();
    mVolumes.clear();
    fileSetErrorHandler(mSavedHandler);
    if (gCurrent == this) gCurrent = nullptr;
}

void tContents::CloseArchives(OpenContent& record) {
    for (resArchive archive : record.archives)
        resCloseArchive(archive, false, false);
    record.archives.clear();
    record.specs.clear();
}

// ---- opening and closing --------------------------------------------------------------

int32_t tContents::OpenFile(const char* name, int16_t access) {
    // Ends on success or when HandleError returns false; each retry searches from the beginning.
    // Whatever TryOpen throws becomes a code here, so its exceptions do not reach the caller.
    for (;;) {
        int32_t code = kErrorOther;
        try {
            code = TryOpen(name ? name : "", access);
        } catch (const tError& error) {
            code = error.code;
        } catch (...) {
            code = kErrorOther;
        }
        if (code == 0) return 0;
        if (!HandleError(code)) return code;
    }
}

int32_t tContents::TryOpen(const char* name, int16_t access) {
    const tString section(name, 0);
    if (!HasConfigString(&mTableOfContents, section, tString(kDiscKey, 0)))
        throw tError{kErrorNoDiscEntry};
    // Stays 0 when the entry exists but cannot be read as a number, since ReadConfigLong leaves it
    // alone on failure.
    int32_t disc = 0;
    ReadConfigLong(&mTableOfContents, section, tString(kDiscKey, 0), &disc);
    const auto discNumber = int16_t(disc);

    std::vector<fileSpec> files;
    VolumeRecord* from = nullptr;
    // Each round tries the folders alone, then the mounted disc, then the volumes remembered
    // earlier, and only then asks the user. The loop is left with a full list of files or by an
    // exception, such as kErrorDiscDeclined from WaitForDisc.
    for (;;) {
        PollVolumes();
        // Without a disc at first, so a group that lies wholly in the two folders neither needs
        // one nor counts as using one.
        const bool complete = Collect(name, nullptr, files);
        // A name that lists no archive has nothing to open.
        if (complete && files.empty()) throw tError{kErrorOpenFailed};
        if (complete) break;
        if (std::optional<VolumeRecord> found = FindDisc()) {
            VolumeRecord* record = Remember(*found, discNumber);
            if (Collect(name, record, files)) {
                from = record;
                break;
            }
        }
        // On success files holds the paths found with that volume; otherwise it is empty again.
        if ((from = KnownProgramVolumeWith(name, files))) break;
        WaitForDisc(discNumber);
    }

    auto record = std::make_unique<OpenContent>();
    record->name = section;
    record->volume = from;
    const bool readOnly = (access & Pictorion::kContentReadOnly) != 0;
    for (const fileSpec& file : files) {
        resArchive archive = resOpenArchive(&file, readOnly);
        // All or nothing: the archives opened so far are closed again. The volume's use count is
        // raised only after this loop, so a failure has no count to undo.
        if (!archive) {
            CloseArchives(*record);
            throw tError{kErrorOpenFailed};
        }
        record->archives.push_back(archive);
        record->specs.push_back(file);
    }
    // Set only when the folders alone lacked at least one file, so the group really depends on
    // this volume.
    if (from) {
        ++from->useCount;
        from->lastUse = wkxMilliseconds();
    }
    const size_t count = record->archives.size();
    plat::logf(plat::LogLevel::Info, "content: %s opened, %zu %s%s", name, count,
               count == 1 ? "archive" : "archives", from ? " from the disc" : "");
    mOpenFiles.push_back(std::move(record));
    return 0;
}

// Keys run File_0, File_1 and on, and the first missing number ends the list: with File_0, File_1
// and File_3, two files are taken. No File_0 gives true with an empty list, which TryOpen turns
// into an error. A single file that cannot be found empties the list and gives false, so callers
// do not see a partial one.
bool tContents::Collect(const char* name, const VolumeRecord* disc, std::vector<fileSpec>& files) {
    files.clear();
    for (int index = 0;; ++index) {
        const std::string key = kFileKeyPrefix + std::to_string(index);
        if (!HasConfigString(&mTableOfContents, tString(name, 0), tString(key.c_str(), 0)))
            return true;
        const std::string relative =
            Pictorion::ReadConfigBytes(&mTableOfContents, name, key.c_str());
        fileSpec candidate = inBase(relative);
        if (!PathExists(candidate)) candidate = inDataFolder(relative);
        // The disc comes last, so a copy in either folder wins over the one on the disc.
        if (!PathExists(candidate) && disc) candidate = onVolume(disc->volume, relative);
        if (!PathExists(candidate)) {
            files.clear();
            return false;
        }
        files.push_back(candidate);
    }
}

// A name that is not open also answers 0. A name opened twice has two records, and each call
// closes the earliest one left.
int32_t tContents::CloseFile(const char* name) {
    if (!name) return 0;
    auto found = std::find_if(mOpenFiles.begin(), mOpenFiles.end(), [&](const auto& record) {
        return sameNameIgnoringCase(record->name.c_str(), name);
    });
    if (found == mOpenFiles.end()) return 0;
    // Moved out of the list first, so that FindInOpenFiles and InUse no longer count the group
    // while its archives close.
    std::unique_ptr<OpenContent> record = std::move(*found);
    mOpenFiles.erase(found);
    const fileErrorHandler handler = fileSetErrorHandler(nullptr);
    CloseArchives(*record);
    if (record->volume && record->volume->useCount > 0) --record->volume->useCount;
    fileSetErrorHandler(handler);
    wkxRunAllTasks();
    return 0;
}

// Looks in the folder of each open archive, in the order they were opened; the first hit wins. An
// archive whose folder cannot be had is passed over.
fileSpec tContents::FindInOpenFiles(const char* name) {
    if (!name || !*name) return fileSpec();
    for (const auto& record : mOpenFiles)
        for (const fileSpec& archive : record->specs) {
            char folder[2048];
            if (archive.getParentPath(folder, sizeof folder, fileEncodingPOSIX) != 0) continue;
            fileSpec candidate = Pictorion::PathsScope::FormPath(Pictorion::JoinPath(folder, name));
            if (PathExists(candidate)) return candidate;
        }
    return fileSpec();
}

bool tContents::FindFile(const char* name, fileSpec* out) {
    if (!name || !*name || !out) return false;
    for (fileSpec candidate : {inBase(name), inDataFolder(name)})
        if (PathExists(candidate)) {
            *out = candidate;
            return true;
        }
    // A disc already mounted will do. Unlike OpenFile, this neither asks for one nor remembers it
    // in mVolumes.
    const std::optional<VolumeRecord> disc = FindDisc();
    if (!disc) return false;
    fileSpec candidate = onVolume(disc->volume, name);
    if (!PathExists(candidate)) return false;
    *out = candidate;
    return true;
}

// ---- volumes ------------------------------------------------------------------------------

std::optional<tContents::VolumeRecord> tContents::FindDisc() {
    std::vector<plat::MountedVolume> mounted;
    if (plat::listMountedVolumes(mounted) != 0) return std::nullopt;
    for (const plat::MountedVolume& volume : mounted) {
        // Entries the user may not look at are passed over: the table holds
        // many such beside the disc.
        plat::VolumeRefNum number = 0;
        plat::VolumeInfo info;
        if (plat::volumeOfPath(volume.mountPoint, number) != 0 ||
            plat::volumeInfo(number, info) != 0)
            continue;
        // Both tests must hold, so a fixed volume that happens to bear the disc's name is not
        // taken. The first match in the mount list wins.
        if (!volume.ejectable || info.name != Pictorion::kDauberyDiscName) continue;
        VolumeRecord disc;
        disc.volume = number;
        disc.identifier = number;
        disc.name = tString(info.name.c_str(), 0);
        return disc;
    }
    return std::nullopt;
}

// Returns the record already kept for this volume number, or adds one. The pointer stays good
// while mVolumes grows, as the vector holds the records by unique_ptr; it ends when PollVolumes or
// Eject erases the record.
tContents::VolumeRecord* tContents::Remember(const VolumeRecord& found, int16_t discNumber) {
    for (auto& known : mVolumes)
        if (known->volume == found.volume) return known.get();
    auto record = std::make_unique<VolumeRecord>(found);
    // The volume's own entry in the table of contents, else the disc asked
    // for: it was found by the disc's name.
    int32_t own = 0;
    // With disc 2 asked for, a volume whose own entry says 1 is recorded as 1, and one without a
    // readable entry as 2. The number matters later: WaitForDisc treats 0 as a disc that is not
    // the program's.
    record->discNumber =
        Pictorion::ReadConfigLong(&mTableOfContents, found.name, tString(kDiscKey, 0), &own) == 0
            ? int16_t(own)
            : discNumber;
    record->lastUse = wkxMilliseconds();
    mVolumes.push_back(std::move(record));
    return mVolumes.back().get();
}

tContents::VolumeRecord* tContents::KnownProgramVolumeWith(const char* name,
                                                           std::vector<fileSpec>& files) {
    // Number 0 marks a volume that is not the program's, and one without a root is no longer
    // mounted. Collect refills files at each try, so a failed volume leaves nothing behind for the
    // next.
    for (auto& known : mVolumes)
        if (known->discNumber != 0 && plat::volumeRoot(known->volume) &&
            Collect(name, known.get(), files))
            return known.get();
    files.clear();
    return nullptr;
}

// Goes by the groups in mOpenFiles, not by the record's useCount.
bool tContents::InUse(const VolumeRecord* volume) const {
    return std::any_of(mOpenFiles.begin(), mOpenFiles.end(),
                       [&](const auto& record) { return record->volume == volume; });
}

void tContents::PollVolumes() {
    // While this is set, HandleVolumeRequest hands requests to HandleRequestWhileBusy, so one that
    // arrives during the polling does not put up a prompt.
    mBusy = 1;
    const bool quiet = mPromptForMissingDisc == 0;
    const fileErrorHandler handler = quiet ? fileSetErrorHandler(nullptr) : nullptr;
    // A volume in use keeps its record even when it is gone: open groups point to it, and
    // HandleVolumeRequest needs its disc number to ask for it again.
    std::erase_if(mVolumes, [&](const auto& known) {
        return !InUse(known.get()) && !plat::volumeRoot(known->volume);
    });
    if (quiet) fileSetErrorHandler(handler);
    mBusy = 0;
}

// On success the record is deleted, so the caller's pointer must not be used afterwards; on
// failure nothing changes.
bool tContents::Eject(VolumeRecord* volume) {
    if (fileUnmountVolume(volume->volume) != 0) return false;
    std::erase_if(mVolumes, [&](const auto& known) { return known.get() == volume; });
    return true;
}

// Makes room, asks for the disc, and repeats until one is mounted. The lists are built anew each
// round because ejecting deletes records. Declining throws, which ends the wait and is handled in
// OpenFile.
void tContents::WaitForDisc(int16_t disc) {
    do {
        std::vector<VolumeRecord*> others, discs;
        for (auto& known : mVolumes)
            (known->discNumber == 0 ? others : discs).push_back(known.get());
        bool ejected = false;
        const bool eject = !others.empty() && HandleError(kErrorEjectOtherDiscs);
        // Eject stands before the || so that it runs for each volume; the other way round, the
        // first success would skip the rest.
        if (eject)
            for (VolumeRecord* other : others)
                ejected = Eject(other) || ejected;
        // Needed when there was no foreign disc, the user refused to eject, or no ejection worked.
        // If one foreign volume did go, there is room already and the program's own discs stay.
        if (others.empty() || !eject || !ejected) {
            // Make room: the program's disc used least recently and by no
            // open file goes; those in use count as used now.
            VolumeRecord* oldest = nullptr;
            // With A last used at 500, B at 200 and C in use, C's time is set to now and B is
            // ejected. If all are in use, none is.
            for (VolumeRecord* known : discs) {
                if (InUse(known))
                    known->lastUse = wkxMilliseconds();
                else if (!oldest || known->lastUse < oldest->lastUse)
                    oldest = known;
            }
            if (oldest) Eject(oldest);
        }
        if (!AskForDisc(disc)) throw tError{kErrorDiscDeclined};
    } while (!FindDisc());
    // Reached only with a disc mounted, so the layout's new reading of the volumes can take it in.
    Pictorion::ContentReloadFolderLayout();
}

void tContents::HandleRequestWhileBusy(const VolumeRequest&, int16_t* reply) {
    if (reply) *reply = 0;
}

// Answers 1 or 0 through reply, which may be null. The order of the tests matters: busy comes
// first, then kinds outside 0 to kRequestWriteProtected are answered with 1, and what is left at
// the end is merely reported.
void tContents::HandleVolumeRequest(const VolumeRequest& request, int16_t* reply) {
    int16_t answer = 0;
    if (mBusy) {
        HandleRequestWhileBusy(request, &answer);
    } else if (request.kind > kRequestWriteProtected || request.kind < 0) {
        answer = 1;
    } else if (request.kind == kRequestFatal) {
        ReportVolumeProblem(request, &answer);
        // Overrides whatever ReportVolumeProblem answered, so a fatal request gets 1 even from an
        // override that leaves the answer at 0.
        answer = 1;
    } else if (request.kind == kRequestWantVolume) {
        VolumeRecord* known = nullptr;
        for (auto& record : mVolumes)
            if (record->volume == request.volume) known = record.get();
        // Only a volume that open files depend on is worth a prompt; a volume that is unknown or
        // unused is answered with 0.
        if (known && InUse(known)) {
            // Asked for until it is back, or the user declines.
            while (!plat::volumeRoot(known->volume)) {
                if (!AskForDisc(known->discNumber)) break;
            }
            // Looked up afresh, because the loop ends both when the volume is back and when the
            // user declines.
            answer = plat::volumeRoot(known->volume) ? 1 : 0;
        } else {
            if (mSavedHandler) {
                fileErrorInfo info{fileClassOffline, 1};
                mSavedHandler(&info);
            }
            answer = 0;
        }
    } else {
        ReportVolumeProblem(request, &answer);
    }
    if (reply) *reply = answer;
}

// ---- the free functions -----------------------------------------------------------------

namespace Pictorion {

constexpr int32_t kNoManager = 2;

// Without a manager the answer is kNoManager rather than 0, so callers that test for 0 do not take
// it for success.
int32_t OpenContentFile(const char* name, int16_t access) {
    tContents* manager = tContents::Current();
    return manager ? manager->OpenFile(name, access) : kNoManager;
}

int32_t CloseContentFile(const char* name) {
    tContents* manager = tContents::Current();
    return manager ? manager->CloseFile(name) : kNoManager;
}

// When there is no manager or no such file, out is left untouched.
bool FindContentFile(const char* name, fileSpec* out) {
    tContents* manager = tContents::Current();
    return manager && manager->FindFile(name, out);
}

} // namespace Pictorion
