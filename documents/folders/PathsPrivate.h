#pragma once
// The scopes of the bundle items and of the navigation folders.

#include "documents/folders/Paths.h"
#include "documents/prefs/RUserFile.h"

#include <memory>
#include <string>

namespace Pictorion::PathsPrivate {

// The bundle's data folders: configured values, never created.
class BundleScope final : public PathsScope {
  public:
    using PathsScope::PathsScope;
    fileSpec GetPath(const Key& key, bool create) override;
    const char* KeyName(const Key& key) const override;
};

// The folders navigation dialogs start in, with the user's remembered
// choices from id 4 on.
class NavigationScope final : public PathsScope {
  public:
    // Stores the remembered folders in the user's preferences.
    class UserFile : public RUserFile {};

    using PathsScope::PathsScope;
    // Forgets the user file; the next user gets a new one.
    void Load() override;
    const char* KeyName(const Key& key) const override;
    std::string ReadValue(const Key& key) override;
    bool StoreValue(const Key& key, const char* text) override;
    std::string GetUserFolderPath() override;
    bool GetCreationDefault(const Key& key, std::string& buffer) override;
    int32_t CreateFolders() override;
    // The folder an id names without the user's remembered choice.
    fileSpec GetDefaultPath(int32_t id) { return FormPath(Rule(id, false)); }

  private:
    // The navigation rule: the value of an id, with or without the
    // remembered folders.
    std::string Rule(int32_t id, bool remembered);
    std::string SupportPath(int32_t id);
    std::string UsersFolder();
    std::string Remembered(int32_t id);
    UserFile& File();

    std::unique_ptr<UserFile> file_;
};

} // namespace Pictorion::PathsPrivate
