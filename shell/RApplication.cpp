/*
 * Makes and deletes the one application object and supplies its general settings, idle work and
 * canvas geometry. The constructor itself enters the object in the global that GetApplication
 * returns, and the destructor takes it out again along with the service pointers that still lead
 * to it. The folder layout, the portfolio, the document types and the log-in mode are made or read
 * on first use and then kept. ComputeCanvasTransform has to run after the layout or the display
 * mode changes, because the rectangle conversions only read the transform it stored.
 */
#include "shell/RApplication.h"
#include "shell/RShellGlobals.h"
#include "shell/RStartupSeams.h"

#include "documents/folders/Paths.h"
#include "documents/prefs/RGlobalSave.h"
#include "documents/users/RPortfolio.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/EventManager.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/System.h"
#include "text/fonts/FontMenuLoader.h"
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
    // The constructor sets theApplication, so it is not assigned here, and a second call returns
    // the existing object without reading the document types again.
    if (theApplication) return theApplication;
    const tString name = wkxLoadStringResource(kApplicationNameId);
    GetUntitledName();
    auto* app = new RApplication(name);
    app->ReadDocumentTypes();
    return app;
}

void DestroyApplication() {
    // The destructor clears the global, so a second call deletes null, which does nothing.
    delete theApplication;
}

ROffscreenSize OffscreenSizeFor(const dcRect& display) {
    const int16_t width = std::max<int16_t>(int16_t(display.right - display.left), kOffscreenMinSide);
    const int16_t height = std::max<int16_t>(int16_t(display.bottom - display.top), kOffscreenMinSide);
    // Adding 31 before the whole-number division rounds up: a width of 1030 gives 4120 bytes, 4151
    // / 32 is 129, and the row takes 4128. A width of 1024 gives 4096, already a multiple, and
    // stays.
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
    // No global keeps an application that is gone (one started and never
    // shut down).
    if (RShellServices* services = SetShellServices(nullptr); services != this)
        SetShellServices(services);
    // Cleared only while it still points here, so services installed by another object stay in
    // place.
    if (GetDocumentServices() == this) SetDocumentServices(nullptr);
    // mAppState is freed after this body ends, so the global pointer to it has to go first.
    if (GetModeRecord() == mAppState.get()) SetModeRecord(nullptr);
    // The portfolio was built on the pointer to the folder layout, so it is destroyed before
    // mPaths. Both go while GetApplication still returns this object.
    mPortfolio.reset();
    mPaths.reset();
    if (theApplication == this) theApplication = nullptr;
}

Paths* RApplication::GetPaths() {
    // The log-in mode is asked only when the layout is made. The application keeps ownership of
    // the returned pointer.
    if (!mPaths) mPaths = Paths::Create(IsLoginless());
    return mPaths.get();
}

RPortfolio* RApplication::GetPortfolio() {
    if (!mPortfolio) mPortfolio = std::make_unique<RPortfolio>(GetPaths());
    return mPortfolio.get();
}

bool RApplication::IsLoginless() {
    if (mLoginless < 0) {
        plat::ValueRef value = RUserFile::CopyAppValue("Loginless");
        // A missing value, one that is not an integer, and 0 all mean that a log-in is needed. The
        // result replaces the -1, so a preference changed later is not noticed.
        mLoginless = value && value->asInteger().value_or(0) != 0 ? 1 : 0;
    }
    return mLoginless != 0;
}

