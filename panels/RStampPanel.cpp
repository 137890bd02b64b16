/*
 * Runs the stamp panel: lists the stamp libraries, opens one at a time, shows its pictures in the
 * scroller and hands the chosen one to the stamp tool. Open builds the list, the popup and the
 * tool, and RestoreSettings then chooses the saved library, which loads its stamps. One index runs
 * through everything: position i in mStamps is item i of the strip and the picture with id
 * kFirstStampId + i in the archives. Edited stamps go to a separate user copy, whose pictures take
 * precedence over the library's at the next load. Changes of library, size or editor arrive as
 * messages in ListenToMessage, while the mouse handlers keep the stamp cursor up to date.
 */
#include "panels/RStampPanel.h"

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/stampeditor/RStampEditor.h"
#include "paintzone/stampeditor/StampEditorHost.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/file/RIterator.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/global/globals.h"
#include "framework/global/NeighbourServices.h"
#include "framework/graphics/dcText.h"
#include "framework/text/RParamText.h"
#include "framework/memory/memory.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/popups/RTextPopup.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "painting/manager/RToolMgr.h"
#include "painting/stamps/RSimpleBitmap.h"
#include "painting/tools/ToolServices.h"
#include "framework/events/wkxEventLoop.h"
#include "vdriver/packedPoint.h"
#include "platform/core/Log.h"
#include "platform/core/Collate.h"
#include "platform/core/PropertyList.h"
#include "platform/fs/BundlePaths.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "documents/undo/UndoManager.h"
#include "interface/pickers/PaintColour.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Pictorion {

namespace {

constexpr uint32_t kStampType = fourCC("tBMP");
// Upper limit on the ids tried in one library; loadStamps ends sooner at the first missing id.
constexpr int16_t kMostStamps = 500;
// Library positions 0 to 49 keep their last chosen stamp. Position 50 and later get the scratch
// value of rememberedStamp and so open on stamp 0.
constexpr size_t kRememberedLibraries = 50;

bool isSeparator(const std::string& name) {
    return name.size() == 1 && name[0] == '-';
}

// The categories: library base names to the names shown, from the
// bundle's "StampsCategories.plist"; empty when it is missing or unreadable.
std::vector<std::pair<std::string, std::string>> readCategories() {
    std::vector<std::pair<std::string, std::string>> out;
    const auto resources = plat::mainBundleResourcesPath();
    if (!resources) return out;
    const plat::PropertyListRead read =
        plat::readPropertyListFile(std::filesystem::path(*resources) / RStampPanel::kCategoriesFile);
    if (!read.value) return out;
    const plat::Dictionary* d = read.value->asDictionary();
    if (!d) return out;
    for (const auto& [key, value] : *d) {
        // Entries that are not strings, or are empty, are dropped, so an empty result from
        // lookUpCategory means that the library has no category.
        const plat::StringRef* s = value ? value->asString() : nullptr;
        if (s && *s && !(*s)->utf8().empty()) out.emplace_back(key, (*s)->utf8());
    }
    return out;
}

std::string lookUpCategory(const std::string& name) {
    // The list is read on the first call and kept for the life of the program; a later change to
    // the file is not seen.
    static const auto categories = readCategories();
    for (const auto& [key, value] : categories)
        if (key == name) return value;
    return {};
}

// Cuts at the first dot, not the last: "a.b.dlb" gives "a". A name without a dot comes back whole,
// because substr accepts npos as a length.
std::string baseName(const std::string& file) {
    return file.substr(0, file.find('.'));
}

// The picture of a 'tBMP' of the archive as a plain record in a new
// handle; none when it is missing or cannot be decoded.
memObject* loadStamp(resArchive archive, int16_t id) {
    if (!archive) return nullptr;
    resObject r = resFind(kStampType, uint16_t(id), archive);
    if (!resIsValid(r)) return nullptr;
    memObject* loaded = resLoad(r, false);
    if (!loaded || loaded == resBadData) return nullptr;
    const uint32_t size = uint32_t(memGetHandleSize(loaded));
    // The decoding works on a private copy, so the archive's own data can be released at once and
    // the result outlives the archive. The caller owns the returned handle and must free it.
    memObject* copy = memAllocHandle(size);
    if (copy) {
        std::memcpy(memLockHandle(copy), memLockHandle(loaded), size);
        memUnlockHandle(loaded);
        memUnlockHandle(copy);
    }
    resReleaseData(r, false);
    // bmDecompress works on the copy through its handle; a failure frees the copy here, so the
    // caller gets either a usable picture or null.
    if (copy && bmDecompress(copy) != 0) {
        memFreeHandle(copy);
        return nullptr;
    }
    return copy;
}

bool hasStamp(resArchive archive, int16_t id) {
    return archive && resIsValid(resFind(kStampType, uint16_t(id), archive));
}

// The name plate's picture, then the open library's name on it.
void drawNamePlate(vObject* sprite) {
    voDrawImages(sprite);
    // The user data is the panel that Open set on this button. The checks below cover a popup that
    // does not exist and a current item outside the list, in which case just the plate's picture
    // is drawn.
    auto* panel = static_cast<RStampPanel*>(LinkSprite(sprite).userData);
    if (!panel || !panel->LibraryPopup()) return;
    const int16_t current = panel->LibraryPopup()->GetCurrentItem();
    const auto& items = panel->LibraryPopup()->Items();
    if (current < 0 || size_t(current) >= items.size()) return;
    const dcRect b = sprite->bounds;
    // The text area of the plate: left of its arrow, above its underside.
    const dcRect text{int16_t(b.left + 8), int16_t(b.top + 2), int16_t(b.right - 18),
                      int16_t(b.bottom - 5)};
    dcDrawText(text, dcAlignCenter | dcAlignMiddle, items[size_t(current)].c_str(), -1, 1);
}

// The program around the stamp editor: an undo manager of its own while it
// is open, the main window's menus modal, the program's colour kept aside.
class PanelEditorHost : public RStampEditorLiveHost {
  public:
    // The program's undo stack takes the editor's manager, so that Edit ▸
    // Undo and Ctrl+Z reach the editor's steps; without the program (a
    // test) the editor keeps one of its own.
    UndoManager* PushUndoManager() override {
        // mShared records which kind of manager was handed out, so that PopUndoManager takes one
        // off the program's stack only if one was pushed there.
        if (UndoManager* shared = Pictorion::PushUndoManager()) {
            mShared = true;
            return shared;
        }
        mUndo = std::make_unique<UndoManager>(nullptr, 0, 0, false);
        return mUndo.get();
    }
    void PopUndoManager() override {
        if (mShared) Pictorion::PopUndoManager();
        mShared = false;
        mUndo.reset();
    }
    void SetModalMenus() override {
        if (RPaintZoneServices* s = GetPaintZoneServices()) s->SetModalMenus(true);
    }
    void RestoreEaselMenus() override {
        if (RPaintZoneServices* s = GetPaintZoneServices()) s->SetModalMenus(false);
    }
    dcColor GetProgramColour() override { return GetCurrentColour(); }
    // Deliberately empty: a colour picked in the editor does not change the program's current
    // colour.
    void SetProgramColour(dcColor) override {}

