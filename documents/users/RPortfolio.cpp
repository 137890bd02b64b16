/*
 * Keeps the current user's name and key, the list of that user's project entries and the open
 * slide show, and finds the files and folders for pictures and libraries. SetUser drops what
 * belonged to the previous user, and Rescan fills the entries from the saved slide shows and, once
 * per user, from the projects folder. Folders come from the Paths object, which may be null; most
 * lookups then answer an invalid fileSpec. Documents, libraries and new pages are made by the
 * installed portfolio services.
 */
#include "documents/users/RPortfolio.h"

#include "documents/folders/CurrentFolderKeeper.h"

#include "documents/folders/Paths.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/prefs/RUserFile.h"
#include "documents/prefs/SavedSlideShows.h"
#include "documents/users/UserNames.h"

#include "framework/config/profile.h"
#include "framework/files/FileException.h"
#include "framework/files/files.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

namespace Pictorion {

namespace {

// The name must be longer than the extension, so a file named by the extension alone does not
// count as a project. Case is ignored.
bool endsWithProjectExtension(const std::string& name) {
    const size_t n = std::strlen(kProjectExtension);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, kProjectExtension) == 0;
}

std::string fileName(const fileSpec& file) {
    char buffer[kPortfolioNameBytes];
    if (!file.isValid() || file.getName(buffer, sizeof buffer) != 0) return {};
    return buffer;
}

// A folder needs the execute right as well, because without it the files inside cannot be reached.
bool readableAndWritable(const fileSpec& folder) {
    return folder.isValid() &&
           fileCheckAccess(folder, fileAccessRead | fileAccessWrite | fileAccessExecute) == 0;
}

// The names are stored as user keys, not as they stand on disk, and names starting with a dot are
// left out.
uint16_t collectName(const fileDirEntry* entry, void* data) {
    if (entry->name[0] != '.')
        static_cast<std::vector<std::string>*>(data)->push_back(MakeUserKey(entry->name));
    return 0;
}

} // namespace

// ---- entries --------------------------------------------------------------------------

RPortfolioEntry::RPortfolioEntry(const fileSpec& file, uint32_t type)
    : name_(fileName(file)), file_(file) {
    // Only user documents lose their extension, and only the last one: "Trip.v2.abc" becomes
    // "Trip.v2".
    if (type != kUserDocumentType) return;
    const size_t dot = name_.rfind('.');
    if (dot != std::string::npos) name_.erase(dot);
}

RPortfolioEntry::RPortfolioEntry(std::string name, const fileSpec& file)
    : name_(std::move(name)), file_(file) {}

// Name and path must both match, with case counting. Two entries without a valid file are equal
// when their names are.
bool RPortfolioEntry::operator==(const RPortfolioEntry& other) const {
    if (name_ != other.name_) return false;
    if (file_.isValid() != other.file_.isValid()) return false;
    return !file_.isValid() || std::strcmp(file_.path(), other.file_.path()) == 0;
}

int32_t PortfolioLibraryKind(uint32_t contentType) {
    switch (contentType) {
    case fourCC("tBMP"):
        return Paths::kBackgrounds;
    case fourCC("tWAV"):
        return Paths::kSounds;
    case fourCC("tSTM"):
        return Paths::kStamps;
    case fourCC("tSWF"):
        return Paths::kStickers;
    case fourCC("tSWA"):
        return Paths::kToons;
    case fourCC("tMOV"):
        return Paths::kMovies;
    case fourCC("t3DA"):
        return Paths::kFrames;
    default:
        return Paths::kNoLibrary;
    }
}

// ---- the user -------------------------------------------------------------------------

RPortfolio::RPortfolio(Paths* paths, const char* name) : paths_(paths) {
    // Installed before SetUser runs, because the folder layout and the preferences ask the current
    // user for the name and key during the change.
    SetCurrentUser(this);
    if (name && *name) SetUser(name);
    fileSpec configuration = ConfigurationFile();
    // A failed read gives 0; without a valid configuration file the member keeps its initial
    // value.
    if (configuration.isValid() &&
        profileGetLong(&configuration, kPortfolioSection, kMaxProjectSizeKey, &maxProjectSize_,
                       INT32_MIN, INT32_MAX) != 0)
        maxProjectSize_ = 0;
}

