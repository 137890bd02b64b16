#pragma once
// The folder layout: where every folder of the program is for the current
// user — the bundle's data folders, the folders navigation dialogs start in,
// the users' folders and the art libraries. Every answer comes from the
// configuration file "DBSX.cfg" (section "DirectoryOrganization", or
// "LoginlessDirectoryOrganization" without log-in), the current user and
// the user's remembered choices, and is cached until the user changes. The
// application owns the one object.

#include "documents/folders/PathsScope.h"

#include "framework/files/FileException.h"
#include "framework/files/filePath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class fileRec;

namespace Pictorion {

inline constexpr const char* kPathsConfigurationName = "DBSX.cfg";
inline constexpr const char* kDirectoryOrganization = "DirectoryOrganization";
inline constexpr const char* kLoginlessDirectoryOrganization = "LoginlessDirectoryOrganization";
inline constexpr const char* kLibrariesInstalledKey = ".librariesHaveBeenInstalled";
// The empty file inside the disc's libraries copied into the data folder
// once the copy has finished; from then on they are the installed ones.
inline constexpr const char* kCopyDoneMarker = ".Copy_Done";

class Paths {
  public:
    enum BundleItemID : int32_t {
        kApplicationResourcesPath = 0, // the content folder, which holds "DBSX.ini"
        kDataPath = 1,
        kGraphicsTransitionsPath = 2,
        kSoundTransitionsPath = 3,
        kSoundTransitionsFilePath = 4,
    };
    static constexpr int32_t kBundleItemCount = 5;

    enum NavigationID : int32_t {
        kRootFolderPath = 0,
        kUsersPath = 1,
        kUserPath = 2,
        kDBXDocumentsPath = 3,
        kEaselDocumentsPath = 4,
        kPickerDocumentsPath = 5,
        kTemporarySlidesPath = 6,
        kEaselOpenDocumentPath = 7,
        kEaselSaveDocumentPath = 8,
        kPickerOpenDocumentPath = 9,
        kPickerSaveDocumentPath = 10,
        kOpenIdeaMachinePath = 11,
        kImportPicturePath = 12,
        kExportPicturePath = 13,
        kImportMoviePath = 14,
        kExportMoviePath = 15,
        kImportSoundPath = 16,
        kImportPicturePathAgain = 17, // the key and remembered value of 12
        kDBXDocumentsPathAgain = 18,  // the key and remembered value of 3
        kUserDocumentsPath = 19,
        kUserTemplatePath = 20,
        kUserSupportPath = 21,
        kTemporaryFolderPath = 22,
        kImportGarageBandSoundPath = 23,
        kExportIPodMoviePath = 24,
    };
    static constexpr int32_t kNavigationCount = 25;

    // Indices of the scopes.
    static constexpr size_t kBundleScope = 0;
    static constexpr size_t kNavigationScope = 1;
    static constexpr size_t kLibraryLocationScope = 2;
    static constexpr size_t kLibraryScope = 3;
    static constexpr size_t kLibraryDefaultItemScope = 4;

    // The kinds of art library; the number is the kind of every library key.
    enum LibraryKind : int32_t {
        kBackgrounds = 0,
        kSounds = 1,
        kStamps = 2,
        kStickers = 3,
        kToons = 4,
        kIdeaGenerators = 5,
        kMovies = 6,
        kFrames = 7,
        kNoLibrary = 8,
    };
    static constexpr int32_t kLibraryKindCount = 8;

    // Where libraries are: the disc, the installed common location, the
    // common library wherever it is, the user's own, and from 2 on the
    // locations in the data folder.
    enum LibraryLocation : int32_t {
        kDiscLocation = -2,
        kInstalledLocation = -1,
        kCommonLocation = 0,
        kUserLocation = 1,
        kFirstDataLocation = 2,
    };

    // The folder layout over "DBSX.cfg" in the file layer's base folder;
    // `loginless` is the global preference "Loginless". Reloaded once made.
    static std::unique_ptr<Paths> Create(bool loginless);
    // Writes kLibrariesInstalledKey, then drops the scopes last to first.
    virtual ~Paths();
    Paths(const Paths&) = delete;
    Paths& operator=(const Paths&) = delete;