  private:
    std::unique_ptr<UndoManager> mUndo;
    bool mShared = false;
};

// A "FileStrings" text about the library file, with OK only.
void tellAboutLibrary(const char* key, const std::string& file) {
    // Both text parameters carry the same file name and are named locals, so they live until the
    // alert has returned.
    RParamText library("library-file", file.c_str());
    RParamText same("file", file.c_str());
    tString text;
    GetLocalizedString(text, "FileStrings", key);
    constexpr int16_t kAlertKindOK = 4, kAlertMovable = 1, kAlertDefaultButton = 1;
    VDriverRunAlert(text, kAlertKindOK, 0, nullptr, kAlertMovable, kAlertDefaultButton);
}

} // namespace

// Orders the libraries by the name shown, ignoring case, with the separators ("-") after all of
// them. The sort is stable, so entries that compare equal keep the order in which they were found.
void SortStampLibraries(std::vector<StampLibraryEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const StampLibraryEntry& a, const StampLibraryEntry& b) {
                         const bool sa = isSeparator(a.DisplayName());
                         const bool sb = isSeparator(b.DisplayName());
                         // When just one of the two is a separator, a comes first exactly if b is
                         // the separator.
                         if (sa != sb) return sb;
                         // Two separators count as equal. A comparison must not say that each
                         // comes before the other, or the sort's behaviour is undefined.
                         if (sa) return false;
                         return plat::compareLocalizedCaseless(a.DisplayName(), b.DisplayName()) < 0;
                     });
}

RStampPanel::RStampPanel(IEaselView* easel, RLibraryMgr* libraries)
    : RScrollToolPanel(easel), mLibraryMgr(libraries) {
    mItemHelpId = 83;
}