RPortfolio::~RPortfolio() {
    DeleteEntries();
    folderNames_.clear();
    // Another portfolio may have been installed since, and that one must stay.
    if (GetCurrentUser() == this) SetCurrentUser(nullptr);
}

fileSpec RPortfolio::ConfigurationFile() const {
    return paths_ ? paths_->ConfigurationFile() : fileSpec();
}

bool RPortfolio::ContainsDocument(const std::string& path) const {
    fileSpec file(path.c_str(), fileEncodingPOSIX);
    if (!file.isValid()) return false;
    // The probe is built with the same type as the saved entries, so its name loses the extension
    // in the same way and can compare equal.
    return ContainsEntry(RPortfolioEntry(file, kUserDocumentType));
}

void RPortfolio::SetUser(const char* name) {
    // A null or empty name is ignored and the present user stays.
    if (!name || !*name) return;
    folderNames_.clear();
    // The entries stay empty after the change of user until a scan such as Rescan fills them for
    // the new one.
    DeleteEntries();
    document_.reset();
    SetUserName(name);
    ScanUserFolder();
}

int32_t RPortfolio::SetUserName(const char* name) {
    // A nested call (the folder layout asking back) keeps the current folder
    // as the outer call found it.
    std::unique_ptr<CurrentFolderKeeper> keeper;
    if (depth_ > 0) keeper = std::make_unique<CurrentFolderKeeper>();
    ++depth_;
    // One byte is left for the closing zero, so the name fits a buffer of kPortfolioNameBytes.
    name_ = std::string(CutUTF8(name ? name : "", kPortfolioNameBytes - 1));
    // The key goes with the name, so that the layout sees the new user's key.
    key_ = MakeUserKey(name_);
    const int32_t result = paths_ ? paths_->UserChanged() : 0;
    RUserFile::RegisterUserDefaults();
    --depth_;
    return result;
}

void RPortfolio::ScanUserFolder() {
    folderNames_.clear();
    userFolder_ = paths_ ? paths_->GetNavigationPath(Paths::kUserPath) : fileSpec();
    if (!userFolder_.isValid() || fileExists(userFolder_) != 0) return;
    {
        // The enumeration works on the current folder, so it is switched for this block only; the
        // keeper puts the old one back at its end.
        CurrentFolderKeeper keeper;
        if (fileSetCurrentDirectory(userFolder_) == 0)
            fileEnumerateCurrentSubfolders(collectName, &folderNames_, 1);
    }
    if (folderNames_.empty()) return;
    char pictures[kPortfolioNameBytes] = {};
    // The pictures folder sits among the user's folders but is taken out of the list. paths_
    // cannot be null here, as without it the user folder is invalid and the function has already
    // returned.
    paths_->GetNavigationFolderName(Paths::kEaselDocumentsPath, pictures, sizeof pictures);
    auto found = std::find_if(folderNames_.begin(), folderNames_.end(), [&](const std::string& n) {
        return strcasecmp(n.c_str(), pictures) == 0;
    });
    if (found != folderNames_.end()) folderNames_.erase(found);
}

// ---- the open slide show ------------------------------------------------------------------

int32_t RPortfolio::SetDocument(RPortfolioDocument* document) {
    // Without this test, resetting to the pointer already held would delete the document and keep
    // its address.
    if (document == document_.get()) return 0;
    // The portfolio takes ownership of the document. One that was closed earlier and comes back is
    // owned through document_ again, so closed_ must forget it.
    if (document == closed_) closed_ = nullptr;
    document_.reset(document);
    return 0;
}

void RPortfolio::CloseDocument() {
    if (!document_) return;
    document_->ClearSlides();
    // The object is not destroyed: document_ gives it up and closed_ remembers it, so the same
    // pointer can be handed to SetDocument again.
    closed_ = document_.release();
}

// ---- the project entries -----------------------------------------------------------------

void RPortfolio::DeleteEntries() {
    entries_.clear();
}

void RPortfolio::Rescan() {
    RUserFile::Synchronize();
    ScanProjects();
}

