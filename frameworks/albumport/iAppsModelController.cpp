#include "frameworks/albumport/iAppsModelController.h"

#include "platform/fs/FileSystem.h"

#include <cctype>
#include <filesystem>

using plat::Value;

// ---- Window controllers ------------------------------------------------------------

XWindowController::XWindowController(XModelController* model) {
    SetNextController(model);
}

XWindowController::~XWindowController() {
    if (XModelController* model = GetModelController()) model->WindowControllerDidClose();
}

XModelController* XWindowController::GetModelController() const {
    return static_cast<XModelController*>(GetNextController());
}

void XModelController::Close() {
    if (mWindowController) mWindowController->Close();
}

void XModelController::WindowControllerDidClose() {
    SetWindowController(nullptr);
}

void XModelController::SetWindowController(XWindowController* controller) {
    mWindowController = controller;
}

iAppsWindowController::iAppsWindowController(iAppsModelController* model)
    : XWindowController(model) {}

iAppsWindowController::~iAppsWindowController() = default;

bool iAppsWindowController::DoCommand(UInt32 commandID) {
    if (commandID == kiAppsCommandCancel) {
        DoCommandCancel();
        return true;
    }
    if (commandID == kiAppsCommandOK) {
        DoCommandOK();
        return true;
    }
    return XWindowController::DoCommand(commandID);
}

OSStatus iAppsWindowController::RunModal() {
    if (iAppsModelController* model = GetModelController()) model->WindowControllerWillRun();
    RestoreUIState();
    // The controller may be gone when the loop returns.
    return RunModalLoop();
}

void iAppsWindowController::DoCommandOK() {
    if (iAppsModelController* model = GetModelController()) model->WindowControllerWillOK();
    StoreUIState();
    TryToClose();
}

void iAppsWindowController::DoCommandCancel() {
    if (iAppsModelController* model = GetModelController()) model->WindowControllerWillCancel();
    TryToClose();
}

iAppsModelController* iAppsWindowController::GetModelController() const {
    return dynamic_cast<iAppsModelController*>(XWindowController::GetModelController());
}

// ---- The model -------------------------------------------------------------------

iAppsModelController::iAppsModelController() : mOptions(Value::dictionary()) {}

iAppsModelController::~iAppsModelController() = default;

void iAppsModelController::WindowControllerWillRun() {
    mLastResult = -2;
}

void iAppsModelController::WindowControllerWillOK() {
    iAppsWindowController* window = GetWindowController();
    CFURLArrayRef urls = window ? window->CopySelectedFileURLs() : nullptr;
    CFDictionaryRef info = window ? window->CopySelectedFileInfo() : nullptr;
    mLastResult = 1;
    SetLastSelectedURLs(urls);
    SetLastSelectedInfo(info);
}

void iAppsModelController::WindowControllerWillCancel() {
    mLastResult = 0;
}

void iAppsModelController::SetWindowController(XWindowController* controller) {
    XModelController::SetWindowController(controller);
}

iAppsWindowController* iAppsModelController::GetWindowController() const {
    return dynamic_cast<iAppsWindowController*>(XModelController::GetWindowController());
}

void iAppsModelController::ModelStateChanged() {
    if (iAppsWindowController* window = GetWindowController()) window->ModelStateChanged();
}

void iAppsModelController::FilterStateChanged() {
    if (iAppsWindowController* window = GetWindowController()) window->FilterStateChanged();
}

CFDictionaryRef iAppsModelController::GetOptions() {
    mOptionsSnapshot = mOptions->deepCopy();
    return mOptionsSnapshot;
}

void iAppsModelController::SetOptions(CFDictionaryRef options) {
    if (!options || options == mOptions || !options->is(plat::ValueKind::Dictionary)) return;
    mOptions = options->deepCopy();
    ModelStateChanged();
}

void iAppsModelController::SetAllowsMultipleSelection(bool allows) {
    if (allows == mAllowsMultipleSelection) return;
    mAllowsMultipleSelection = allows;
    ModelStateChanged();
}

void iAppsModelController::SetCanChooseDirectories(bool can) {
    if (can == mCanChooseDirectories) return;
    mCanChooseDirectories = can;
    ModelStateChanged();
}

void iAppsModelController::SetCanChooseFiles(bool can) {
    if (can == mCanChooseFiles) return;
    mCanChooseFiles = can;
    ModelStateChanged();
}

CFTypeRef iAppsModelController::GetOptionsObjectForKey(std::string_view key) const {
    return mOptions->get(key);
}

CFStringRef iAppsModelController::GetOptionsStringForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    const plat::StringRef* text = value ? value->asString() : nullptr;
    return text ? *text : nullptr;
}

void iAppsModelController::SetOptionsObjectForKey(std::string_view key, CFTypeRef value) {
    mOptions->set(key, std::move(value));
}

void iAppsModelController::SetOptionsStringForKey(std::string_view key, CFStringRef value) {
    mOptions->set(key, value ? Value::string(value) : nullptr);
}

bool iAppsModelController::GetOptionsBoolForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    return value && value->asBoolean().value_or(false);
}

void iAppsModelController::SetOptionsBoolForKey(std::string_view key, bool value) {
    mOptions->set(key, Value::boolean(value));
}

long iAppsModelController::GetOptionsLongForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    return value ? long(value->asInteger().value_or(0)) : 0;
}

void iAppsModelController::SetOptionsLongForKey(std::string_view key, long value) {
    mOptions->set(key, Value::integer(value));
}

double iAppsModelController::GetOptionsDoubleForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    return value ? value->asReal().value_or(0.0) : 0.0;
}

void iAppsModelController::SetOptionsDoubleForKey(std::string_view key, double value) {
    mOptions->set(key, Value::real(value));
}

void iAppsModelController::SetDisplayableFileTypes(CFSetRef types) {
    if (types == mDisplayableFileTypes) return;
    if (types && mDisplayableFileTypes && *types == *mDisplayableFileTypes) return;
    mDisplayableFileTypes = std::move(types);
    FilterStateChanged();
}

bool iAppsModelController::IsURLTypeDisplayable(const CFURLRef& url) const {
    if (!url || !mDisplayableFileTypes) return true;
    const std::string& path = url->path();
    if (path.empty()) return true;
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
        std::string extension = name.substr(dot + 1);
        for (char& c : extension)
            c = char(std::tolower((unsigned char)c));
        return mDisplayableFileTypes->count(extension) != 0;
    }
    plat::FinderInfo finder;
    if (plat::readFinderInfo(path, finder) != 0 || finder.type == 0) return false;
    std::string quoted = "'";
    for (int shift = 24; shift >= 0; shift -= 8)
        quoted += char((finder.type >> shift) & 0xFF);
    quoted += "'";
    return mDisplayableFileTypes->count(quoted) != 0;
}
