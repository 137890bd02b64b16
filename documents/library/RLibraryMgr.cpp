/*
 * Lists and finds library files by walking folders in a fixed order and keeping the names that end
 * in the configured postfix. The content type becomes a library kind, the folder layout or the
 * portfolio turns the kind and a location into a folder, and the matches gather in one list that
 * GetNextLibraryFile hands out entry by entry. That list and the current location code are shared
 * by the methods that collect, so a listing has to be finished before another lookup starts on the
 * same manager. Collecting changes the process's current directory, which is why those methods
 * hold a CurrentFolderKeeper. The postfix is held once for all managers.
 */
#include "documents/library/RLibraryMgr.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/folders/CurrentFolderKeeper.h"
#include "documents/folders/Paths.h"
#include "documents/prefs/RUserFile.h"
#include "documents/users/RPortfolio.h"

#include "framework/config/profile.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxStartup.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "platform/fs/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <strings.h>

namespace Pictorion {

namespace {

// The library postfix: read once, at most 5 characters.
struct Postfix {
    bool read = false;
    // Five characters and the terminating zero; HasLibraryPostfix compares the first four.
    char text[6] = {};
};
Postfix& postfix() {
    static Postfix value;
    return value;
}

// exists() answers 0 for a folder that is there, like an error code.
bool usable(const fileSpec& folder) {
    return folder.isValid() && folder.exists() == 0;
}

} // namespace

int32_t LibraryKindOf(uint32_t contentType) {
    if (contentType == kIdeaGeneratorType) return Paths::kIdeaGenerators;
    return PortfolioLibraryKind(contentType);
}

// A null `paths` leaves the configuration file unset, and so the postfix empty. The disc is used
// when the ini file in the base folder sets UseLibsFromCD to true; without a valid base folder it
// is not.
RLibraryMgr::RLibraryMgr(Paths* paths, RPortfolio* portfolio)
    : paths_(paths), portfolio_(portfolio) {
    CurrentFolderKeeper keep;
    if (paths_) {
        const fileSpec resources = paths_->GetBundleItemPath(Paths::kApplicationResourcesPath);
        if (resources.isValid()) configuration_ = fileSpec(resources, "DBSX.cfg", fileEncodingPOSIX);
    }
    fromDisc_ = 1;
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec ini = base.isValid() ? fileSpec(base, "DBSX.ini", fileEncodingPOSIX) : fileSpec();
    if (!ini.isValid() || GetProfileTRUE(&ini, "DebugSettings", "UseLibsFromCD") != 1) fromDisc_ = 0;
    if (!postfix().read) ReadLibraryPostfix();
}

RLibraryMgr::~RLibraryMgr() = default;

void RLibraryMgr::ReadLibraryPostfix() {
    Postfix& p = postfix();
    std::memset(p.text, 0, sizeof p.text);
    if (configuration_.isValid())
        profileGetString(&configuration_, kPathsSection, kUserLibPostFixKey, p.text,
                         sizeof p.text, "");
    // Set even when there was no configuration to read, so later managers do not try again. The
    // postfix is then empty and no file name passes HasLibraryPostfix.
    p.read = true;
}

bool RLibraryMgr::HasLibraryPostfix(const char* name) {
    const char* fix = postfix().text;
    if (!name || std::strlen(name) < 5 || std::strlen(fix) < 4) return false;
    // With the postfix ".dlb", "Farm.DLB" has 8 characters, and the four from index 4 match
    // whatever their case. ".dlb" alone is too short: something must stand before the postfix.
    return strncasecmp(name + std::strlen(name) - 4, fix, 4) == 0;
}

int16_t RLibraryMgr::GetLocationFolder(uint32_t type, int32_t code, fileSpec* out) {
    if (out) *out = fileSpec();
    const int32_t kind = LibraryKindOf(type);
    if (kind == Paths::kNoLibrary || !paths_) return 0;
    // The layout numbers the further locations from 2, so code 1000 becomes location 2 and code
    // 1003 location 5. The result is 1 even when the folder is not valid, so callers check `out`
    // itself.
    if (out) *out = paths_->GetLibraryLocationPath(kind, code - 998, true);
    return 1;
}

// The result is 0 whether or not a folder was found; callers judge by the path in `out`.
int16_t RLibraryMgr::GetInstalledFolder(uint32_t type, fileSpec* out, bool ask) {
    const int32_t kind = LibraryKindOf(type);
    fileSpec path = paths_ ? paths_->GetLibraryLocationPath(kind, Paths::kCommonLocation, ask)
                           : fileSpec();
    if (ask) {
        RDocumentServices* app = GetDocumentServices();
        while (!path.isValid() && app && app->HasCurrentModule()) {
            // Asking goes on while the easel is current and its changes are confirmed. Any other
            // screen, or a 0 from the confirmation, ends the loop with the path still missing,
            // which leads to the quit request below.
            if (!app->IsEaselCurrent() || app->ConfirmEaselSaveChanges() == 0) break;
            path = paths_->GetLibraryLocationPath(kind, Paths::kCommonLocation, true);
        }
        if (!path.isValid()) {
            // Only a quit the application agreed to ends the program (an
            // unsaved project in another screen would be lost otherwise),
            // and it ends as the loop ends, with status 1: an exit here
            // would take the application down under its running handler.
            wkxRequestQuit();
            if (wkxLoopState() == kwkxLoopQuitting) wkxSetExitStatus(1);
        }
    }
    if (out) *out = path;
    return 0;
}

void RLibraryMgr::CollectFolder() {
    struct Walk {
        RLibraryMgr* self;
    } walk{this};
    // The enumeration takes a plain callback, so the lambda captures nothing and reaches the
    // manager through `user`. Entries keep the order in which the directory gives them; nothing
    // sorts them.
    fileEnumerateCurrentDirectory(
        [](const fileDirEntry* entry, void* user) -> uint16_t {
            auto* self = static_cast<Walk*>(user)->self;
            if (HasLibraryPostfix(entry->name)) self->list_.push_back({entry->name, self->code_});
            return 0;
        },
        &walk);
}

// Appends to the list, so callers clear it first. A folder that is missing or cannot be entered
// adds nothing and is no error.
void RLibraryMgr::CollectFrom(const fileSpec& folder, int32_t code) {
    if (!folder.isValid() || fileSetCurrentDirectory(folder) != 0) return;
    code_ = code;
    CollectFolder();
}

fileSpec RLibraryMgr::UserFolder(uint32_t type) {
    if (portfolio_) return portfolio_->GetLibraryFolder(type);
    if (!paths_) return fileSpec();
    return paths_->GetLibraryLocationPath(LibraryKindOf(type), Paths::kUserLocation, false);
}

int32_t RLibraryMgr::AskForContentDisc(uint32_t type, fileSpec* out) {
    *out = paths_ ? paths_->GetLibraryLocationPath(LibraryKindOf(type), Paths::kDiscLocation, true)
                  : fileSpec();
    return usable(*out) ? 0 : fileErrNotFound;
}

// The list is built at position 0 and later calls walk that same list, so `type` must stay the
// same through one iteration.
int16_t RLibraryMgr::GetNextLibraryFile(RIterator& iterator, uint32_t type, char* outName,
                                        int32_t* outLocation, bool ask) {
    fileSpec installed;
    GetInstalledFolder(type, &installed, ask);
    // Without asking, a missing installed folder ends the listing before the user's own libraries
    // are looked at.
    if (!ask && !usable(installed)) return 0;
    if (iterator.position == 0) {
        CurrentFolderKeeper keep;
        list_.clear();
        const bool stamps = type == kContentStamp;
        // Stamps list the user's libraries last and without a separator. For other types they come
        // first: two user files and three installed ones give entries 0 and 1, the separator at 2,
        // and the installed files at 3 to 5.
        if (!stamps) {
            CollectFrom(UserFolder(type), kLibUser);
            if (!list_.empty()) list_.push_back({kLibSeparatorName, kLibUser});
        }
        CollectFrom(installed, kLibInstalled);
        if (fromDisc_) {
            fileSpec disc;
            // The position is still 0 here, so the next call builds the list anew.
            if (AskForContentDisc(type, &disc) != 0) return 0;
            CollectFrom(disc, kLibDisc);
        }
        // Two of the layout's locations are not further ones. A count of 5 gives i = 0 to 2, codes
        // 1000 to 1002, which GetLocationFolder maps back to locations 2 to 4.
        const int32_t further = paths_ ? paths_->GetLibraryLocationCount() - 2 : 0;
        for (int32_t i = 0; i < further; ++i) {
            fileSpec folder;
            if (GetLocationFolder(type, kLibFirstLocation + i, &folder) == 1)
                CollectFrom(folder, kLibFirstLocation + i);
        }
        if (stamps) CollectFrom(UserFolder(type), kLibUser);
    }
    if (iterator.position < 0 || size_t(iterator.position) >= list_.size()) return 0;
    const Entry& entry = list_[size_t(iterator.position)];
    ++iterator.position;
    if (outName) {
        std::strncpy(outName, entry.name.c_str(), kLibNameBytes - 1);
        outName[kLibNameBytes - 1] = '\0';
    }
    if (outLocation) *outLocation = entry.location;
    return 1;
}

// Success is 0 here, the reverse of GetNextLibraryFile. The list is emptied before returning, so
// an iteration in progress has to start again at position 0.
int16_t RLibraryMgr::GetFirstLibraryFile(uint32_t type, std::string* outPath,
                                         int32_t* outLocation) {
    CurrentFolderKeeper keep;
    const int32_t savedCode = code_;
    list_.clear();
    fileSpec folder;
    int32_t code = kLibInstalled;
    if (fromDisc_) {
        code = kLibDisc;
        if (AskForContentDisc(type, &folder) != 0) folder = fileSpec();
    } else {
        GetInstalledFolder(type, &folder, true);
    }
    CollectFrom(folder, code);
    int16_t result = 1;
    if (!list_.empty()) {
        if (outPath) *outPath = std::string(folder.path()) + "/" + list_.front().name;
        if (outLocation) *outLocation = code;
        result = 0;
    }
    list_.clear();
    code_ = savedCode;
    return result;
}

bool RLibraryMgr::HasInstalledLibrary(uint32_t type) {
    if (fromDisc_) return true;
    CurrentFolderKeeper keep;
    const int32_t savedCode = code_;
    list_.clear();
    fileSpec folder;
    GetInstalledFolder(type, &folder, false);
    CollectFrom(folder, kLibInstalled);
    const bool found = !list_.empty();
    list_.clear();
    code_ = savedCode;
    return found;
}

bool RLibraryMgr::OffersLibrary(uint32_t type) {
    if (HasInstalledLibrary(type)) return true;
    fileSpec folder;
    GetInstalledFolder(type, &folder, false);
    // The folder's last path component is the kind's name: a path ending in "/Stickers" is looked
    // up as "Stickers".
    const std::string kind = std::filesystem::path(folder.path()).filename().string();
    const plat::ValueRef kinds = RUserFile::CopyAppValue(kInstalledLibrariesSetting);
    for (size_t i = 0; kinds && !kind.empty() && i < kinds->count(); ++i)
        if (const plat::ValueRef k = kinds->at(i); k && k->asUTF8() == kind) return true;
    return false;
}

// The match is a case-sensitive prefix, and the first in list order wins: "Farm" accepts
// "Farm.dlb" as well as "Farmyard.dlb". For types other than stamps a user's library therefore
// comes before an installed one.
int16_t RLibraryMgr::FindLibraryFile(uint32_t type, const char* name, fileSpec* outPath,
                                     int16_t* outIsUser) {
    if (!name || !*name) return 1;
    if (outIsUser) *outIsUser = 0;
    const size_t length = std::strlen(name);
    RIterator iterator;
    char found[kLibNameBytes] = {};
    int32_t location = 0;
    for (;;) {
        if (!GetNextLibraryFile(iterator, type, found, &location, true)) return -1;
        if (std::strncmp(found, name, length) == 0) break;
    }
    fileSpec folder;
    if (location == kLibInstalled) {
        // The listing has already asked for this folder, so it is not asked for again.
        GetInstalledFolder(type, &folder, false);
    } else if (location == kLibUser) {
        folder = UserFolder(type);
    } else if (location == kLibDisc) {
        if (int32_t code = AskForContentDisc(type, &folder)) return int16_t(code);
    } else {
        GetLocationFolder(type, location, &folder);
    }
    fileSpec path = folder.isValid() ? fileSpec(folder, found, fileEncodingPOSIX) : fileSpec();
    if (path.isValid()) {
        int error = 0;
        // Handles on one path share one RLibraryData, so links and relative parts are resolved to
        // give a file one spelling. If that fails the plain path is kept.
        if (auto canonical = plat::canonicalPath(path.path(), error)) {
            fileSpec resolved(canonical->c_str(), fileEncodingPOSIX);
            if (resolved.isValid()) path = resolved;
        }
    }
    if (outPath) *outPath = path;
    if (outIsUser) *outIsUser = location == kLibUser ? 1 : 0;
    return 0;
}

} // namespace Pictorion
