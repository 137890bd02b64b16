#include "documents/folders/PathsPrivate.h"

#include "framework/files/files.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

namespace Pictorion::PathsPrivate {

namespace {

constexpr const char* kBundleKeys[Paths::kBundleItemCount] = {
    "ApplicationResourcesPath", "DataPath", "GraphicsTransitionsPath", "SoundTransitionsPath",
    "SoundTransitionsFilePath",
};

// 17 and 18 repeat the names of 12 and 3: those pairs share one configured
// and one remembered value.
constexpr const char* kNavigationKeys[Paths::kNavigationCount] = {
    "RootFolderPath",       "UsersPath",
    "UserPath",             "DBXDocumentsPath",
    "EaselDocumentsPath",   "PickerDocumentsPath",
    "TemporarySlidesPath",  "EaselOpenDocumentPath",
    "EaselSaveDocumentPath", "PickerOpenDocumentPath",
    "PickerSaveDocumentPath", "OpenIdeaMachinePath",
    "ImportPicturePath",    "ExportPicturePath",
    "ImportMoviePath",      "ExportMoviePath",
    "ImportSoundPath",      "ImportPicturePath",
    "DBXDocumentsPath",     "UserDocumentsPath",
    "UserTemplatePath",     "UserSupportPath",
    "TemporaryFolderPath",  "ImportGarageBandSoundPath",
    "ExportIPodMoviePath",
};

// The first id of the remembered folders and the last made by CreateFolders.
constexpr int32_t kFirstRemembered = Paths::kEaselDocumentsPath;
constexpr int32_t kLastCreated = Paths::kPickerSaveDocumentPath;

std::string specialFolder(plat::SpecialFolder folder) {
    int error = 0;
    return plat::findSpecialFolder(folder, true, error).value_or(std::string());
}

} // namespace

// ---- bundle items -----------------------------------------------------------------------------

const char* BundleScope::KeyName(const Key& key) const {
    if (key.value < 0 || key.value >= Paths::kBundleItemCount) return "";
    return kBundleKeys[key.value];
}

fileSpec BundleScope::GetPath(const Key& key, bool) {
    auto cached = Cache().find(key);
    if (cached != Cache().end() && PathExists(cached->second)) return cached->second;
    fileSpec spec = FormPath(ReadValue(key));
    Cache()[key] = spec;
    return spec;
}

// ---- navigation folders --------------------------------------------------------------------

const char* NavigationScope::KeyName(const Key& key) const {
    if (key.value < 0 || key.value >= Paths::kNavigationCount) return "";
    return kNavigationKeys[key.value];
}

void NavigationScope::Load() {
    file_.reset();
}

NavigationScope::UserFile& NavigationScope::File() {
    if (!file_) file_ = std::make_unique<UserFile>();
    return *file_;
}

std::string NavigationScope::Remembered(int32_t id) {
    char buffer[kPathValueBytes];
    File().GetSectionString(SectionName(), KeyName({id}), buffer, sizeof buffer, nullptr);
    return buffer;
}

bool NavigationScope::StoreValue(const Key& key, const char* text) {
    if (key.value < kFirstRemembered || key.value >= Paths::kNavigationCount) return false;
    File().SetSectionString(SectionName(), KeyName(key), text);
    return true;
}

std::string NavigationScope::UsersFolder() {
    std::string users = ReadKey("UsersPath");
    if (!ReadKey("UserDocumentsPath").empty()) return users;
    // The users' folder lies in the user's documents folder, under the name
    // the configured one ends with.
    const std::string documents = specialFolder(plat::SpecialFolder::Documents);
    if (documents.empty()) return users;
    users = JoinPath(documents, users.empty() ? std::string() : plat::baseName(users));
    MakeFolder(users);
    return users;
}

std::string NavigationScope::GetUserFolderPath() {
    fileSpec& shared = SharedUserFolder();
    if (shared.isValid()) return shared.path();
    const std::string joined = UserFolderIn(UsersFolder());
    fileSpec folder = FormPath(joined);
    // Until the user's folder exists, its path is answered and not kept.
    if (!PathExists(folder)) return joined;
    shared = folder;
    return shared.path();
}

std::string NavigationScope::SupportPath(int32_t id) {
    const std::string value = ReadKey(KeyName({id}));
    std::string path = value;
    if (ReadKey("UserBaseSupportPath").empty()) {
        const std::string support = specialFolder(plat::SpecialFolder::ApplicationSupport);
        if (support.empty()) return {};
        path = JoinPath(support, value);
    }
    if (path.empty()) return path;
    if (id == Paths::kOpenIdeaMachinePath)
        MakeFolder(plat::dirName(path));
    else
        MakeFolder(path);
    return path;
}

std::string NavigationScope::Rule(int32_t id, bool remembered) {
    std::string buffer;
    auto rememberedOr = [&](std::string value) {
        if (remembered && id >= kFirstRemembered) {
            std::string chosen = Remembered(id);
            if (!chosen.empty()) return chosen;
        }
        return value;
    };
    if (id == Paths::kOpenIdeaMachinePath || id == Paths::kUserSupportPath) {
        buffer = SupportPath(id);
    } else if (IsLoginless()) {
        buffer = rememberedOr(ReadKey(KeyName({id})));
    } else if (id == Paths::kUsersPath) {
        buffer = UsersFolder();
    } else if (id == Paths::kUserPath || id == Paths::kDBXDocumentsPath) {
        buffer = GetUserFolderPath();
    } else {
        if (id == Paths::kUserDocumentsPath) GetUserFolderPath();
        buffer = ReadKey(KeyName({id}));
        if (id >= kFirstRemembered && id <= kLastCreated)
            buffer = GetPathInUserFolder(buffer.c_str());
        buffer = rememberedOr(buffer);
    }
    if (buffer.empty()) buffer = specialFolder(plat::SpecialFolder::Documents);
    return buffer;
}

std::string NavigationScope::ReadValue(const Key& key) {
    return Rule(key.value, true);
}

bool NavigationScope::GetCreationDefault(const Key& key, std::string& buffer) {
    const int32_t id = key.value;
    const bool keepsItsValue = id < kFirstRemembered || id >= Paths::kUserSupportPath;
    if (keepsItsValue && !buffer.empty()) return false;
    std::string value = Rule(id, false);
    if (value == buffer) return false;
    buffer = std::move(value);
    return true;
}

int32_t NavigationScope::CreateFolders() {
    for (int32_t id = 0; id < Paths::kNavigationCount; ++id) {
        const bool create = id <= kLastCreated;
        fileSpec folder = GetPath({id}, create);
        if (!create || PathExists(folder)) continue;
        if (!folder.isValid()) return fileErrInvalidSpec;
        if (int32_t code = fileCreate(folder, fileAttrFolder, 0, 0)) return code;
    }
    return 0;
}

} // namespace Pictorion::PathsPrivate