void RPortfolio::ScanProjects() {
    projects_ = paths_ ? paths_->GetNavigationPath(Paths::kPickerDocumentsPath) : fileSpec();
    // The old entries go even when the projects folder is missing, so pointers to them are invalid
    // after any scan.
    DeleteEntries();
    if (!projects_.isValid() || fileExists(projects_) != 0) return;

    // The saved slide shows, last to first, each once; the array is written
    // back without the invalid and repeated paths.
    RUserFile prefs;
    plat::ValueRef stored = prefs.CopyUserValue(kSavedSlideShowKey);
    if (stored && stored->is(plat::ValueKind::Array)) {
        const plat::Array& items = *stored->asArray();
        plat::Array kept;
        // Going backwards while both lists grow at the front keeps the stored order, and of
        // repeated paths the last one stays. For A, B, A the loop takes A, then B, then skips the
        // first A, which leaves B, A in entries_ and in the array written back.
        for (size_t i = items.size(); i-- > 0;) {
            std::optional<std::string> path = items[i] ? items[i]->asUTF8() : std::nullopt;
            fileSpec file = path ? fileSpec(path->c_str(), fileEncodingPOSIX) : fileSpec();
            if (!file.isValid()) continue;
            auto entry = std::make_unique<RPortfolioEntry>(file, kUserDocumentType);
            if (ContainsEntry(*entry)) continue;
            AddEntry(std::move(entry));
            kept.insert(kept.begin(), items[i]);
        }
        prefs.SetUserValue(plat::Value::array(std::move(kept)), kSavedSlideShowKey);
    }

    // The folder itself is read once per user; later project files are
    // known only through the saved slide shows.
    plat::ValueRef scanned = prefs.CopyUserValue(kFolderScannedKey);
    // A missing value, or one that is not a boolean, counts as not yet scanned.
    if (scanned && scanned->asBoolean().value_or(false)) return;
    std::vector<std::string> names;
    {
        CurrentFolderKeeper keeper;
        if (fileSetCurrentDirectory(projects_) == 0)
            fileEnumerateCurrentDirectory(
                [](const fileDirEntry* entry, void* data) -> uint16_t {
                    // The names are only gathered here; the entries are made after the keeper has
                    // restored the current folder.
                    static_cast<std::vector<std::string>*>(data)->push_back(entry->name);
                    return 0;
                },
                &names);
    }
    for (const std::string& name : names) {
        if (!endsWithProjectExtension(name)) continue;
        std::string base = name.substr(0, name.size() - std::strlen(kProjectExtension));
        fileSpec file = MakeProjectPath(base.c_str());
        if (!file.isValid()) continue;
        auto entry = std::make_unique<RPortfolioEntry>(base, file);
        if (ContainsEntry(*entry)) continue;
        // The file must also go into the saved slide shows: the folder is not read again, so the
        // next scan would otherwise lose it.
        AddSavedSlideShow(file);
        AddEntry(std::move(entry));
    }
    prefs.SetUserValue(plat::Value::boolean(true), kFolderScannedKey);
}

bool RPortfolio::AddEntry(std::unique_ptr<RPortfolioEntry> entry) {
    if (!entry) return false;
    // New entries go to the front, so a walk with NextEntry meets the latest first. The list owns
    // the entry from here on.
    entries_.insert(entries_.begin(), std::move(entry));
    return true;
}

// Destroys the held entry, so the caller's pointer is dead after a 0. The file and the saved slide
// shows are not touched; 1 means the entry is not in the list.
int32_t RPortfolio::RemoveEntry(RPortfolioEntry* entry) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const auto& held) { return held.get() == entry; });
    if (found == entries_.end()) return 1;
    entries_.erase(found);
    return 0;
}

RPortfolioEntry* RPortfolio::NextEntry(RPortfolioIterator& it) const {
    // The iterator is a plain index, so changing the list during a walk shifts it: with counter 2,
    // an AddEntry moves the entry already given from index 1 to 2, and it is given again.
    if (it.counter >= entries_.size()) return nullptr;
    return entries_[it.counter++].get();
}

bool RPortfolio::ContainsEntry(const RPortfolioEntry& entry) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& held) { return *held == entry; });
}