RStampPanel::~RStampPanel() {
    // The settings are saved first, while the panel is still whole. The editor goes before the
    // stamps because it was given one of their handles, and mStampTool is cleared before
    // DisposeTool destroys the tool it points to.
    SaveSettings();
    DestroyButtons(mSizeButtonArray);
    mStampEditor.reset();
    mStampTool = nullptr;
    DisposeTool();
    mLibraryPopup.reset();
    DestroyButtons(mLibraryButtons);
    closeLibraryFiles();
    releaseStamps();
    // releaseStamps has skipped these handles, so each is freed here and not there.
    for (memObject* h : mStampBitmaps) memFreeHandle(h);
    if (mOwnArt) vdAnimUnload(kAnimation);
}

int16_t RStampPanel::Open() {
    RToolPanel::Open();
    mArt.Load(true);
    // mOwnArt notes that this panel loaded the animation, so the destructor unloads it only then
    // and a second Open does not load it again.
    if (!mOwnArt) mOwnArt = vdAnimLoad(kAnimation, kImageCount, 0, false, -1) >= 0;
    ShowCard(kSixCellCard);
    OpenScroller(kSixCellLayout, -1);
    LoadButtonsInto(kLibraryButtons, &mLibraryButtons, nullptr);
    // Button 1 is the previous arrow and button 2 the next one. Their disabled pictures are taken
    // off and kept aside; UpdateLibraryArrows puts them back only while the arrow is at its end of
    // the list.
    for (size_t i : {size_t(1), size_t(2)}) {
        if (i >= mLibraryButtons.size() || !mLibraryButtons[i]) continue;
        int16_t& kept = i == 1 ? mPrevArrowDisabledImage : mNextArrowDisabledImage;
        kept = mLibraryButtons[i]->GetBitmapID(RButton::kSpent);
        mLibraryButtons[i]->SetBitmapID(RButton::kSpent, 0);
    }
    LoadButtonsInto(kSizeButtons, &mSizeButtonArray, nullptr);
    Register(kInputMouseMoved | kInputMouseButtons | kInputActivate);
    // The folder must be known before RestoreSettings opens a library, since openLibrary looks
    // there for the user copy.
    computeUserFolder();
    const int16_t none = BuildLibraryList();
    if (none == 0) {
        mLibraryPopup = std::make_unique<RTextPopup>(this);
        // The popup's items are in the order of mLibraryList, so one index serves both; the list
        // must not be sorted again without rebuilding the popup.
        std::vector<tString> names;
        for (const auto& e : mLibraryList) names.emplace_back(e.DisplayName().c_str(), e.DisplayName().size());
        mLibraryPopup->Init(0, names);
        mLibraryPopup->SetChoiceMessage(kChooseLibrary);
        if (!mLibraryButtons.empty() && mLibraryButtons[0]) {
            mLibraryPopup->SetBounds(mLibraryButtons[0]->Rect());
            mLibraryButtons[0]->SetDrawCallbacks(nullptr, drawNamePlate, nullptr, false);
            mLibraryButtons[0]->SetUserData(this, false);
        }
        // The message is handed over directly, not queued: the tool has to exist before
        // RestoreSettings chooses a library and a stamp, because selectStamp does nothing without
        // a tool.
        RMessage make(kMakeTool, nullptr, 0);
        ListenToMessage(make, 0);
        RestoreSettings();
    }
    return none;
}

// Returns 0 when at least one library was found and 1 otherwise; Open then makes neither popup nor
// tool and passes the 1 on.
int16_t RStampPanel::BuildLibraryList() {
    if (!mLibraryMgr) return 1;
    mLibraryList.clear();
    RIterator it;
    char name[kLibNameBytes];
    int32_t location = 0;
    while (mLibraryMgr->GetNextLibraryFile(it, kContentStamp, name, &location, false)) {
        // The child's own folder holds the copies of edited stamps.
        if (location == kLibUser) continue;
        StampLibraryEntry e;
        e.name = baseName(name);
        if (e.name.empty() || e.name == baseName(kLibSeparatorName)) continue;
        e.localizedName = lookUpCategory(e.name);
        mLibraryList.push_back(std::move(e));
    }
    SortStampLibraries(mLibraryList);
    return mLibraryList.empty() ? 1 : 0;
}

const std::string& RStampPanel::CurrentLibraryName() const {
    static const std::string none;
    // A negative index becomes a huge size_t and fails the same test as one past the end. The
    // static empty string keeps the returned reference valid in that case.
    const size_t i = size_t(mSaveData.libraryIndex);
    return i < mLibraryList.size() ? mLibraryList[i].DisplayName() : none;
}

int16_t& RStampPanel::rememberedStamp(int16_t library) {
    // Positions past the record keep no stamp: they read and write a
    // scratch value that is reset each time.
    if (library >= 0 && size_t(library) < kRememberedLibraries)
        return mSaveData.stampIndex[library];
    mNoStamp = 0;
    return mNoStamp;
}

