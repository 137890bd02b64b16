#pragma once
// The scopes of the art libraries: where each library location is (scope 2),
// the library folder of a kind at a location (scope 3) and its default item
// file (scope 4). Keys carry the location as their value and, for scopes 3
// and 4, the library kind.

#include "documents/folders/Paths.h"

#include <string>
#include <vector>

namespace Pictorion::PathsPrivate {

// Both keep the cached lookup of the base, except that a cached folder or
// file that has gone (the disc was taken out) is looked up again.

// The library locations: the installed common library, the program's disc,
// the user's own library and the libraries in the data folder. The disc's
// libraries copied into the data folder are the installed common library,
// and no library location of the data folder besides.
class LibraryLocationScope final : public PathsScope {
  public:
    LibraryLocationScope(const char* section, const fileSpec* configuration, bool loginless,
                         Paths* owner);
    // Reads the configured names, searches the volumes named like the disc
    // and finds the data folder's library.
    void Load() override;
    fileSpec GetPath(const Key& key, bool create) override;
    int32_t GetLocationCount() override;
    int32_t CreateFolders() override;
    std::string ReadValue(const Key& key) override;
    const char* KeyName(const Key&) const override { return nullptr; }

    // Every mounted volume whose name begins with the disc's; the disc
    // library path becomes the first one's root (empty when none).
    void SearchVolumes();
    // A volume's root offered as the disc's: taken when there is no disc yet,
    // or the present one has gone.
    void OfferDisc(const std::string& root);
    const std::string& DiscLibraryPath() const { return discLibraryPath_; }
    const std::string& CommonLibraryName() const { return commonLibraryName_; }

  private:
    // The disc's libraries copied into the data folder, once the copy
    // finished (they hold kCopyDoneMarker); empty otherwise.
    std::string CopiedLibraryPath() const;
    std::string DiscValue();
    std::string UserValue();

    Paths* owner_;
    std::string commonLibraryName_;
    std::string discLibraryPath_;
    std::string installedLocation_;
    std::vector<std::string> dataLocations_;
    std::vector<std::string> mountedDiscs_; // consumed by the next disc lookup
};

// The library folder of a kind inside a location (scope 3), and the default
// item file inside a library folder (scope 4).
class LibraryItemScope final : public PathsScope {
  public:
    enum class Level { Folder, DefaultItem };
    LibraryItemScope(const char* section, const fileSpec* configuration, bool loginless,
                     PathsScope* parent, Level level);
    // Forgets what was found, so that a disc found since is looked at.
    void Load() override;
    fileSpec GetPath(const Key& key, bool create) override;
    int32_t CreateFolders() override;
    std::string ReadValue(const Key& key) override;
    const char* KeyName(const Key& key) const override;

  private:
    Level level_;
};

} // namespace Pictorion::PathsPrivate