int32_t RPortfolio::OpenEntry(const RPortfolioEntry* entry) {
    if (!entry) return -1;
    try {
        std::unique_ptr<RPortfolioDocument> document =
            GetPortfolioServices()->MakeDocument(entry->GetFile());
        // The slides are loaded before SetDocument, so a failure leaves the open document in place
        // and the new one is freed. A non-zero load result becomes -1, while a thrown integer code
        // is passed on as it is.
        if (!document || document->LoadSlides(0) != 0) return -1;
        SetDocument(document.release());
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return -1;
    }
}

// Deletes the file, not the entry: the entry stays in the list until RemoveEntry or a new scan.
// Answers 1 when there is no such file, else the result of the deletion.
int32_t RPortfolio::DeleteEntry(const RPortfolioEntry* entry) {
    if (!entry || !entry->GetFile().isValid() || fileExists(entry->GetFile()) != 0) return 1;
    const int32_t result = fileDelete(entry->GetFile());
    // The recent and saved lists are changed only once the file is gone, so a failed deletion
    // keeps it listed.
    if (result == 0) {
        if (RRecentDocuments* recent = GetRecentDocuments())
            recent->RemoveDocument(entry->GetFile());
        RemoveSavedSlideShow(entry->GetFile());
    }
    return result;
}

int32_t RPortfolio::AddProjectFile(const fileSpec& file) {
    // An answer of 0 does not mean that the file was added: an invalid file, one outside the
    // projects folder, one with another extension and one already listed all give 0. Only a
    // failure to get the parent folder gives another code.
    if (!file.isValid()) return 0;
    char parent[1024];
    const int32_t status = file.getParentPath(parent, sizeof parent, fileEncodingPOSIX);
    if (status != 0) return status;
    fileSpec projects =
        paths_ ? paths_->GetNavigationPath(Paths::kPickerDocumentsPath) : fileSpec();
    fileSpec folder(parent, fileEncodingPOSIX);
    if (!projects.isValid() || !folder.isValid() || folder.compare(projects) != 0) return 0;
    if (!endsWithProjectExtension(fileName(file))) return 0;
    auto entry = std::make_unique<RPortfolioEntry>(file, kUserDocumentType);
    if (ContainsEntry(*entry)) return 0;
    AddSavedSlideShow(file);
    AddEntry(std::move(entry));
    return 0;
}

fileSpec RPortfolio::MakeProjectPath(const char* name) const {
    fileSpec projects =
        paths_ ? paths_->GetNavigationPath(Paths::kPickerDocumentsPath) : fileSpec();
    if (!projects.isValid() || !name) return fileSpec();
    // The name is cut before the extension is added, so a long name cannot lose its extension.
    std::string file(CutUTF8(name, kMaxProjectNameBytes));
    file += kProjectExtension;
    return fileSpec(projects, file.c_str(), fileEncodingPOSIX);
}

// ---- pictures and libraries ----------------------------------------------------------------

fileSpec RPortfolio::GetEaselDocumentsPath() {
    return paths_ ? paths_->GetNavigationPath(Paths::kEaselDocumentsPath) : fileSpec();
}

// The remembered folder of the picture open and save dialogs.
fileSpec RPortfolio::RememberedPictureFolder() {
    return paths_ ? paths_->GetNavigationPath(Paths::kEaselSaveDocumentPath) : fileSpec();
}

void RPortfolio::MakeUntitledPageName(std::string* out) {
    if (!out) return;
    out->clear();
    fileSpec folder = RememberedPictureFolder();
    if (!folder.isValid()) folder = GetEaselDocumentsPath();
    if (!folder.isValid()) return;
    // The page is made only to learn its free file name and is destroyed at once; out stays empty
    // when no page can be made.
    if (std::unique_ptr<RUntitledPage> probe = GetPortfolioServices()->CreateUntitledPageIn(folder))
        *out = fileName(probe->GetFile());
}