void RStampPanel::UpdateLibraryArrows(int16_t index) {
    // With three libraries last is 2: index 0 disables the previous arrow and index 2 the next
    // one. With a single library both are disabled.
    const int16_t last = int16_t(mLibraryList.size()) - 1;
    for (size_t i : {size_t(1), size_t(2)}) {
        if (i >= mLibraryButtons.size() || !mLibraryButtons[i]) continue;
        RButton& b = *mLibraryButtons[i];
        const bool atEnd = i == 1 ? index <= 0 : index >= last;
        if (atEnd) {
            // The disabled picture is put back before the button is told to enter the spent state
            // that uses it.
            b.SetBitmapID(RButton::kSpent, i == 1 ? mPrevArrowDisabledImage : mNextArrowDisabledImage);
            b.OnHotSpotEvent(RButton::kEventSpend, 1);
            b.SetHotSpotActive(false);
        } else {
            b.SetBitmapID(RButton::kSpent, 0);
            // Only a spent arrow needs waking; one that is already usable is left in its state.
            if (b.State() == RButton::kSpent) {
                b.SetHotSpotActive(true);
                b.OnHotSpotEvent(RButton::kEventReset, 1);
            }
        }
    }
}

void RStampPanel::ChooseLibrary(int16_t index) {
    if (index < 0 || size_t(index) >= mLibraryList.size()) return;
    // The cursor and the selection are dropped first because openLibrary frees the stamps they
    // were made from.
    if (mStampTool) mStampTool->RemoveCursor();
    mSelectedStamp = -1;
    mSaveData.libraryIndex = index;
    UpdateLibraryArrows(index);
    const std::string& name = mLibraryList[size_t(index)].name;
    fileSpec path;
    int16_t isUser = 0;
    // A library that is not found gives an empty path. openLibrary then still closes the old
    // library and clears its stamps, so the strip cannot show pictures of the wrong library.
    if (!mLibraryMgr || mLibraryMgr->FindLibraryFile(kContentStamp, name.c_str(), &path, &isUser) != 0)
        path = fileSpec();
    openLibrary(path.isValid() ? path.path() : "");
    if (!mLibraryArchive) {
        // The library stays closed: its strip is empty, and the child goes
        // on with the others.
        plat::logf(plat::LogLevel::Warning, "stamp panel: library %s cannot be opened",
                   name.c_str());
        tellAboutLibrary("CantFindLibrary", name);
    }
    FillScroller();
    makeScroller(kSixCellLayout);
    if (mLibraryPopup) mLibraryPopup->SetCurrentItem(index);
    if (!mLibraryButtons.empty() && mLibraryButtons[0]) mLibraryButtons[0]->Draw();
    plat::logf(plat::LogLevel::Info, "stamp panel: library %s (%zu stamps)",
               CurrentLibraryName().c_str(), mStamps.size());
    // This is a reference into the saved data, so the correction below is stored as well. If stamp
    // 12 was remembered and the library now has 10 stamps, both the selection and the record
    // become 0.
    int16_t& remembered = rememberedStamp(index);
    if (remembered < 0 || size_t(remembered) >= mStamps.size()) remembered = 0;
    SelectItem(remembered);
}

// Clearing both pointers makes a second call harmless, as when openLibrary is followed by the
// destructor.
void RStampPanel::closeLibraryFiles() {
    if (mUserCopyArchive) resCloseArchive(mUserCopyArchive, false, true);
    if (mLibraryArchive) resCloseArchive(mLibraryArchive, false, true);
    mUserCopyArchive = nullptr;
    mLibraryArchive = nullptr;
}

// The file name of the user copy: the category's name with ".dlb" when the library has a category,
// otherwise the library's own file name. It depends on mLibraryFileName, which must be set before.
std::string RStampPanel::UserCopyName() const {
    const std::string category = mLibraryMgr && !mLibraryList.empty()
                                     ? lookUpCategory(baseName(mLibraryFileName))
                                     : std::string();
    return category.empty() ? mLibraryFileName : category + ".dlb";
}

void RStampPanel::computeUserFolder() {
    if (!mLibraryMgr) return;
    const fileSpec folder = mLibraryMgr->UserFolder(kContentStamp);
    mUserFolderPath = folder.isValid() ? folder.path() : "";
}

