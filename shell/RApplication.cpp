#include "shell/RApplication.h"
#include "shell/RShellGlobals.h"
#include "shell/RStartupSeams.h"

#include "documents/folders/Paths.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/EventManager.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/System.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

RApplication* theApplication = nullptr;

} // namespace

RApplication* GetApplication() {
    return theApplication;
}

RApplication* MakeApplication() {
    if (theApplication) return theApplication;
    const tString name = wkxLoadStringResource(kApplicationNameId);
    GetUntitledName();
    auto* app = new RApplication(name);
    app->ReadDocumentTypes();
    return app;
}

void DestroyApplication() {
    delete theApplication;
}

ROffscreenSize OffscreenSizeFor(const dcRect& display) {
    const int16_t width = std::max<int16_t>(int16_t(display.right - display.left), kOffscreenMinSide);
    const int16_t height = std::max<int16_t>(int16_t(display.bottom - display.top), kOffscreenMinSide);
    const uint32_t rowBytes =
        (uint32_t(width) * 4 + kOffscreenRowAlign - 1) / kOffscreenRowAlign * kOffscreenRowAlign;
    return {width, height, rowBytes};
}

RApplication::RApplication(const tString& name) : wkxApplication(name.c_str(), 0) {
    theApplication = this;
    // The movie capture framework of the original system: there is none to load.
    plat::loadSystemFramework("/System/Library/Frameworks/QTKit.framework");
}

RApplication::~RApplication() {
    if (GetDocumentServices() == this) SetDocumentServices(nullptr);
    if (GetModeRecord() == mAppState.get()) SetModeRecord(nullptr);
    mPaths.reset();
    if (theApplication == this) theApplication = nullptr;
}

Paths* RApplication::GetPaths() {
    if (!mPaths) mPaths = Paths::Create(IsLoginless());
    return mPaths.get();
}

bool RApplication::IsLoginless() {
    if (mLoginless < 0) {
        plat::ValueRef value = RUserFile::CopyAppValue("Loginless");
        mLoginless = value && value->asInteger().value_or(0) != 0 ? 1 : 0;
    }
    return mLoginless != 0;
}

void RApplication::SetSoundsEnabled(bool on) {
    mSoundsOn = on ? 1 : 0;
    if (vdState* stage = vdGetState()) stage->soundOn = mSoundsOn;
}

void RApplication::LoadGlobalSettings() {
    RGlobalSave().Load();
}

void RApplication::SaveGlobalSettings() {
    RGlobalSave().Save();
}

wkxEventWindow* RApplication::eventWindow() {
    return mMainWindow;
}

wkxEventWindow* RApplication::mainWindow() {
    return mMainWindow;
}

// The font-menu data comes with the font menu's loader; none yet.
void RApplication::getFontData(std::shared_ptr<plat::Value>* out) {
    out->reset();
}

void RApplication::idle() {
    if (!wkxIsApplicationActive()) return;
    wkDispatcher::DispatchPending();
}

void RApplication::SendSelf(uint32_t id, void* data, int16_t value) {
    RMessage message(id, data, value);
    ListenToMessage(message, value);
}

// ---- document types ----

void RApplication::ReadDocumentTypes() {
    mDocumentTypes = std::make_unique<RDocumentTypes>(
        ReadDocumentTypesFrom(plat::Bundle::main()->infoDictionary()));
}

uint32_t RApplication::GetPictureFileType() {
    if (!mDocumentTypes) ReadDocumentTypes();
    return mDocumentTypes->picture;
}

uint32_t RApplication::GetProjectFileType() {
    if (!mDocumentTypes) ReadDocumentTypes();
    return mDocumentTypes->project;
}

uint32_t RApplication::GetTemplateFileType() {
    if (!mDocumentTypes) ReadDocumentTypes();
    return mDocumentTypes->templ;
}

// ---- the canvas transform and the media driver's view ----

// The layout's display rectangle on the current screen, scaled by axis;
// the stand-in layout fills the screen at 1:1.
void RApplication::ComputeCanvasTransform() {
    const dcRect& d = mLayout.displayRect;
    const float lw = float(d.right - d.left), lh = float(d.bottom - d.top);
    const float sw = mCurrentMode.width != dcModeAny ? float(mCurrentMode.width) : lw;
    const float sh = mCurrentMode.height != dcModeAny ? float(mCurrentMode.height) : lh;
    RCanvasTransform t;
    if (lw > 0 && lh > 0 && sw > 0 && sh > 0) {
        t.screenPerLayoutX = sw / lw;
        t.screenPerLayoutY = sh / lh;
        t.layoutPerScreenX = lw / sw;
        t.layoutPerScreenY = lh / sh;
        t.screenOffsetX = -float(d.left) * t.screenPerLayoutX;
        t.screenOffsetY = -float(d.top) * t.screenPerLayoutY;
        t.layoutOffsetX = float(d.left);
        t.layoutOffsetY = float(d.top);
    }
    mTransform = t;
}

RFloatRect RApplication::CanvasToScreenRect(const RFloatRect& r) {
    return {r.x * mTransform.screenPerLayoutX + mTransform.screenOffsetX,
            r.y * mTransform.screenPerLayoutY + mTransform.screenOffsetY,
            r.width * mTransform.screenPerLayoutX, r.height * mTransform.screenPerLayoutY};
}

RFloatRect RApplication::ScreenToCanvasRect(const RFloatRect& r) {
    return {r.x * mTransform.layoutPerScreenX + mTransform.layoutOffsetX,
            r.y * mTransform.layoutPerScreenY + mTransform.layoutOffsetY,
            r.width * mTransform.layoutPerScreenX, r.height * mTransform.layoutPerScreenY};
}

dcRect RApplication::GetCanvasRect() {
    return mLayout.canvasRect;
}

} // namespace Pictorion
