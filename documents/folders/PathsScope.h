#pragma once
// One family of folder keys of the folder layout: where its values come from
// (a section of the configuration file, read with path variables expanded),
// how a folder is looked up and remembered, and which folders it makes.
// Answers are cached until Reset.

#include "framework/files/filePath.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Pictorion {

// Configured values are read into buffers of this size.
inline constexpr size_t kPathValueBytes = 2050;

class PathsScope {
  public:
    // A key of one family: a folder id or a library location, and for the
    // library keys the library kind. Keys order by value, then by kind; a key
    // without a kind equals every key of its value.
    struct Key {
        static constexpr int32_t kNoKind = INT32_MIN;
        int32_t value = 0;
        int32_t kind = kNoKind;
        int Compare(const Key& other) const;
    };
    struct KeyOrder {
        bool operator()(const Key& a, const Key& b) const { return a.Compare(b) < 0; }
    };

    // The section and the configuration file are borrowed.
    PathsScope(const char* section, const fileSpec* configuration, bool loginless,
               PathsScope* parent = nullptr);
    virtual ~PathsScope() = default;
    PathsScope(const PathsScope&) = delete;
    PathsScope& operator=(const PathsScope&) = delete;

    // Prepares the scope after construction and after a reload.
    virtual void Load() {}
    // Empties the cache and forgets the shared current-user folder.
    virtual void Reset();
    // The folder of a key, made (with its missing parents) when `create` is
    // set and it does not exist.
    virtual fileSpec GetPath(const Key& key, bool create);
    // Remembers a chosen folder; true when it was stored.
    virtual bool SetPath(const Key& key, const fileSpec& spec);
    virtual int32_t GetLocationCount() { return 0; }
    // Makes the scope's standard folders: 0 or the file layer's code.
    virtual int32_t CreateFolders() { return 0; }
    // The configured value of the key, variables expanded.
    virtual std::string ReadValue(const Key& key);
    virtual bool StoreValue(const Key& key, const char* text);
    // The configuration key of a key.
    virtual const char* KeyName(const Key& key) const = 0;
    // The current user's folder (or where it would be).
    virtual std::string GetUserFolderPath();
    // An item inside the current user's folder; empty when it cannot be formed.
    virtual std::string GetPathInUserFolder(const char* name);
    // May replace `buffer` with the value to use when a missing folder is
    // made; true when it did.
    virtual bool GetCreationDefault(const Key& key, std::string& buffer);

    const char* SectionName() const { return section_; }
    const fileSpec* ConfigurationFile() const { return configuration_; }
    bool IsLoginless() const { return loginless_; }
    PathsScope* Parent() const { return parent_; }

    // A key of the scope's section, variables expanded; empty when missing.
    std::string ReadKey(const char* name) const;
    // The folder at a path, made with its missing parents; invalid when it
    // cannot be formed.
    static fileSpec MakeFolder(const std::string& path);
    // The folder at a path when it can be formed, without making it.
    static fileSpec FormPath(const std::string& path);
    // The folder of the current user, once computed; shared by every scope.
    static fileSpec& SharedUserFolder();

  protected:
    std::map<Key, fileSpec, KeyOrder>& Cache() { return cache_; }

  private:
    const char* section_;
    const fileSpec* configuration_;
    bool loginless_;
    PathsScope* parent_;
    std::map<Key, fileSpec, KeyOrder> cache_;
};

// "folder/name" (a name's leading "/" dropped); the folder alone for an
// empty name.
std::string JoinPath(const std::string& folder, std::string_view name);
// The current user's folder in the users' folder; empty without a user, for a
// name that cannot be a folder's name (IsValidUserName) or without `users`.
std::string UserFolderIn(const std::string& users);
// True when the path names an existing folder or file.
bool PathExists(const fileSpec& spec);

} // namespace Pictorion