// Opens a library by its path, without the list or the popup. It makes the tool if there is none
// and works without a scroller, in which case the first stamp is chosen through HandleChoice
// directly.
void RStampPanel::OpenLibraryFile(const std::string& path, const std::string& userFolder) {
    mUserFolderPath = userFolder;
    mSelectedStamp = -1;
    openLibrary(path);
    FillScroller();
    if (IsOpened()) makeScroller(kSixCellLayout);
    if (!mStampTool) {
        RMessage make(kMakeTool, nullptr, 0);
        ListenToMessage(make, 0);
    }
    if (mScroller)
        SelectItem(0);
    else
        HandleChoice(0);
}

void RStampPanel::openLibrary(const std::string& path) {
    closeLibraryFiles();
    releaseStamps();
    if (path.empty()) return;
    // Set before the user copy is looked for, because UserCopyName derives that name from it.
    mLibraryFileName = std::filesystem::path(path).filename().string();
    if (!mUserFolderPath.empty()) {
        const std::filesystem::path copy = std::filesystem::path(mUserFolderPath) / UserCopyName();
        std::error_code ec;
        // A missing or unopenable copy leaves mUserCopyArchive null. The library's own stamps are
        // then used, and openUserCopyForWriting makes a copy when one is needed.
        if (std::filesystem::exists(copy, ec)) {
            const fileSpec spec(copy.c_str(), fileEncodingPOSIX);
            mUserCopyArchive = resOpenArchive(&spec, false);
        }
    }
    const fileSpec spec(path.c_str(), fileEncodingPOSIX);
    mLibraryArchive = resOpenArchive(&spec, true);
    if (mLibraryArchive) loadStamps();
}

void RStampPanel::loadStamps() {
    for (int16_t id = kFirstStampId; id < kFirstStampId + kMostStamps; ++id) {
        // The library alone decides which stamps exist: the ids must run without a gap, and the
        // first missing one ends the list.
        if (!hasStamp(mLibraryArchive, id)) break;
        memObject* stamp = nullptr;
        // An edited stamp in the user copy wins; if it cannot be decoded, the library's picture is
        // used instead.
        if (hasStamp(mUserCopyArchive, id)) stamp = loadStamp(mUserCopyArchive, id);
        if (!stamp) stamp = loadStamp(mLibraryArchive, id);
        // Loading stops here rather than skipping the stamp. Skipping would shift the later
        // positions, and StoreEditedStamp would then write under the wrong id.
        if (!stamp) break;
        // Handles stay locked while they are in mStamps; releaseStamps unlocks them before
        // freeing.
        memLockHandle(stamp);
        mStamps.push_back(stamp);
    }
}

void RStampPanel::releaseStamps() {
    for (memObject* h : mStamps) {
        if (std::find(mStampBitmaps.begin(), mStampBitmaps.end(), h) != mStampBitmaps.end())
            continue; // the editor's, freed with the panel
        memUnlockHandle(h);
        memFreeHandle(h);
    }
    mStamps.clear();
}

// Rebuilds the small pictures from mStamps, one for each stamp in the same order. It must run
// after any change to mStamps, before the scroller is made again.
void RStampPanel::FillScroller() {
    for (void* picture : mPictures)
        if (picture) DisposeBitmapData(picture);
    mPictures.clear();
    for (memObject* h : mStamps)
        mPictures.push_back(RStandInToolPanel::ShrunkPicture(memLockHandle(h), kCellSide));
    for (memObject* h : mStamps) memUnlockHandle(h);
}

// Gives the tool the stamp's picture and builds the cursor from it. An index of -1 or one out of
// range does nothing, so callers can pass mSelectedStamp unchecked; they also call this just to
// rebuild the cursor.
void RStampPanel::selectStamp(int16_t index) {
    if (!mStampTool || index < 0 || size_t(index) >= mStamps.size()) return;
    mStampTool->SetBitmap(memLockHandle(mStamps[size_t(index)]));
    memUnlockHandle(mStamps[size_t(index)]);
    mStampTool->BuildCursor(kStampCursor);
    mSelectedStamp = index;
}

void RStampPanel::HandleChoice(int16_t n) {
    if (n < 0 || size_t(n) >= mStamps.size()) return;
    if (mStampTool) mStampTool->RemoveCursor();
    // Remembered per library, so coming back to this library selects the same stamp.
    rememberedStamp(mSaveData.libraryIndex) = n;
    selectStamp(n);
    plat::logf(plat::LogLevel::Info, "stamp panel: stamp %d", int(n));
}

