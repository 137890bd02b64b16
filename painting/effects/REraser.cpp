/*
 * Carries an erase from the press to the restored interface. MouseDown passes a press through
 * RequestBegin to Begin, which prepares the page and leaves the run to Idle; Idle calls the
 * virtual Run, and the subclass calls End or Finish when its picture is done. mBusy is set by
 * Begin and cleared by End, and it both swallows input and keeps either from acting twice. The
 * page flags Begin remembers are what End uses to restore the page's state.
 */
#include "painting/effects/REraser.h"

#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "documents/DocumentServices.h"
#include "documents/pages/PageFlattening.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/UndoManager.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/files/files.h"
#include "framework/graphics/ports.h"
#include "platform/core/Log.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <string>

namespace Pictorion {

namespace {

constexpr const char* kSettingsFile = "DBSX.cfg";
constexpr size_t kMaxSectionName = 240;

RToolServices* services() {
    return GetToolServices();
}

void tellApplication(uint32_t id) {
    ToolTellApplication(id);
}

// The tool services' page comes first; the global current page serves when there are no services
// or they have no page.
RPage* currentPage() {
    RToolServices* s = services();
    RPage* page = s ? s->CurrentPage() : nullptr;
    return page ? page : GetCurrentPage();
}

void enableUndo(bool on) {
    if (UndoManager* undo = GetUndoManager()) undo->SetEnabled(on);
}

} // namespace

REraser::REraser(CListener* owner, int32_t toolId)
    : RSender(kSenderId), mOwner(owner), mToolId(toolId) {}

REraser::~REraser() = default;

int16_t REraser::SetEraseRect(const dcRect& rect) {
    mEraseRect = rect;
    Register(kInputAllEvents);
    LoadStartSound(mToolId);
    return 0;
}

// The sound id comes from a section named after the tool, so a tool called "Abc" reads
// startSoundID in "AbcSnd". A failed read or an id of 0 leaves the eraser silent.
void REraser::LoadStartSound(int32_t toolId) {
    const char* name = RTool::ToolName(uint32_t(toolId));
    if (!name || !*name) return;
    std::string section(name, std::min(std::char_traits<char>::length(name), kMaxSectionName));
    section += "Snd";
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, kSettingsFile, fileEncodingPOSIX);
    int16_t value = 0;
    if (profileGetShort(&settings, section.c_str(), "startSoundID", &value, -32768, 32767) != 0 ||
        value == 0)
        return;
    mStartSound = RSpatialSound::Make(value);
    if (mStartSound) mStartSound->Prepare();
}

int16_t REraser::MouseDown(int16_t part, int32_t point, int16_t, int32_t) {
    // While running every press is taken and does nothing.
    if (mBusy) return 1;
    // Right and bottom edges are exclusive: in a rectangle from 0 to 640, x = 639 begins the
    // eraser and x = 640 is left to others.
    const int16_t x = PackedX(point), y = PackedY(point);
    if (part != 0 || x < mEraseRect.left || x >= mEraseRect.right || y < mEraseRect.top ||
        y >= mEraseRect.bottom)
        return 0;
    return RequestBegin(point);
}

int16_t REraser::RequestBegin(int32_t point) {
    RToolServices* s = services();
    if (!s || !s->HasCurrentModule()) return 0;
    if (s->CurrentPanelEnabled() == 0) return 0;
    return Begin(point);
}

// Also works without a current module; then just the module's calls are skipped and the
// application is still told.
int16_t REraser::Begin(int32_t point) {
    if (mBusy) return 0;
    mBusy = 1;
    enableUndo(false);
    if (RToolServices* s = services(); s && s->HasCurrentModule()) {
        s->ResetModuleHotSpots();
        s->SetCurrentPanelEnabled(0);
        s->TellModule(kMsgEraserBegins);
    }
    tellApplication(kMsgInteractionBegins);
    tellApplication(kMsgSuspendAutoHelp);

    mMarkPristine = 0;
    mPageWasPristine = false;
    if (RPage* page = currentPage(); page && page->GetPageData()) {
        RPageData& data = *page->GetPageData();
        mPageWasModified = data.IsModified();
        mPageWasPristine = data.IsPristine();
        // An unmodified, pristine page has nothing to bring back, so it gets no undo step.
        if (mPageWasModified || !mPageWasPristine) {
            // One undo step brings back every object and the picture as
            // painted so far: the canvas goes into the background first.
            enableUndo(true);
            data.StoreCanvas(1);
            DeleteBackgroundAndObjects(data);
        }
        // A page neither modified nor pristine is marked fresh at the end if its erased flag is
        // still 0. A modified page never is, unless it also counted as pristine.
        if (!mPageWasPristine) mMarkPristine = !mPageWasModified && data.GetErased() == 0;
    }
    mPressPoint = point;
    // Run isn't called here, so the press handler returns before any animation starts.
    mRunDue = true;
    logState("begins");
    return 1;
}

// The first pass after Begin turns mRunDue into mPending; the second finds mPending set and runs.
void REraser::Idle(uint32_t) {
    if (mPending) {
        // Cleared before Run, so an idle pass nested inside a blocking Run can't start it again.
        mPending = 0;
        const int32_t point = mPressPoint;
        mPressPoint = 0;
        Run(point);
    }
    mPending = mRunDue ? 1 : 0;
    mRunDue = false;
}

void REraser::Run(int32_t) {
    if (mStartSound && ToolSoundSetting() != RToolSoundSetting::Off) {
        // Stopped first so that a sound still playing from an earlier run starts over.
        mStartSound->Stop();
        mStartSound->Play(0);
    }
}

void REraser::End() {
    if (!mBusy) return;
    mBusy = 0;
    if (RPage* page = currentPage(); page && page->GetPageData()) {
        RPageData& data = *page->GetPageData();
        data.StoreCanvas(0);
        // Comes after StoreCanvas, so the flag ends as it was before the erase whatever storing
        // did to it.
        page->SetModified(mPageWasModified);
        // A page that was new stays new: nothing of the child's was lost.
        if (mMarkPristine || mPageWasPristine) {
            data.MarkModified(0);
            data.SetFresh(1);
        }
        data.SetErased(1);
    }
    // Each call from here mirrors one in Begin; a message added there needs its counterpart here.
    enableUndo(true);
    if (RToolServices* s = services(); s && s->HasCurrentModule()) {
        s->RestartModuleHotSpots();
        s->SetCurrentPanelEnabled(1);
        s->TellModule(kMsgEraserEnded);
    }
    tellApplication(kMsgInteractionEnded);
    tellApplication(kMsgResumeAutoHelp);
    logState("ended");
}

void REraser::logState(const char* what) const {
    const char* name = RTool::ToolName(uint32_t(mToolId));
    plat::logf(plat::LogLevel::Info, "eraser: %s %s", name ? name : "", what);
}

// Leaves the current port as it found it, so it may be called in the middle of other drawing.
void REraser::FillCanvasWhite() {
    const uint16_t port = ToolCanvasPort();
    if (port && dcLockPort(port) == 0) {
        const int32_t previous = dcSetPort(port);
        dcFillRect(mEraseRect, dcColorFromRGB(kBackground, kBackground, kBackground, 0), 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        dcUnlockPort(port);
    }
    // The fill goes to the canvas port, so the stage has to be told to redraw that area.
    vdInvalidateRect(mEraseRect);
}

} // namespace Pictorion
