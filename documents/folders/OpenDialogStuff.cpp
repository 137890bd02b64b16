/*
 * Holds the starting state of the file dialogs in one table of objects, built on first use and
 * indexed by kind. Each object stores its folder through the Paths object under a folder key, so
 * kinds with the same key share one remembered folder. GetFolder reads that folder and, when it is
 * missing, has ComputeDefaultFolder choose and store another before it reads again. The Idea
 * Machine kind differs: it keeps the real folder itself, while its key leads to a link that the
 * free functions at the end make and remove. SetPathsSource has to be called first, as without a
 * source no folder is found or stored.
 */
#include "documents/folders/OpenDialogStuff.h"

#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "platform/fs/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;
using N = Paths::NavigationID;

constexpr int32_t kFileNotFound = -43;
constexpr size_t kMaxTitleBytes = 254;

// A function rather than a stored pointer, so the Paths object is asked for anew at each use and
// may be absent at times.
std::function<Paths*()>& pathsSource() {
    static std::function<Paths*()> source;
    return source;
}

// Follows links, so a link to a folder counts as one; a failed check gives false instead of
// throwing.
bool isFolder(const fileSpec& f) {
    std::error_code ec;
    return f.isValid() && fs::is_directory(f.path(), ec);
}

// The index is the kind number that callers pass to ForKind, so entries cannot be reordered.
// Several share a key: 3, 13 and 14 all use kExportMoviePath, and a folder set for one of them is
// set for all three.
std::array<std::unique_ptr<OpenDialogStuff>, OpenDialogStuff::kKindCount> makeKinds() {
    std::array<std::unique_ptr<OpenDialogStuff>, OpenDialogStuff::kKindCount> k;
    auto pix = [](N key, const char* name, const char* title, int16_t flag = 0, bool shown = false) {
        return std::make_unique<MyPixDefaultDir>(key, flag, name, title, shown);
    };
    auto projects = [](N key, const char* title) {
        return std::make_unique<MyProjectsDefaultDir>(key, 0, "Project", title, false);
    };
    k[0] = pix(Paths::kEaselOpenDocumentPath, "Page", "OpenPage");
    k[1] = pix(Paths::kEaselSaveDocumentPath, "Page", "SavePage");
    k[2] = pix(Paths::kExportPicturePath, "Page", "ExportPage");
    k[3] = pix(Paths::kExportMoviePath, "Page", "ExportPage");
    k[4] = std::make_unique<IdeaMachineDefaultDir>(Paths::kOpenIdeaMachinePath, 0, "Page",
                                                   "IdeaMachine", false);
    k[5] = pix(Paths::kImportPicturePath, "Image", "ImportBg", 1, true);
    k[6] = pix(Paths::kImportPicturePath, "Image", "AddGraphic", 0, true);
    k[7] = std::make_unique<MoviesDefaultDir>(Paths::kImportMoviePath, 0, "QT", "AddMovie", false);
    k[8] = std::make_unique<SoundsDefaultDir>(Paths::kImportSoundPath, 1, "Sound", "ImportSound",
                                              false);
    k[9] = std::make_unique<SoundsDefaultDir>(Paths::kImportGarageBandSoundPath, 1, "Sound",
                                              "ImportSound", false);
    k[10] = projects(Paths::kPickerOpenDocumentPath, "OpenProject");
    k[11] = projects(Paths::kPickerSaveDocumentPath, "SaveProject");
    k[12] = projects(Paths::kExportPicturePath, "ExportProject");
    k[13] = projects(Paths::kExportMoviePath, "ExportProject");
    k[14] = std::make_unique<MyMoviesDefaultDir>(Paths::kExportMoviePath, 0, "Project",
                                                 "ExportProject", false);
    k[15] = pix(Paths::kEaselOpenDocumentPath, "Page", "LoadPage");
    k[16] = std::make_unique<MoviesDefaultDir>(Paths::kImportMoviePath, 0, "QT", "LoadMovie", false);
    k[17] = pix(Paths::kDBXDocumentsPath, "Page", "ExportPage");
    k[18] = projects(Paths::kUserDocumentsPath, "ExportProject");
    k[19] = std::make_unique<MyTemplateDefaultDir>(Paths::kUserTemplatePath, 0, "Template",
                                                   "SaveTemplate", false);
    return k;
}

std::array<std::unique_ptr<OpenDialogStuff>, OpenDialogStuff::kKindCount>& kinds() {
    static auto k = makeKinds();
    return k;
}

} // namespace