// Sizes are 1 to 3 in messages and tool options but 0 to 2 in the saved data and the tool: size 3
// is saved as 2 and broadcast as 3.0.
void RStampPanel::ChooseSize(int16_t n) {
    if (n < 1 || n > 3) return;
    mSaveData.sizeIndex = int16_t(n - 1);
    mToolOptions.sizeSelector = float(n);
    Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
    if (mStampTool) mStampTool->ChooseSize(mSaveData.sizeIndex);
    // Choosing the same stamp again rebuilds the cursor after the change of size.
    selectStamp(mSelectedStamp);
    plat::logf(plat::LogLevel::Info, "stamp panel: size %d", int(n));
}

int16_t RStampPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    tStampPanelSaveData loaded{};
    // The saved record replaces the current one only if it could be read. The checks below then
    // bring its values into range, as the list of libraries may have become shorter since.
    if (LoadPanelChoices(kSection, loaded)) mSaveData = loaded;
    if (mSaveData.libraryIndex < 0) mSaveData = {};
    if (mSaveData.sizeIndex < 0 || mSaveData.sizeIndex > 2) mSaveData.sizeIndex = 0;
    if (mLibraryPopup) {
        if (size_t(mSaveData.libraryIndex) >= mLibraryList.size()) mSaveData.libraryIndex = 0;
        mLibraryPopup->SetCurrentItem(mSaveData.libraryIndex);
        ChooseLibrary(mSaveData.libraryIndex);
    }
    // Posted as a size from 1 to 3, while the button below is pressed by its position from 0: a
    // saved 2 posts 3 and presses button 2.
    PostToListener(this, kSizeMessage, nullptr, int16_t(mSaveData.sizeIndex + 1));
    PressPanelButton(mSizeButtonArray, size_t(mSaveData.sizeIndex));
    return 0;
}

int16_t RStampPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    SavePanelChoices(kSection, mSaveData);
    return 0;
}

// ---- the stamp editor ---------------------------------------------------------------------

int16_t RStampPanel::EditStamp(int16_t mode) {
    if (mSelectedStamp < 0 || size_t(mSelectedStamp) >= mStamps.size()) return 1;
    if (!mStampEditor) {
        // Told once for each opening; CloseEditor sends the matching 5585, also when Open fails.
        PaintZoneTellApplication(5584);
        if (mStampTool) mStampTool->RemoveCursor();
        if (!mEditorHost) mEditorHost = std::make_unique<PanelEditorHost>();
        mStampEditor = std::make_unique<RStampEditor>(this, mEditorHost.get());
        if (mStampEditor->Open() != 0) {
            CloseEditor();
            return 1;
        }
    }
    mStampEditor->SetStamp(mStamps[size_t(mSelectedStamp)], mode == 1);
    plat::logf(plat::LogLevel::Info, "stamp panel: editing stamp %d", int(mSelectedStamp));
    return 0;
}

void RStampPanel::CloseEditor() {
    mStampEditor.reset();
    PaintZoneTellApplication(5585);
    // EditStamp took the cursor away, so it is built again here, from the edited picture if one
    // was stored.
    selectStamp(mSelectedStamp);
}

// Reads the picture from the library itself, past any edited version in the user copy. Each call
// makes a new handle that the caller owns; the result is null without a selection or an open
// library.
memObject* RStampPanel::GetOriginalStampBitmap() {
    if (mSelectedStamp < 0) return nullptr;
    return loadStamp(mLibraryArchive, int16_t(kFirstStampId + mSelectedStamp));
}

// Makes sure that mUserCopyArchive is open, creating folder and file when needed. Returns 0 or an
// error code, and mUserCopyArchive is set only on success.
int32_t RStampPanel::openUserCopyForWriting() {
    if (mUserCopyArchive) return 0;
    if (mUserFolderPath.empty()) computeUserFolder();
    if (mUserFolderPath.empty()) return 10300;
    std::error_code ec;
    std::filesystem::create_directories(mUserFolderPath, ec);
    const std::filesystem::path copy = std::filesystem::path(mUserFolderPath) / UserCopyName();
    const fileSpec spec(copy.c_str(), fileEncodingPOSIX);
    int32_t err = resCreateArchive(&spec);
    if (err == 10302) {
        // A copy that is there but did not open (damaged, or another
        // library's of the same name) is kept aside, never deleted.
        std::filesystem::path aside;
        for (int n = 1; n < 1000; ++n) {
            aside = copy;
            // The suffix is added to the whole name: "Animals.dlb" becomes "Animals.dlb.damaged",
            // and if that is taken, "Animals.dlb.2.damaged".
            aside += n == 1 ? ".damaged" : "." + std::to_string(n) + ".damaged";
            if (!std::filesystem::exists(aside, ec)) break;
        }
        std::filesystem::rename(copy, aside, ec);
        if (ec) return 10302;
        plat::logf(plat::LogLevel::Warning, "stamp panel: %s kept aside as %s", copy.c_str(),
                   aside.filename().c_str());
        err = resCreateArchive(&spec);
    }
    if (err != 0) return err;
    mUserCopyArchive = resOpenArchive(&spec, false);
    return mUserCopyArchive ? 0 : resGetError();
}