void RApplication::SetSoundsEnabled(bool on) {
    mSoundsOn = on ? 1 : 0;
    // Without a stage only the application's own word changes.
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

// Every font's name image, for the preferences panel's font pop-up.
void RApplication::getFontData(std::shared_ptr<plat::Value>* out) {
    *out = FontMenuLoader::SharedInstance().GetFontImages();
}

void RApplication::idle() {
    // In the background this neither dispatches pending messages nor advances the font menu.
    if (!wkxIsApplicationActive()) return;
    wkDispatcher::DispatchPending();
    // The font menu gets its next image (at the loader's pace).
    FontMenuLoader::SharedInstance().MenuIdle(false);
}

void RApplication::SendSelf(uint32_t id, void* data, int16_t value) {
    // The record lives on the stack and is handled before this returns, so a handler must not keep
    // a pointer to it.
    RMessage message(id, data, value);
    ListenToMessage(message, value);
}

// ---- document types ----

void RApplication::ReadDocumentTypes() {
    mDocumentTypes = std::make_unique<RDocumentTypes>(
        ReadDocumentTypesFrom(plat::Bundle::main()->infoDictionary()));
}

uint32_t RApplication::GetPictureFileType() {
    // Covers an application constructed without MakeApplication, which otherwise reads the types
    // up front.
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

// The layout placed on the current screen; then the window rectangle W
// (screen) over the part of the stage D it shows (layout units), by axis:
// screen = layout x W/D + (W.left - W/D x D.left), and back.
void RApplication::ComputeCanvasTransform() {
    // Without a layout the transform keeps its last values, at first 1:1 with no offset.
    if (!mLayout) return;
    const dcRect& largest = mLayout->GetLargestRect();
    // Width and height are decided separately: a side set to dcModeAny takes that side of the
    // layout's largest rectangle, the other keeps the mode's value.
    const int16_t sw = mCurrentMode.width != dcModeAny ? int16_t(mCurrentMode.width)
                                                        : int16_t(largest.right - largest.left);
    const int16_t sh = mCurrentMode.height != dcModeAny ? int16_t(mCurrentMode.height)
                                                         : int16_t(largest.bottom - largest.top);
    mLayout->SetScreenSize(sw, sh);
    const dcRect& W = mLayout->GetDriverView().windowRect;
    const dcRect& D = mLayout->GetDriverView().visibleStageRect;
    const auto ww = float(int16_t(W.right - W.left)), wh = float(int16_t(W.bottom - W.top));
    const auto dw = float(int16_t(D.right - D.left)), dh = float(int16_t(D.bottom - D.top));
    RCanvasTransform t;
    // An empty or reversed rectangle on either axis leaves the whole transform at 1:1, which also
    // keeps the divisions below from dividing by zero.
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        t.screenPerLayoutX = ww / dw;
        t.screenPerLayoutY = wh / dh;
        t.layoutPerScreenX = dw / ww;
        t.layoutPerScreenY = dh / wh;
        // With W from 100 to 1700 and D from 20 to 820 the scale is 2 and the offset 100 - 2 x 20
        // = 60, so layout 20 lands on screen 100. Back, the scale is 0.5 and the offset 20 - 0.5 x
        // 100 = -30, so screen 1700 gives layout 820.
        t.screenOffsetX = float(W.left) - t.screenPerLayoutX * float(D.left);
        t.screenOffsetY = float(W.top) - t.screenPerLayoutY * float(D.top);
        t.layoutOffsetX = float(D.left) - t.layoutPerScreenX * float(W.left);
        t.layoutOffsetY = float(D.top) - t.layoutPerScreenY * float(W.top);
    }
    mTransform = t;
}

RFloatRect RApplication::CanvasToScreenRect(const RFloatRect& r) {
    // The offsets move the corner only; width and height are distances and are just scaled.
    return {r.x * mTransform.screenPerLayoutX + mTransform.screenOffsetX,
            r.y * mTransform.screenPerLayoutY + mTransform.screenOffsetY,
            r.width * mTransform.screenPerLayoutX, r.height * mTransform.screenPerLayoutY};
}

RFloatRect RApplication::ScreenToCanvasRect(const RFloatRect& r) {
    // Uses the stored inverse factors, so a rectangle converted there and back agrees up to float
    // rounding.
    return {r.x * mTransform.layoutPerScreenX + mTransform.layoutOffsetX,
            r.y * mTransform.layoutPerScreenY + mTransform.layoutOffsetY,
            r.width * mTransform.layoutPerScreenX, r.height * mTransform.layoutPerScreenY};
}

dcRect RApplication::GetCanvasRect() {
    return mLayout ? mLayout->GetCanvasRect() : dcRect{};
}

} // namespace Pictorion