    fileSpec GetBundleItemPath(BundleItemID id);
    fileSpec GetNavigationPath(NavigationID id);
    // The folder of the id as configured, without the remembered choice.
    fileSpec GetNavigationDefaultPath(NavigationID id);
    // Remembers the folder for the current user; true for ids from 4 on.
    bool SetNavigationPath(NavigationID id, const fileSpec& folder);
    // The last component of GetNavigationPath; empty when there is none.
    void GetNavigationFolderName(NavigationID id, char* buffer, size_t size);

    // Load of every scope in order; 0.
    int32_t Reload();
    // CreateFolders of every scope in order; the first failure's code.
    int32_t CreateFolders();
    // The current user changed: the scopes forget and make the user's folders.
    int32_t UserChanged();
    // Deletes a user's folder with everything in it: the folder named after
    // the user directly inside the users' folder, which must be a real
    // folder (no link). 1 for no name or no portfolio; -50 for a name that is
    // not a folder name or a target that is not such a folder; else the
    // removal's status. The current user stays current. On success the user
    // leaves the Open Recent lists.
    int32_t DeleteUserFolder(const char* userName);

    // ---- libraries and the program's content ----
    // The root of a library location (scope 2), never made.
    fileSpec GetLibraryRootPath(int32_t location);
    // The library folder of a kind at a location. Location 0 runs the content
    // check first and, with `ask`, asks for the disc while its folder is
    // missing; empty when it cannot be had.
    fileSpec GetLibraryLocationPath(int32_t kind, int32_t location, bool ask);
    // The default item file of a library; empty for the idea generators.
    fileSpec GetLibraryDefaultItemPath(int32_t kind, int32_t location);
    // The number of locations from 0 on: the data folder's plus 2.
    int32_t GetLibraryLocationCount();
    // True once the six checked library folders are installed (it stays
    // true). With `hold` the disc is held while they are not, released once
    // they are.
    bool AreLibrariesInstalled(bool hold);
    // Whether the libraries can be used, installed or from the disc, asking
    // for the disc while they cannot; 0 or 10309 when the user gives up.
    int32_t CheckContent(int16_t askMode, int16_t startUp);
    // Takes or releases the disc's lock file, which keeps the disc in use.
    int32_t HoldContentVolume(bool hold);
    bool IsContentVolumeHeld() const { return lockHandle_ != nullptr; }
    // Offers a volume's root as the disc's; null runs the volume search.
    void SetDiscLibraryVolume(const char* path);

    // Copies the file or folder at `sourcePath` into the folder that holds
    // `destination`, the copy taking the destination's name (a partial copy
    // is deleted again). 0, the copy's failure as a file layer code, or
    // 10307 when a path, the destination's folder or its name cannot be
    // formed.
    static int32_t CopyItemIntoFolderOf(const char* sourcePath, const fileSpec& destination);

    // Turns a C string into a length-prefixed one in place (at most 254
    // characters kept); null gives null.
    static char* CopyCStringToPascal(char* text);

    const fileSpec& ConfigurationFile() const { return configuration_; }
    bool IsLoginless() const { return loginless_; }
    const char* SectionName() const;
    PathsScope* Scope(size_t index) const;
    size_t ScopeCount() const { return scopes_.size(); }

    // The six library folders the content check looks for, at a location
    // (no prompt).
    bool LibraryFoldersPresent(int32_t location);

  private:
    explicit Paths(bool loginless);

    fileSpec configuration_;
    bool loginless_ = false;
    bool librariesInstalled_ = false;
    std::vector<std::unique_ptr<PathsScope>> scopes_;
    fileSpec lockFile_;
    fileRec* lockHandle_ = nullptr;
};

// The last library folder or file found missing (code 10307 and the
// configured name); a new failure replaces the previous one. Null when none.
const FileException* LastLibraryFailure();
void SetLastLibraryFailure(std::unique_ptr<FileException> failure);

} // namespace Pictorion