std::unique_ptr<RUntitledPage> RPortfolio::CreateUntitledPage() {
    if (!paths_) return nullptr;
    fileSpec folder = RememberedPictureFolder();
    bool fallbackUsed = false;
    if (!folder.isValid()) {
        folder = GetEaselDocumentsPath();
        fallbackUsed = true;
    }
    // Runs at most twice. If the remembered folder yields no page, the second round starts from
    // the pictures folder; if that was already the starting folder, the first failure ends it.
    for (;;) {
        // An unwritable folder gives way to the template folder, then to
        // the temporary folder; the last one tried is kept.
        if (!readableAndWritable(folder)) {
            for (Paths::NavigationID id : {Paths::kUserTemplatePath, Paths::kTemporaryFolderPath}) {
                fileSpec other = paths_->GetNavigationPath(id);
                // An invalid candidate is passed over, so folder keeps its last value and is still
                // tried below even if it is not writable.
                if (!other.isValid()) continue;
                folder = other;
                if (readableAndWritable(folder)) break;
            }
        }
        if (folder.isValid())
            if (std::unique_ptr<RUntitledPage> page =
                    GetPortfolioServices()->CreateUntitledPageIn(folder))
                return page;
        if (fallbackUsed) return nullptr;
        folder = GetEaselDocumentsPath();
        // The pictures folder also replaces the remembered one, so the next new page starts there.
        if (folder.isValid()) paths_->SetNavigationPath(Paths::kEaselSaveDocumentPath, folder);
        fallbackUsed = true;
    }
}

fileSpec RPortfolio::GetLibraryFile(uint32_t contentType) {
    CurrentFolderKeeper keeper;
    const int32_t kind = PortfolioLibraryKind(contentType);
    if (kind != Paths::kNoLibrary)
        return paths_ ? paths_->GetLibraryDefaultItemPath(kind, Paths::kUserLocation) : fileSpec();
    // Another type's library: the type code as four characters and the
    // configured suffix, in the user's library location.
    std::string name;
    // Takes the bytes from the highest down. Control codes, 127 and values above 216 become dots:
    // 0x74004142 gives "t.AB".
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = uint8_t(contentType >> (24 - 8 * i));
        name += (byte < 32 || byte == 127 || byte > 216) ? '.' : char(byte);
    }
    // Zeroed, so without a configuration file the name is the four characters alone.
    char suffix[65] = {};
    fileSpec configuration = ConfigurationFile();
    if (configuration.isValid())
        profileGetString(&configuration, kPathsSection, kUserLibPostFixKey, suffix, sizeof suffix,
                         "");
    name += suffix;
    fileSpec root = paths_ ? paths_->GetLibraryRootPath(Paths::kUserLocation) : fileSpec();
    return root.isValid() ? fileSpec(root, name.c_str(), fileEncodingPOSIX) : fileSpec();
}

std::unique_ptr<RPortfolioLibrary> RPortfolio::OpenLibrary(uint32_t contentType) {
    CurrentFolderKeeper keeper;
    fileSpec file = GetLibraryFile(contentType);
    std::unique_ptr<RPortfolioLibrary> library =
        GetPortfolioServices()->MakeLibrary(file, contentType, 0, 1);
    // Never answers null: a library that cannot be made, or whose missing file cannot be created,
    // ends in a FileException carrying the file.
    if (!library) throw FileException(-43, file);
    if (!library->FileExists()) {
        const int32_t status = library->CreateFile();
        if (status != 0) throw FileException(status, file);
    }
    return library;
}

fileSpec RPortfolio::GetLibraryFolder(uint32_t contentType) {
    // A type without a kind of its own goes on as kNoLibrary, and the layout decides the answer.
    if (!paths_) return fileSpec();
    return paths_->GetLibraryLocationPath(PortfolioLibraryKind(contentType), Paths::kUserLocation,
                                          false);
}

void RPortfolio::GetUntitledProjectName(char out[256]) {
    // Emptied first, so the caller gets an empty string when there is no valid configuration file.
    // The buffer must hold 256 bytes.
    out[0] = '\0';
    CurrentFolderKeeper keeper;
    fileSpec configuration = ConfigurationFile();
    if (configuration.isValid())
        profileGetString(&configuration, kPathsSection, kUntitledProjNameKey, out, 256, "");
}

} // namespace Pictorion
