// The application's current screen and its undo manager: the paint screen
// made by the maker the program installs, opened and made current, with
// the documents named at start handed to it; the documents' services over
// the application.

#include "shell/RApplication.h"
#include "shell/RApplicationDocuments.h"
#include "shell/window/RDisplayWindow.h"

#include "documents/undo/UndoManager.h"
#include "interface/modules/RModule.h"
#include "platform/core/Log.h"

namespace Pictorion {

namespace {

// The paint screen's section of the configuration file.
constexpr const char* kPaintZoneScreen = "Easel";

RApplication::RModuleMaker& easelMaker() {
    static RApplication::RModuleMaker maker;
    return maker;
}

} // namespace

void RApplication::SetEaselMaker(RModuleMaker maker) {
    easelMaker() = std::move(maker);
}

int16_t RApplication::SwitchToPaintZone() {
    if (mCurrentKind == RModuleKind::Easel) return 0;
    if (!easelMaker()) {
        plat::logf(plat::LogLevel::Error, "application: no paint screen to switch to");
        return 1;
    }
    // The layout takes the paint screen's canvas before the screen is made.
    if (mLayout) {
        mLayout->LoadCanvasRect(mConfigFile, kPaintZoneScreen);
        ComputeCanvasTransform();
    }
    std::unique_ptr<RModule> easel = easelMaker()();
    if (!easel) return 1;
    // Current while it opens: its canvas asks for the current module.
    mCurrentModule = std::move(easel);
    mCurrentKind = RModuleKind::Easel;
    if (mCurrentModule->Open() != 0) {
        mCurrentModule.reset();
        mCurrentKind = RModuleKind::None;
        return 1;
    }
    if (auto* window = dynamic_cast<RDisplayWindow*>(mMainWindow)) window->SetMenuSet(kMenuSetPaint);
    // Only the first document named at start is opened.
    const std::vector<std::string> documents = std::move(mStartDocuments);
    mStartDocuments.clear();
    for (const std::string& path : documents)
        mCurrentModule->OpenFile(fileSpec(path.c_str(), fileEncodingPOSIX));
    return 0;
}

UndoManager* RApplication::GetUndoManager() {
    if (!mUndoManager) {
        wkxMenu* menu = mMainWindow ? mMainWindow->menuBar() : nullptr;
        const bool singleLevel = mAppState && mAppState->smallKidsMode != 0;
        mUndoManager = std::make_unique<UndoManager>(menu, UndoManager::kUndoItem,
                                                     UndoManager::kRedoItem, singleLevel);
    }
    return mUndoManager.get();
}

// ---- the documents' services ----

uint32_t RApplicationDocuments::GetPictureFileType() {
    return app_.GetPictureFileType();
}

uint32_t RApplicationDocuments::GetTemplateFileType() {
    return app_.GetTemplateFileType();
}

UndoManager* RApplicationDocuments::GetUndoManager() {
    return app_.GetUndoManager();
}

bool RApplicationDocuments::IsEaselCurrent() {
    return app_.GetCurrentModuleKind() == RModuleKind::Easel && app_.GetCurrentModule();
}

void RApplicationDocuments::TellEasel(uint32_t id) {
    if (!IsEaselCurrent()) return;
    RMessage message(id, nullptr, 0);
    app_.GetCurrentModule()->ListenToMessage(message, 0);
}

} // namespace Pictorion
