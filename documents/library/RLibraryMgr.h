#pragma once
// Pictorion::RLibraryMgr: finds the art library files of one content type
// where they may lie: the user's own library folder, the installed one, the
// program's disc, and the further library locations of the folder layout.
// A file belongs to a library folder when its name ends in the library
// postfix ("UserLibPostFix" of section "Paths" in "DBSX.cfg").

#include "documents/file/RIterator.h"

#include "framework/files/filePath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pictorion {

class Paths;
class RPortfolio;

// Where a listed library file lies.
enum : int32_t {
    kLibInstalled = 1,
    kLibUser = 2,
    kLibDisc = 3,
    kLibFirstLocation = 1000, // + i: the layout's further location i
};
// The separator entry that follows the user's libraries.
inline constexpr const char* kLibSeparatorName = "-.";
// The global setting that names, as an array, the installed library
// folders ("Backgrounds", "Stickers", ...) the installation comes with.
inline constexpr const char* kInstalledLibrariesSetting = "InstalledLibraries";
// The name buffer GetNextLibraryFile fills.
constexpr size_t kLibNameBytes = 512;
// The content type of the idea generators' libraries.
constexpr uint32_t kIdeaGeneratorType = 4;

// The folder layout's library kind of a content type (8 for none).
int32_t LibraryKindOf(uint32_t contentType);

class RLibraryMgr {
  public:
    // The user's folders come from the portfolio when one is given, else
    // from the folder layout's user location.
    explicit RLibraryMgr(Paths* paths, RPortfolio* portfolio = nullptr);
    virtual ~RLibraryMgr();
    RLibraryMgr(const RLibraryMgr&) = delete;
    RLibraryMgr& operator=(const RLibraryMgr&) = delete;

    // Reads the postfix (at most 5 characters) from the configuration.
    void ReadLibraryPostfix();
    // Whether a file name ends in the postfix's first four characters, in
    // any letter case (and has at least 5 characters).
    static bool HasLibraryPostfix(const char* name);

    // The folder of a further location (code 1000 + i); 0 for a type that
    // has no library kind, else 1.
    int16_t GetLocationFolder(uint32_t type, int32_t code, fileSpec* out);
    // The installed library folder of the type. With `ask` a missing
    // folder is asked for (the disc), the easel's unsaved picture offered
    // to be saved, and the program quits when the folder stays missing and
    // the application agrees; 0.
    int16_t GetInstalledFolder(uint32_t type, fileSpec* out, bool ask);
    // Appends the library files of the current folder, with the location
    // code of the folder being collected.
    void CollectFolder();
    // The next library file of the type: position 0 builds the list again.
    // 1 with its name (into kLibNameBytes) and location, 0 at the end or
    // when nothing can be looked at.
    int16_t GetNextLibraryFile(RIterator& iterator, uint32_t type, char* outName,
                               int32_t* outLocation, bool ask);
    // The first library file of the installed folder (or the disc's): 0
    // with its full path, 1 when there is none.
    virtual int16_t GetFirstLibraryFile(uint32_t type, std::string* outPath,
                                        int32_t* outLocation);
    // Whether the installed folder holds a library of the type, looked at
    // without asking for the disc; true while the libraries come from the
    // disc, which is asked for when one is wanted.
    virtual bool HasInstalledLibrary(uint32_t type);
    // Whether the installation has a library of the type to offer: one is
    // installed, or the setting kInstalledLibrariesSetting names its
    // folder among those the installation comes with (its file missing
    // then is a damaged installation, which the library's panel reports).
    virtual bool OffersLibrary(uint32_t type);
    // The first library whose name begins with `name`: 0 with its path,
    // -1 not found, 1 for no name, or the disc prompt's result.
    int16_t FindLibraryFile(uint32_t type, const char* name, fileSpec* outPath,
                            int16_t* outIsUser);

    bool UsesLibrariesFromDisc() const { return fromDisc_ != 0; }
    // The user's own library folder of the type (location kLibUser).
    fileSpec UserFolder(uint32_t type);

  private:
    struct Entry {
        std::string name;
        int32_t location;
    };
    // The disc's folder of the type: 0 when it is there.
    int32_t AskForContentDisc(uint32_t type, fileSpec* out);
    void CollectFrom(const fileSpec& folder, int32_t code);

    Paths* paths_;
    RPortfolio* portfolio_;
    fileSpec configuration_;
    std::vector<Entry> list_;
    int16_t fromDisc_ = 0;
    int32_t code_ = 0;
};

} // namespace Pictorion
