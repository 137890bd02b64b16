/*
 * Runs the platform's file dialog for a single file and reports the choice as a modal result and a
 * dictionary. setInputOptions stores the titles, start folder and extensions, performRunModal runs
 * the dialog and records the chosen path, and outputOptions turns that path into a URL, so they
 * are used in that order. The extension rule is applied twice, as the dialog's filter and again to
 * its reply.
 */
#include "framework/bridges/RCocoaOpenPanelController.h"

#include "platform/fs/FileRef.h"

#include <algorithm>
#include <filesystem>

namespace {

// When the key is missing or holds another kind of value, *out is left alone, so an earlier
// setting survives.
bool readString(const plat::ValueRef& options, const char* key, std::string* out) {
    plat::ValueRef v = options->get(key);
    if (!v || v->kind() != plat::ValueKind::String) return false;
    *out = v->asUTF8().value_or("");
    return true;
}

// Changes only ASCII letters; the bytes of other UTF-8 characters pass through as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The folder of a "RunForDirectoryKey" value: a file URL or an absolute path.
std::string folderOf(const std::string& text) {
    // The URL form is tried first. Text that is neither form gives an empty folder, and
    // performRunModal then sets no location.
    if (auto url = plat::FileURL::fromString(text)) return url->path();
    if (auto url = plat::FileURL::fromPath(text, true)) return url->path();
    return {};
}

} // namespace

void RCocoaOpenPanelController::registerByName() {
    registerClass(kClassName, [] { return std::make_unique<RCocoaOpenPanelController>(); });
}

void RCocoaOpenPanelController::setInputOptions(const plat::ValueRef& options) {
    if (!options || options->kind() != plat::ValueKind::Dictionary) return;
    readString(options, kDefaultButtonTitleKey, &panel_.prompt);
    readString(options, kOpenPanelTitleKey, &panel_.title);
    std::string folder;
    if (readString(options, kRunForDirectoryKey, &folder)) directory_ = folderOf(folder);
    plat::ValueRef types = options->get(kFileTypesKey);
    if (types && types->kind() == plat::ValueKind::Array) {
        // An array replaces the earlier list instead of adding to it. If it holds no usable string
        // the list ends up empty, which allows every name.
        fileTypes_.clear();
        for (const plat::ValueRef& t : *types->asArray())
            if (t && t->kind() == plat::ValueKind::String) {
                std::string type = t->asUTF8().value_or("");
                // One leading dot is dropped, so ".PSD" is kept as "psd", while "." and "" add
                // nothing.
                if (!type.empty() && type[0] == '.') type.erase(0, 1);
                if (!type.empty()) fileTypes_.push_back(lower(type));
            }
    }
}

bool RCocoaOpenPanelController::allowsFileName(const std::string& name) const {
    if (fileTypes_.empty()) return true;
    const size_t dot = name.rfind('.');
    // A name whose only dot comes first, such as ".psd", counts as having no extension. "a.tar.GZ"
    // is judged by "gz" alone.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = lower(name.substr(dot + 1));
    return std::find(fileTypes_.begin(), fileTypes_.end(), ext) != fileTypes_.end();
}

int32_t RCocoaOpenPanelController::performRunModal() {
    // Cleared first, so that after a cancelled run outputOptions does not give the file of an
    // earlier one.
    panel_.chosen.clear();
    plat::NavDialogCreationOptions creation;
    creation.windowTitle = panel_.title;
    plat::NavCallbacks callbacks;
    callbacks.filter = [this](const plat::NavItem& item, plat::NavFilterMode) {
        // Folders pass whatever their name, or the user could not open them to reach the files
        // inside.
        return item.isFolder ||
               allowsFileName(std::filesystem::path(item.path).filename().string());
    };
    // One file at a time: the accept button only for a single file.
    callbacks.event = [](plat::NavSelector selector, plat::NavCBRec& rec) {
        if (selector != plat::kNavCBSelectEntry || !rec.dialog) return;
        std::error_code ec;
        rec.dialog->setActionState(rec.selection.size() == 1 &&
                                   !std::filesystem::is_directory(rec.selection[0], ec));
    };
    plat::Status status = 0;
    auto dialog = plat::navCreateDialog(plat::NavDialogKind::GetFile, creation,
                                        std::move(callbacks), &status);
    if (!dialog) return kRCocoaOpenPanelCancel;
    // A folder that does not exist leaves the dialog in its own.
    if (!directory_.empty()) dialog->setLocation(directory_);
    if (dialog->run() != plat::kStatusOK) return kRCocoaOpenPanelCancel;
    plat::NavReply reply;
    if (dialog->getReply(&reply) != plat::kStatusOK || !reply.validRecord ||
        reply.selection.size() != 1)
        return kRCocoaOpenPanelCancel;
    // With an error code the test gives false instead of throwing, so a file that has vanished
    // since it was picked ends as a cancel.
    std::error_code ec;
    const std::string& path = reply.selection[0];
    if (!std::filesystem::is_regular_file(path, ec) ||
        !allowsFileName(std::filesystem::path(path).filename().string()))
        return kRCocoaOpenPanelCancel;
    panel_.chosen = path;
    return kRCocoaOpenPanelOK;
}

plat::ValueRef RCocoaOpenPanelController::outputOptions() const {
    if (panel_.chosen.empty()) return plat::Value::dictionary();
    auto url = plat::FileURL::fromPath(panel_.chosen);
    if (!url) return plat::Value::dictionary();
    return plat::Value::dictionary({{kUsersSelectionKey, plat::Value::string(url->string())}});
}