// Puts the edited picture into the strip, then writes it to the user copy. With store set, the
// panel takes over the bitmap handle. A failed write leaves the new picture in use until the
// library is closed.
void RStampPanel::StoreEditedStamp(bool store, memObject* bitmap) {
    if (!store) return;
    if (mSelectedStamp < 0 || size_t(mSelectedStamp) >= mStamps.size()) {
        if (bitmap) memFreeHandle(bitmap);
        return;
    }
    if (bitmap) {
        memLockHandle(bitmap);
        // Kept until the panel goes, even after another edit or a change of library; releaseStamps
        // leaves the handles in this list alone.
        mStampBitmaps.push_back(bitmap);
        memObject*& slot = mStamps[size_t(mSelectedStamp)];
        // Only a handle made by loadStamps is freed here. An earlier edited bitmap is in
        // mStampBitmaps and is freed by the destructor.
        if (std::find(mStampBitmaps.begin(), mStampBitmaps.end(), slot) == mStampBitmaps.end()) {
            memUnlockHandle(slot);
            memFreeHandle(slot);
        }
        slot = bitmap;
        FillScroller();
        if (mScroller) {
            // Making the scroller again loses its position, so the strip is scrolled back to the
            // edited stamp and marks it.
            const int16_t keep = mSelectedStamp;
            makeScroller(kSixCellLayout);
            mScroller->ScrollToItem(keep);
            mScroller->SelectItem(keep, false);
        }
    }
    int32_t err = openUserCopyForWriting();
    if (err == 0) {
        // resAdd takes no archive, so the user copy is made the current one for the writing and
        // the previous one is restored afterwards.
        const resArchive previous = resUseArchive(mUserCopyArchive);
        // 1 means the stamp differs and is written; 0 means it does not, so an older edited
        // version is only removed and the library's own picture appears at the next load. Without
        // an editor the stamp counts as changed.
        mEditResult = mStampEditor ? (mStampEditor->IsChanged() ? 1 : 0) : 1;
        const uint16_t id = uint16_t(kFirstStampId + mSelectedStamp);
        bool removed = false;
        resObject old = resFind(kStampType, id, mUserCopyArchive);
        // The old version is removed before the new one is added, so that the id does not occur
        // twice.
        if (resIsValid(old)) removed = resRemove(old) == 0;
        if (mEditResult == 1) {
            memObject* h = mStamps[size_t(mSelectedStamp)];
            const uint32_t size = uint32_t(memGetHandleSize(h));
            resObject added = resAdd(kStampType, id, "");
            if (!resIsValid(added)) err = resGetError() ? resGetError() : 10300;
            if (err == 0) err = resWriteData(added, memLockHandle(h), size, 0);
            memUnlockHandle(h);
            if (err == 0) resMarkChanged(added, true);
        }
        // An unchanged stamp that had no stored version leaves the file untouched.
        if (err == 0 && (mEditResult == 1 || removed)) err = resUpdateArchive(mUserCopyArchive);
        resUseArchive(previous);
    }
    if (err == 0) {
        plat::logf(plat::LogLevel::Info, "stamp panel: stamp %d stored in %s", int(mSelectedStamp),
                   UserCopyName().c_str());
        return;
    }
    // A full disk is only logged; other errors also show the alert at the end.
    if (err == 10313) {
        plat::logf(plat::LogLevel::Warning, "stamp panel: the disk is full, %s not saved",
                   mLibraryFileName.c_str());
        return;
    }
    plat::logf(plat::LogLevel::Warning, "stamp panel: %s not saved (%d)", mLibraryFileName.c_str(),
               int(err));
    tellAboutLibrary("CantSaveLibraryChanges_Locked", mLibraryFileName);
}