OpenDialogStuff* OpenDialogStuff::ForKind(int kind) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return kinds()[size_t(kind)].get();
}

// The order has an effect: kind 7 may fall back on the movie export folder, which kind 3 has
// computed earlier in the same pass. Where kinds share a key, the last one to store a folder wins.
void OpenDialogStuff::ResetAllDefaultFolders() {
    for (auto& k : kinds())
        k->ComputeDefaultFolder();
}

void OpenDialogStuff::ReleaseAllTexts() {
    for (auto& k : kinds())
        k->ReleaseTexts();
}

void OpenDialogStuff::SetPathsSource(std::function<Paths*()> source) {
    pathsSource() = std::move(source);
}

Paths* OpenDialogStuff::paths() {
    return pathsSource() ? pathsSource()() : nullptr;
}

OpenDialogStuff::OpenDialogStuff(Paths::NavigationID folderKey, int16_t flag, const char* kindName,
                                 const char* titleKey, bool shown)
    : optionFlag(flag), optionsShown(shown ? 1 : 0), folderKey_(folderKey), kindName_(kindName),
      titleKey_(titleKey) {}

// The default is computed once at most. On the last failure *out still holds the path that was
// tried, so go by the result and not by *out.
int32_t OpenDialogStuff::GetFolder(fileSpec* out) {
    Paths* p = paths();
    if (!out) return fileErrBadArgument;
    if (!p) return kFileNotFound;
    *out = p->GetNavigationPath(folderKey_);
    if (!isFolder(*out)) {
        ComputeDefaultFolder();
        *out = p->GetNavigationPath(folderKey_);
    }
    return isFolder(*out) ? 0 : kFileNotFound;
}

void OpenDialogStuff::SetFolder(const fileSpec& folder) {
    if (Paths* p = paths()) p->SetNavigationPath(folderKey_, folder);
}

const std::string& OpenDialogStuff::LoadTitle() {
    if (titleLoaded_) return title_;
    tString text;
    GetLocalizedString(text, "OpenDialogTitlesMac", titleKey_);
    // Without a localized text the key itself becomes the title. Either way the result is kept,
    // and later calls do not look it up again.
    title_ = text.cfString() ? text.cfString()->utf8() : titleKey_;
    if (title_.size() > kMaxTitleBytes) title_.resize(kMaxTitleBytes);
    titleLoaded_ = true;
    return title_;
}

// shrink_to_fit asks for the memory back, which clear alone does not do. The loaded title is not
// touched.
void OpenDialogStuff::ReleaseTexts() {
    text1.clear();
    text2.clear();
    text1.shrink_to_fit();
    text2.shrink_to_fit();
}

void OpenDialogStuff::ResetChoices() {
    formatChoice = 2;
    fileTypeChoice = 7;
    secondOption = 0;
    firstOption = 1;
}

// For kind 0 this tries the configured open folder, then the documents folder, then the user's
// folder. If none exists the user's folder is stored all the same, provided it is valid, so
// GetFolder may still fail afterwards.
void OpenDialogStuff::SetFirstExisting(std::initializer_list<Paths::NavigationID> ids) {
    Paths* p = paths();
    if (!p) return;
    fileSpec chosen;
    for (Paths::NavigationID id : ids) {
        // The kind's own key as configured, not the choice it replaces.
        chosen = id == folderKey_ ? p->GetNavigationDefaultPath(id) : p->GetNavigationPath(id);
        if (isFolder(chosen)) break;
    }
    if (chosen.isValid()) SetFolder(chosen);
}

void MyPixDefaultDir::ComputeDefaultFolder() {
    ResetChoices();
    SetFirstExisting({FolderKey(), Paths::kDBXDocumentsPath, Paths::kUserPath});
}

void MyMoviesDefaultDir::ComputeDefaultFolder() {
    ResetChoices();
    // Has to follow ResetChoices, which sets the format choice to 2.
    formatChoice = defaultVideoStandard;
    SetFirstExisting({FolderKey(), Paths::kDBXDocumentsPath, Paths::kUserPath});
}

// Leaves the format and option choices alone and clears only the Idea Machine copy setting.
void MyTemplateDefaultDir::ComputeDefaultFolder() {
    copyToIdeaMachine = 0;
    SetFirstExisting({Paths::kUserTemplatePath, Paths::kDBXDocumentsPath, Paths::kUserPath});
}

