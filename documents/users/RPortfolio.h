#pragma once
// The logged-in user's workspace: the user's name and preferences key, the
// slide show that is open and the one kept aside after closing, the user's
// project files (newest first), and where the user's pictures, projects and
// libraries are. The application owns one; while it lives it is the
// current user the preferences and the folder layout ask.

#include "documents/users/CurrentUser.h"
#include "documents/users/PortfolioServices.h"

#include "framework/events/RMessage.h"
#include "framework/files/filePath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class Paths;

// The type code of a user document (a project file) and its extension.
constexpr uint32_t kUserDocumentType = fourCC("udno");
inline constexpr const char* kProjectExtension = ".dbp";
// Per-user value: the projects folder was scanned once.
inline constexpr const char* kFolderScannedKey = "SSFolderScanned";
// The configuration's section and keys the portfolio reads.
inline constexpr const char* kPortfolioSection = "PortfolioSettings";
inline constexpr const char* kMaxProjectSizeKey = "MaxProjectSize";
inline constexpr const char* kPathsSection = "Paths";
inline constexpr const char* kUntitledProjNameKey = "UntitledProjName";
inline constexpr const char* kUserLibPostFixKey = "UserLibPostFix";
// The user name buffer, terminator included.
constexpr size_t kPortfolioNameBytes = 512;
// Project names are cut to this many bytes before the extension.
constexpr size_t kMaxProjectNameBytes = 507;

// A project or other file of the portfolio.
class RPortfolioEntry {
  public:
    // Named after the file; a user document's name loses its extension
    // from the last full stop on.
    RPortfolioEntry(const fileSpec& file, uint32_t type);
    RPortfolioEntry(std::string name, const fileSpec& file);
    const std::string& GetName() const { return name_; }
    const fileSpec& GetFile() const { return file_; }
    // Equal names byte for byte and equal paths.
    bool operator==(const RPortfolioEntry& other) const;

  private:
    std::string name_;
    fileSpec file_;
};

struct RPortfolioIterator {
    uint16_t counter = 0;
};

// The library kind of a content type; kNoLibrary (8) for other types.
int32_t PortfolioLibraryKind(uint32_t contentType);

class RPortfolio : public RCurrentUser {
  public:
    // Installs itself as the current user (until it is deleted); SetUser
    // when a name is given.
    explicit RPortfolio(Paths* paths, const char* name = nullptr);
    ~RPortfolio() override;
    RPortfolio(const RPortfolio&) = delete;
    RPortfolio& operator=(const RPortfolio&) = delete;

    // ---- RCurrentUser ----
    std::string GetUserName() const override { return name_; }
    std::string GetUserKey() const override { return key_; }
    bool ContainsDocument(const std::string& path) const override;

    // Resets to the user: no entries, no open slide show, the user's folder
    // names scanned. Nothing for a missing or empty name.
    void SetUser(const char* name);
    // The name only; the folder layout's answer to the change of user.
    int32_t SetUserName(const char* name);
    const char* UserName() const { return name_.c_str(); }
    bool HasUser() const { return !name_.empty(); }
    int32_t GetMaxProjectSize() const { return maxProjectSize_; }

    // ---- the open slide show ----
    // The previous one is deleted (unless the same); 0.
    int32_t SetDocument(RPortfolioDocument* document);
    RPortfolioDocument* GetDocument() const { return document_.get(); }
    // Clears its slides and keeps it aside.
    void CloseDocument();
    RPortfolioDocument* GetClosedDocument() const { return closed_; }
    void SetClosedDocument(RPortfolioDocument* document) { closed_ = document; }

    // ---- the project entries ----
    void Rescan();
    void ScanProjects();
    // In front of the others; true.
    bool AddEntry(std::unique_ptr<RPortfolioEntry> entry);
    // 0, or 1 when that very entry is not held.
    int32_t RemoveEntry(RPortfolioEntry* entry);
    RPortfolioEntry* NextEntry(RPortfolioIterator& it) const;
    bool ContainsEntry(const RPortfolioEntry& entry) const;
    uint16_t EntryCount() const { return uint16_t(entries_.size()); }
    int32_t OpenEntry(const RPortfolioEntry* entry);
    int32_t DeleteEntry(const RPortfolioEntry* entry);
    int32_t AddProjectFile(const fileSpec& file);
    fileSpec MakeProjectPath(const char* name) const;

    // ---- the user's other folders ----
    const std::vector<std::string>& FolderNames() const { return folderNames_; }
    uint16_t FolderCount() const { return uint16_t(folderNames_.size()); }

    // ---- pictures and libraries ----
    void MakeUntitledPageName(std::string* out);
    std::unique_ptr<RUntitledPage> CreateUntitledPage();
    // Throws FileException when a missing library file cannot be made.
    std::unique_ptr<RPortfolioLibrary> OpenLibrary(uint32_t contentType);
    fileSpec GetLibraryFolder(uint32_t contentType);
    // The user's library file of the type, the one OpenLibrary opens: the
    // kind's library file in the user's scope, or for another type the
    // type's code and the library suffix in the user's library location.
    fileSpec GetLibraryFile(uint32_t contentType);
    void GetUntitledProjectName(char out[256]);
    fileSpec GetEaselDocumentsPath();

  private:
    void ScanUserFolder();
    void DeleteEntries();
    fileSpec ConfigurationFile() const;
    fileSpec RememberedPictureFolder();

    Paths* paths_;
    std::string name_;
    std::string key_;
    int32_t maxProjectSize_ = 0;
    int depth_ = 0; // nesting of SetUserName
    std::vector<std::unique_ptr<RPortfolioEntry>> entries_;
    std::vector<std::string> folderNames_;
    fileSpec projects_;
    fileSpec userFolder_;
    std::unique_ptr<RPortfolioDocument> document_;
    RPortfolioDocument* closed_ = nullptr;
};

} // namespace Pictorion