int16_t RStampPanel::MouseMoved(int16_t, int32_t point) {
    if (!mStampTool) return 0;
    if (RToolServices* services = GetToolServices(); services && services->CanvasPlacesObject())
        return 0;
    const dcRect& canvas = CanvasRect();
    const int16_t x = PackedX(point), y = PackedY(point);
    // The right and bottom edges are outside: on a canvas from 0 to 640, x = 639 is inside and 640
    // is not.
    const bool inside = x >= canvas.left && x < canvas.right && y >= canvas.top && y < canvas.bottom;
    if (!inside) {
        mOutsideCanvas = true;
        return 0;
    }
    if (mOutsideCanvas) {
        mOutsideCanvas = false;
        // Counting starts again at each entry, so the move that enters the canvas is number 1.
        sMovesInside = 0;
    }
    ++sMovesInside;
    constexpr int kMovesBeforeRebuild = 9;
    // The test is for equality, so the cursor is rebuilt at most once per entry, on the ninth
    // move. If a stroke is running or a button is down at that move, the rebuild is skipped until
    // the pointer leaves and comes back.
    if (sMovesInside == kMovesBeforeRebuild && mSelectedStamp >= 0 && !mStampTool->InStroke() &&
        !wkxIsButtonDown()) {
        selectStamp(mSelectedStamp);
        ++mCursorRebuilds;
    }
    return 0;
}

int16_t RStampPanel::MouseDown(int16_t, int32_t point, int16_t, int32_t) {
    if (!mStampTool) return 0;
    const dcRect& canvas = CanvasRect();
    const int16_t x = PackedX(point), y = PackedY(point);
    if (x < canvas.left || x >= canvas.right || y < canvas.top || y >= canvas.bottom) {
        mStampTool->RemoveCursor();
        return 0;
    }
    // A press on the canvas brings back a cursor that an earlier press outside removed, but not in
    // the middle of a stroke.
    if (mSelectedStamp >= 0 && !mStampTool->InStroke()) {
        selectStamp(mSelectedStamp);
        Broadcast(kHotSpotOn, nullptr, kStampCursor);
    }
    return 0;
}

void RStampPanel::Activate(int16_t active) {
    if (!mStampTool) return;
    if (!active)
        mStampTool->RemoveCursor();
    else if (mSelectedStamp >= 0 && !mStampEditor)
        selectStamp(mSelectedStamp);
}

void RStampPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    switch (id) {
    case kModalChanged:
        // Non-null data means that something modal has begun, null that it has ended. The case
        // breaks rather than returns, so the base class gets the message too.
        if (mStampTool) {
            if (message.data) {
                mStampTool->RemoveCursor();
                Broadcast(kHotSpotOff, nullptr);
            } else {
                mStampTool->BuildCursor(kStampCursor);
                Broadcast(kHotSpotOn, nullptr, kStampCursor);
            }
        }
        break;
    case kMsgStampEditorDone:
        CloseEditor();
        Broadcast(kHotSpotOn, nullptr, kStampCursor);
        return;
    case kMakeTool: {
        auto tool = std::make_unique<RStampSimpleBitmap>();
        // mStampTool is a plain pointer and mTool is the owner. It is set to the new tool before
        // DisposeTool destroys the old one, so it does not point at a dead object afterwards.
        mStampTool = tool.get();
        DisposeTool();
        mTool = std::move(tool);
        AnnounceTool();
        Broadcast(kHotSpotOn, nullptr, kStampCursor);
        return;
    }
    case kChooseLibrary:
        ChooseLibrary(int16_t(message.value));
        return;
    case kSizeMessage:
        ChooseSize(int16_t(message.value));
        return;
    case kEditNew:
        EditStamp(1);
        return;
    case kEdit:
        Broadcast(kHotSpotOff, nullptr);
        EditStamp(0);
        return;
    case kPopUp:
        if (mLibraryPopup) mLibraryPopup->Open();
        return;
    case kPrevious:
        // The bounds are checked here, so the arrow does nothing at the first library. The change
        // is posted and arrives later as kChooseLibrary, the same message that the popup sends.
        if (mLibraryPopup && mLibraryPopup->GetCurrentItem() > 0)
            PostToListener(this, kChooseLibrary, nullptr,
                           int16_t(mLibraryPopup->GetCurrentItem() - 1));
        return;
    case kNext:
        if (mLibraryPopup && mLibraryPopup->GetCurrentItem() < mLibraryPopup->ItemCount() - 1)
            PostToListener(this, kChooseLibrary, nullptr,
                           int16_t(mLibraryPopup->GetCurrentItem() + 1));
        return;
    default: break;
    }
    // Only a double click is handled here: it chooses the stamp and opens the editor on it. A
    // single click lacks the bit and goes on to the base class.
    if (mScroller && message.sender == mScroller.get() &&
        (id & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked &&
        (id & RScroller::kDoubleClickBit)) {
        HandleChoice(int16_t(message.value));
        Broadcast(kHotSpotOff, nullptr);
        EditStamp(0);
        return;
    }
    RScrollToolPanel::ListenToMessage(message, value);
}

} // namespace Pictorion