void MoviesDefaultDir::ComputeDefaultFolder() {
    ResetChoices();
    // These kinds are constructed with the options hidden; the first computed default turns them
    // on.
    optionsShown = 1;
    Paths* p = paths();
    if (!p) return;
    fileSpec chosen = p->GetNavigationDefaultPath(FolderKey());
    // The fallbacks are the movie export folder and then the platform's documents folder, which is
    // stored without a check that it exists.
    if (!isFolder(chosen)) chosen = p->GetNavigationPath(Paths::kExportMoviePath);
    if (!isFolder(chosen)) {
        const std::string documents = plat::documentsFolder();
        chosen = fileSpec(documents.c_str(), fileEncodingPOSIX);
    }
    if (chosen.isValid()) SetFolder(chosen);
}

void SoundsDefaultDir::ComputeDefaultFolder() {
    ResetChoices();
    optionsShown = 1;
    // Stored whether or not it exists; a missing folder shows only when GetFolder checks it.
    if (Paths* p = paths()) SetFolder(p->GetNavigationDefaultPath(FolderKey()));
}

fileSpec IdeaMachineDefaultDir::AliasPath() {
    Paths* p = paths();
    return p ? p->GetNavigationPath(FolderKey()) : fileSpec();
}

// Answers with the real folder, not the link, and does not compute a default when it is missing.
int32_t IdeaMachineDefaultDir::GetFolder(fileSpec* out) {
    if (!out) return fileErrBadArgument;
    *out = ideaMachine_;
    return isFolder(ideaMachine_) ? 0 : kFileNotFound;
}

// Finds the real folder by name inside the program's base folder. The name is the last part of the
// configured link path, so a link path ending in "Ideas" looks for "Ideas" in the base folder; the
// localized name serves only when that part is empty. If no such folder is found, the remembered
// folder and the link stay as they were.
void IdeaMachineDefaultDir::ComputeDefaultFolder() {
    ResetChoices();
    Paths* p = paths();
    if (!p) return;
    const fileSpec alias = p->GetNavigationDefaultPath(FolderKey());
    std::string name = alias.isValid() ? fs::path(alias.path()).filename().string() : "";
    if (name.empty()) {
        tString text;
        GetLocalizedString(text, "PaintMode", "IdeaMachineFolderName");
        name = text.cfString() ? text.cfString()->utf8() : "";
    }
    fileSpec base;
    if (name.empty() || fileSetToBaseFolder(&base) != 0 || !base.isValid()) return;
    const fileSpec folder((fs::path(base.path()) / name).string().c_str(), fileEncodingPOSIX);
    if (!isFolder(folder)) return;
    ideaMachine_ = folder;
    // A link left by an earlier run goes; a real folder there stays.
    std::error_code ec;
    // is_symlink looks at the link itself, so a link whose target has gone is removed as well.
    if (alias.isValid() && fs::is_symlink(alias.path(), ec)) fs::remove(alias.path(), ec);
    SetFolder(alias);
}

// The cast relies on the table holding an IdeaMachineDefaultDir at kIdeaMachineKind; the two must
// change together.
fileSpec GetIdeaMachineFolder() {
    auto* ideas = static_cast<IdeaMachineDefaultDir*>(
        OpenDialogStuff::ForKind(OpenDialogStuff::kIdeaMachineKind));
    return ideas->IdeaMachineFolder();
}

void CreateIdeaMachineAlias() {
    auto* ideas = static_cast<IdeaMachineDefaultDir*>(
        OpenDialogStuff::ForKind(OpenDialogStuff::kIdeaMachineKind));
    const fileSpec alias = ideas->AliasPath();
    const fileSpec& target = ideas->IdeaMachineFolder();
    if (!alias.isValid() || !isFolder(target)) return;
    std::error_code ec;
    // symlink_status does not follow the link, so a link with a missing target also counts as
    // present and is left in place.
    if (fs::exists(fs::symlink_status(alias.path(), ec))) return;
    // The link's parent folder may not exist yet, and the link cannot be made without it. Errors
    // from both steps go into ec and are not reported, so the caller cannot tell whether the link
    // was made.
    fs::create_directories(fs::path(alias.path()).parent_path(), ec);
    fs::create_directory_symlink(target.path(), alias.path(), ec);
}

void RemoveIdeaMachineAlias() {
    auto* ideas = static_cast<IdeaMachineDefaultDir*>(
        OpenDialogStuff::ForKind(OpenDialogStuff::kIdeaMachineKind));
    const fileSpec alias = ideas->AliasPath();
    std::error_code ec;
    if (alias.isValid() && fs::is_symlink(alias.path(), ec)) fs::remove(alias.path(), ec);
}

} // namespace Pictorion
