#pragma once
// What the library readers answer and the panel views show: a data provider
// answers a root folder; folders (the library, playlists, albums) hold
// subfolders and files (songs, photos). Objects a folder hands out belong
// to its provider and live as long as it.

#include "frameworks/albumport/iAppsTypes.h"

#include "platform/core/foundation/Exception.h"
#include "platform/hitoolbox/IconRegistry.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class iAppsFile {
  public:
    virtual ~iAppsFile() = default;
    // The file's URL with aliases along its path resolved; null when it
    // cannot be made.
    virtual CFURLRef URL() = 0;
    virtual CFURLRef thumbURL() = 0;
    virtual CFStringRef displayName() = 0;
    // Whether the file can be read now.
    virtual bool hasAccessibleULR() = 0;
    // The item's own entry of the library file.
    virtual CFDictionaryRef info() = 0;
};

class iAppsFolder {
  public:
    virtual ~iAppsFolder() = default;
    // Registered under creator 'DBSC'; null when none is.
    virtual plat::IconRef icon() = 0;
    virtual CFStringRef displayName() = 0;
    virtual long numberOfSubfolders() = 0;
    virtual iAppsFolder* subfolderAtIndex(long index) = 0;
    virtual long numberOfFiles() = 0;
    virtual iAppsFile* fileAtIndex(long index) = 0;
    // Folders of a higher weight are shown first.
    virtual long sortWeight() = 0;
};

class iAppsImportPanelDataProvider {
  public:
    virtual ~iAppsImportPanelDataProvider() = default;
    virtual iAppsFolder* rootFolder() = 0;
};

// The base of playlists and albums: their two orders.
class iAppsFolderBase : public iAppsFolder {
  public:
    // -1 when this folder comes first, 1 when the other does, 0 when equal:
    // the higher weight first, then the names by their UTF-16 units (a
    // folder without a name first).
    int compareIncrease(iAppsFolder* other);
    // The exact reverse.
    int compareDecrease(iAppsFolder* other);
};

// The base of songs and photos: an entry of the library file, whose file is
// tested for reading once.
class iAppsLibraryFile : public iAppsFile {
  public:
    // An empty entry for none.
    explicit iAppsLibraryFile(CFDictionaryRef entry);

    bool hasAccessibleULR() override;
    CFDictionaryRef info() override { return mInfo; }

  protected:
    CFDictionaryRef mInfo;

  private:
    bool mURLTested = false;
    bool mURLAccessible = false;
};

inline constexpr OSType kiAppsIconCreator = plat::osType("DBSC");

namespace iApps {

// The library files of the URLs read in order; a file that cannot be read
// is logged ("Failed to resolve %@ -- skipping") and skipped.
std::vector<plat::ValueRef> readLibraries(const CFURLArray& urls);

// A provider built from the first library of the files that reads; an
// empty one when building it fails.
template <class Provider> std::unique_ptr<Provider> providerFromFiles(const CFURLArray& urls) {
    const std::vector<plat::ValueRef> libraries = readLibraries(urls);
    try {
        return Provider::initWithLibraries(libraries);
    } catch (const plat::Exception&) {
        return Provider::initWithLibraries({});
    }
}

// The icon registered under 'DBSC' and the type, or null.
plat::IconRef folderIcon(OSType type);

// An element of the sequence of the array (the platform's array access):
// raises for an index out of range.
template <class T> T& elementAt(std::vector<T>& items, long index) {
    if (index < 0 || size_t(index) >= items.size()) raise("index beyond bounds");
    return items[size_t(index)];
}

// Sorts folders by the provider's default order: 1 increasing, 2
// decreasing, anything else left as it is.
template <class Folder> void sortFolders(std::vector<Folder*>& folders, int order) {
    if (order == 1)
        std::stable_sort(folders.begin(), folders.end(),
                         [](Folder* a, Folder* b) { return a->compareIncrease(b) < 0; });
    else if (order == 2)
        std::stable_sort(folders.begin(), folders.end(),
                         [](Folder* a, Folder* b) { return a->compareDecrease(b) < 0; });
}

// The tree of folders that name their parent by an identifier: each folder
// of `all` without a parent stays at the top level in order, every other one
// goes to the folder found by `findParent`; one whose parent is not found is
// dropped. `ParentOf(folder)` and `IDOf(folder)` give optional identifiers.
template <class Folder, class Key, class ParentOf, class IDOf>
Folder* findParent(Folder* item, const std::vector<Folder*>& array, ParentOf parentOf, IDOf idOf,
                   std::set<const Folder*>& visited) {
    std::optional<Key> parent = parentOf(item);
    if (!parent || array.empty() || parent == idOf(item)) return nullptr;
    for (auto it = array.rbegin(); it != array.rend(); ++it) {
        Folder* candidate = *it;
        // A folder met again is a cycle of parents: it is not searched twice.
        if (!visited.insert(candidate).second) continue;
        if (idOf(candidate) == parent) return candidate;
        if (Folder* found =
                findParent<Folder, Key>(item, candidate->subItemsArray(), parentOf, idOf, visited))
            return found;
    }
    return nullptr;
}

// Nests the folders that name a parent: a folder without one stays at the
// top level in order, every other one is added to the parent `findParent`
// finds and dropped when none is found.
template <class Folder, class HasParent, class FindParent>
void nestFolders(std::vector<Folder*>& folders, HasParent hasParent, FindParent findParent) {
    if (folders.empty()) return;
    std::vector<Folder*> top;
    for (Folder* folder : folders) {
        if (!hasParent(folder))
            top.push_back(folder);
        else if (Folder* parent = findParent(folder, folders))
            parent->addSubItem(folder);
    }
    folders = std::move(top);
}

} // namespace iApps

// The base of the library readers: the provider is its own root folder, one
// without files whose subfolders are the library's top-level folders
// (playlists, albums).
template <class Folder>
class iAppsLibraryProvider : public iAppsImportPanelDataProvider, public iAppsFolder {
  public:
    iAppsFolder* rootFolder() override { return this; }
    plat::IconRef icon() override { return nullptr; }
    CFStringRef displayName() override { return nullptr; }
    long sortWeight() override { return 0; }
    long numberOfSubfolders() override { return long(mFolders.size()); }
    iAppsFolder* subfolderAtIndex(long index) override {
        return iApps::elementAt(mFolders, index);
    }
    long numberOfFiles() override { return 0; }
    iAppsFile* fileAtIndex(long) override { return nullptr; }

  protected:
    // Keeps a folder made (none is passed over): the master first of the
    // top-level ones, every other one after them.
    void keep(std::unique_ptr<Folder> folder) {
        if (!folder) return;
        mAllFolders.push_back(std::move(folder));
        Folder* kept = mAllFolders.back().get();
        if (kept->isMaster())
            mFolders.insert(mFolders.begin(), kept);
        else
            mFolders.push_back(kept);
    }

    // The top-level folders.
    std::vector<Folder*> mFolders;
    // Every folder made, the dropped ones too.
    std::vector<std::unique_ptr<Folder>> mAllFolders;
};
