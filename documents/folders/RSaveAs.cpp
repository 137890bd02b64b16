#include "documents/folders/RSaveAs.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/folders/OpenDialogStuff.h"
#include "framework/config/shellServices.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/UserFolders.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kAnyType = 0x2A2A2A2A; // '****'
constexpr int16_t kAlertPlain = 4;

RSaveAs::Hooks& hooks() {
    static RSaveAs::Hooks h;
    return h;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The extension with its dot; empty for none.
std::string extensionOf(const std::string& name) {
    return fs::path(name).extension().string();
}

// The bundle's name ("CFBundleName"), "Daubery" when it has none.
std::string bundleName() {
    const std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main();
    const plat::ValueRef name = bundle ? bundle->infoValue("CFBundleName") : nullptr;
    const std::optional<std::string> text = name ? name->asUTF8() : std::nullopt;
    return text && !text->empty() ? *text : "Daubery";
}

int16_t fileAlert(const char* key, int16_t kind, const std::string& file) {
    const RParamText named("file", plat::makeString(file), true);
    tString text;
    GetLocalizedString(text, "FileStrings", key);
    return VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

} // namespace

void RSaveAs::SetHooks(Hooks h) {
    hooks() = std::move(h);
}

RSaveAs::RSaveAs() : FileDesignator(kAnyType, kAnyType) {}

std::string RSaveAs::WithDocumentExtension(int kind, const std::string& name) {
    const uint32_t type = kind == OpenDialogStuff::kProjectSaveKind ? GetProjectFileType()
                          : kind == OpenDialogStuff::kTemplateKind  ? GetTemplateFileType()
                                                                    : GetPictureFileType();
    const std::string wanted = GetExtensionForFileType(type);
    if (wanted.empty() || name.empty()) return name;
    const std::string has = extensionOf(name);
    if (has.size() > 1 && ::strcasecmp(has.c_str() + 1, wanted.c_str()) == 0) return name;
    const std::string stem = has.empty() ? name : name.substr(0, name.size() - has.size());
    return stem + "." + wanted;
}

std::string RSaveAs::WithDefaultExtension(const std::string& typed,
                                          const std::string& defaultName) {
    const std::string wanted = extensionOf(defaultName);
    if (wanted.size() < 2) return typed;
    const std::string has = extensionOf(typed);
    if (::strcasecmp(has.c_str(), wanted.c_str()) == 0) return typed;
    return typed + wanted;
}

int32_t RSaveAs::runAt(const std::string& folder) {
    if (folder.empty()) {
        ClearStartLocation();
        return FileDesignator::Run();
    }
    const int32_t located = SetStartLocation(folder);
    return located != 0 ? located : FileDesignator::Run();
}

int32_t RSaveAs::Run(int kind, const std::string& defaultName, const std::string& extension,
                     bool silent) {
    hooks().plainUndoTitles();
    extension_ = extension;
    chosen_.clear();
    const std::string proposed = WithDocumentExtension(kind, defaultName);
    options_.saveFileName = proposed;
    tString title;
    GetLocalizedString(title, "NavigationStrings", "saveasDlgTitle");
    options_.windowTitle = bundleName() + (title.cfString() ? title.cfString()->utf8() : "");
    options_.optionFlags |= plat::kNavPreserveSaveFileExtension;

    // Where it starts: the kind's folder, or beside the document open now.
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(kind);
    fileSpec folder;
    std::string start;
    if (stuff && stuff->GetFolder(&folder) == 0 && folder.isValid()) start = folder.path();
    if (kind == OpenDialogStuff::kTemplateKind) CreateIdeaMachineAlias();
    const std::string current = hooks().currentDocument();
    const fileSpec ideas = GetIdeaMachineFolder();
    if (!current.empty() && fs::exists(current) && ideas.isValid() && isFolder(ideas.path()) &&
        !hooks().savedAsTemplate()) {
        const std::string parent = fs::path(current).parent_path().string();
        std::error_code ec;
        if (!fs::equivalent(parent, ideas.path(), ec)) start = parent;
    }
    if (start.empty()) start = plat::documentsFolder();

    int32_t result = runAt(start);
    if (result == plat::kNavNotAFolder) {
        const char* home = std::getenv("HOME");
        result = runAt(home ? home : "");
        if (result == plat::kNavNotAFolder) {
            if (!silent &&
                fileAlert("CantSave_PathMissing", kPathMissingAlertKind, defaultName) != kAnswerOK) {
                if (kind == OpenDialogStuff::kTemplateKind) RemoveIdeaMachineAlias();
                hooks().updateUndoTitles();
                return 1;
            }
            result = runAt("");
        }
    }
    if (result == 0 && replyValid()) {
        std::string chosenFolder;
        if (GetNthSelection(0, &chosenFolder) != 0 || !isFolder(chosenFolder)) {
            fileAlert("CantSaveFile", kAlertPlain, reply().saveFileName);
        } else {
            const std::string name = WithDefaultExtension(reply().saveFileName, proposed);
            chosen_ = (fs::path(chosenFolder) / name).string();
            if (stuff && kind != OpenDialogStuff::kTemplateKind)
                stuff->SetFolder(fileSpec(chosenFolder.c_str(), fileEncodingPOSIX));
        }
    }
    if (kind == OpenDialogStuff::kTemplateKind) RemoveIdeaMachineAlias();
    hooks().updateUndoTitles();
    if (result != 0) return result;
    return chosen_.empty() ? 1 : 0;
}

} // namespace Pictorion
