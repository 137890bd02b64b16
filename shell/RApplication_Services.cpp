// The application's services to the rest of the program: the conversion
// between layout and screen coordinates, the undo-manager stack, the
// current page, the help context, the texts, the sounds switch, the menus
// it turns on and off, the global settings and the reset at a log-in.

#include "shell/RApplication.h"
#include "shell/RAppSeams.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/prefs/RGlobalSave.h"
#include "documents/prefs/RUserFile.h"
#include "documents/undo/UndoManager.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/menus/wkxMenu.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "platform/toolbox/EventManager.h"
#include "vdriver/vdCore.h"

#include <cstring>

namespace Pictorion {

namespace {

// EnableMenu and DisableMenu both ignore this item; the play-sounds item is ignored by DisableMenu
// alone.
constexpr int16_t kReadAloudItem = 211;
constexpr int16_t kPlaySoundsItem = 220;

int16_t audioRevived = 0;

// x × scale + offset, rounded by adding 0.5 and truncating.
int16_t mapped(float v, float scale, float offset) {
    // The cast drops the fraction toward zero: 2.5 becomes 3, but -2.7 becomes -2. The result must
    // fit 16 bits.
    return int16_t(v * scale + offset + 0.5f);
}

// The vertical part goes in the high half and the horizontal in the low. The unsigned casts keep a
// negative h from spreading its sign upward: h = -1, v = 2 gives 0x0002FFFF.
int32_t pack(int16_t h, int16_t v) {
    return int32_t(uint32_t(uint16_t(v)) << 16 | uint16_t(h));
}

} // namespace

int16_t GetAudioRevived() {
    return audioRevived;
}

void SetAudioRevived(int16_t revived) {
    audioRevived = revived;
}

// The old directory is kept in the caller's variable, not in a stack here, so nested calls need
// one variable each. An invalid folder leaves the directory unchanged.
void PushCurrentDirectory(fileSpec& saved, const fileSpec& folder) {
    fileSetToCurrentDirectory(&saved);
    if (folder.isValid()) fileSetCurrentDirectory(folder);
}

void PopCurrentDirectory(fileSpec& saved) {
    if (saved.isValid()) fileSetCurrentDirectory(saved);
    saved = fileSpec();
}

// ---- coordinates ----

int32_t RApplication::CanvasToScreen(int32_t point) const {
    // The casts to int16_t bring the signs back: 0x0002FFFF is read as h = -1, v = 2.
    const float h = float(int16_t(point & 0xFFFF)), v = float(int16_t(uint32_t(point) >> 16));
    return pack(mapped(h, mTransform.screenPerLayoutX, mTransform.screenOffsetX),
                mapped(v, mTransform.screenPerLayoutY, mTransform.screenOffsetY));
}

// This uses its own factors and rounds again, so a round trip can be off. With 0.5 screen units
// per layout unit, 2 back and no offsets, layout 3 becomes screen 2 and returns as 4.
int32_t RApplication::ScreenToCanvas(int32_t point) const {
    const float h = float(int16_t(point & 0xFFFF)), v = float(int16_t(uint32_t(point) >> 16));
    return pack(mapped(h, mTransform.layoutPerScreenX, mTransform.layoutOffsetX),
                mapped(v, mTransform.layoutPerScreenY, mTransform.layoutOffsetY));
}

dcRect RApplication::ScreenToCanvasRect(const dcRect& r) const {
    // The corners are converted, not the size, so two rectangles that share an edge still share it
    // after rounding.
    const int32_t topLeft = ScreenToCanvas(pack(r.left, r.top));
    const int32_t bottomRight = ScreenToCanvas(pack(r.right, r.bottom));
    return {int16_t(topLeft & 0xFFFF), int16_t(uint32_t(topLeft) >> 16),
            int16_t(bottomRight & 0xFFFF), int16_t(uint32_t(bottomRight) >> 16)};
}

int32_t RApplication::GetMouseInCanvas() {
    const plat::Point m = plat::events().mouseLocation();
    return ScreenToCanvas(pack(int16_t(m.h), int16_t(m.v)));
}

dcRect RApplication::GetWindowRect() const {
    // Before the layout exists the answer is an empty rectangle, so callers need no check of their
    // own.
    return mLayout ? mLayout->GetDriverView().windowRect : dcRect{};
}

dcRect RApplication::GetDisplayRect() const {
    return mLayout ? mLayout->GetLargestRect() : dcRect{};
}

dcRect RApplication::GetLayoutRect() const {
    return {0, 0, int16_t(mMasterMode.width), int16_t(mMasterMode.height)};
}

// ---- the undo-manager stack ----

UndoManager* RApplication::PushUndoManager() {
    wkxMenu* menu = mMainWindow ? mMainWindow->menuBar() : nullptr;
    // The mode is read when the manager is made. The menu is null while there is no main window.
    const bool singleLevel = mAppState && mAppState->smallKidsMode != 0;
    mUndoStack.push_back(std::make_unique<UndoManager>(menu, UndoManager::kUndoItem,
                                                       UndoManager::kRedoItem, singleLevel));
    UndoManager* top = mUndoStack.back().get();
    // The screen gets a plain pointer; the stack owns the manager, and PopUndoManager destroys it.
    SendToCurrentModule(kMsgUndoManagerPushed, top, 0);
    return top;
}

RBitmapDragService* RApplication::GetBitmapDragService() {
    return AppSeams().bitmapDragService();
}

bool RApplication::GetUserNumber(const char* key, double* out) {
    const plat::ValueRef value = RUserFile().CopyUserValue(key);
    const std::optional<double> number = value ? value->asReal() : std::nullopt;
    // A missing value, one that is not a number and a null out all give false, and nothing is
    // written.
    if (!number || !out) return false;
    *out = *number;
    return true;
}

RSlideShowDocument* RApplication::GetCurrentDocument() {
    return CurrentSlideShowDocument();
}

UndoManager* RApplication::GetUndoManager() {
    // An empty stack gets its first manager here, so the result is not null. That first call also
    // sends the pushed message to the current screen.
    if (mUndoStack.empty()) return PushUndoManager();
    return mUndoStack.back().get();
}

void RApplication::PopUndoManager() {
    if (mUndoStack.empty()) return;
    {
        // The notice goes out while the manager still exists, so listeners can let go of it before
        // pop_back destroys it.
        RMessage going(UndoManager::kWillGoMessage, nullptr, 0);
        mUndoStack.back()->BroadcastMessage(going, 0);
    }
    mUndoStack.pop_back();
    // The Edit menu passes to the manager now on top or, when none is left, to the current page.
    if (!mUndoStack.empty())
        mUndoStack.back()->UpdateMenu();
    else if (mCurrentPage)
        mCurrentPage->UpdateEditMenu();
}

// ---- the current page ----

RPageRef RApplication::SetCurrentPage(RPageRef page) {
    // The old page is handed back, so it lives on for as long as the caller keeps the result.
    RPageRef previous = std::move(mCurrentPage);
    mCurrentPage = std::move(page);
    std::string name;
    if (mCurrentPage) {
        const fileSpec file = mCurrentPage->GetFile();
        char buffer[1024] = {};
        if (file.isValid() && file.getName(buffer, sizeof buffer) == 0) {
            name = buffer;
            const size_t dot = name.rfind('.');
            // Only the last extension is cut: "fish.v2.png" becomes "fish.v2". Without a page or a
            // valid file the name stays empty, and that is stored too.
            if (dot != std::string::npos) name.erase(dot);
        }
    }
    mPictureName.SetValue(name.c_str());
    return previous;
}

std::string RApplication::PictureName() const {
    return mPictureName.Value() ? mPictureName.Value()->utf8() : std::string();
}

// ---- texts ----

const tString& RApplication::GetDefaultABCText() {
    // The text is looked up on first use and then kept; an empty result is looked up again at the
    // next call.
    if (mDefaultABCText.isEmpty())
        GetLocalizedString(mDefaultABCText, "General", "DefaultABCString");
    return mDefaultABCText;
}

const tString& RApplication::GetDefaultProjectText() {
    if (mDefaultProjectText.isEmpty())
        GetLocalizedString(mDefaultProjectText, "General", "DefaultProjectString");
    return mDefaultProjectText;
}

const tString& RApplication::GetUsersGuideName() {
    if (mUsersGuideName.isEmpty())
        GetLocalizedString(mUsersGuideName, "General", "UsersGuidePDFName");
    return mUsersGuideName;
}

// ---- sounds ----

void RApplication::SyncSoundsEnabled() {
    // Without an application state the sounds stay as they were.
    if (mAppState) SetSoundsEnabled(mAppState->toolSounds != 0);
}

// ---- menus ----

void RApplication::DisableMenu(int16_t id) {
    if (id == kReadAloudItem || id == kPlaySoundsItem) return;
    if (wkxMenu* menu = mMainWindow ? mMainWindow->menuBar() : nullptr)
        menu->enableItem(wkxCommandByNumber(uint16_t(id)), false, true);
}

void RApplication::EnableMenu(int16_t id) {
    if (id == kReadAloudItem) return;
    if (wkxMenu* menu = mMainWindow ? mMainWindow->menuBar() : nullptr)
        menu->enableItem(wkxCommandByNumber(uint16_t(id)), true, true);
}

// ---- settings and the user ----

void RApplication::ResetUserState() {
    RAppSeams& seams = AppSeams();
    StopSpeech();
    auto state = std::make_unique<RAppState>();
    // The new record is registered before the assignment below destroys the old one, so the
    // registered pointer does not refer to a freed state. Moving the unique_ptr leaves the record
    // at the same address.
    SetModeRecord(state.get());
    mAppState = std::move(state);
    seams.computeDefaultFolders();
    seams.rebuildOpenRecent(seams.portfolioUserName(), IsPickerCurrent() ? 2 : 0);
    // The settings are loaded once the new state is in place; the small-kids rule comes last so
    // that the loaded value cannot override it.
    LoadGlobalSettings();
    // With a log-in the mode starts off for each user. Without one there is
    // no other way in: the preferences' small-kids mode is the only switch a
    // grown-up has before the program opens, so it is kept.
    if (!IsLoginless()) mAppState->smallKidsMode = 0;
}

} // namespace Pictorion
