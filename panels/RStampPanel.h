#pragma once
// The stamp panel: the stamp libraries (art libraries of content type
// 'tSTM') in a popup on a name plate with previous and next arrows, the
// stamps of the chosen library in the strip, three sizes, and the stamp
// tool that prints the chosen stamp. A double click on a stamp, or the
// edit buttons, open the stamp editor on it; an edited stamp goes into the
// child's own copy of the library, so the installed library is never
// written. The choices are kept per child ("StampPanel").

#include "panels/RToolPanel.h"
#include "panels/TrayPanelParts.h"
#include "paintzone/stampeditor/IStampPanel.h"
#include "archive/resArchive.h"

#include <memory>
#include <string>
#include <vector>

class memObject;

namespace Pictorion {

class RLibraryMgr;
class RStampEditor;
class RStampEditorLiveHost;
class RStampSimpleBitmap;
class RTextPopup;

// A library of the list: its file's base name and the name shown.
struct StampLibraryEntry {
    std::string name;
    std::string localizedName;
    const std::string& DisplayName() const { return localizedName.empty() ? name : localizedName; }
};

// Sorts the entries by their display names: "-" (in any case) after every
// other, the rest by the localized caseless comparison.
void SortStampLibraries(std::vector<StampLibraryEntry>& entries);

class RStampPanel : public RScrollToolPanel, public IStampPanel {
  public:
    struct tStampPanelSaveData {
        int16_t libraryIndex;
        int16_t sizeIndex;
        int16_t stampIndex[50];
    };
    static_assert(sizeof(tStampPanelSaveData) == 52 * sizeof(int16_t));
    static constexpr const char* kSection = "StampPanel";
    static constexpr int16_t kFirstStampId = 8000;
    static constexpr int16_t kLibraryButtons = 18700, kSizeButtons = 18202;
    static constexpr int16_t kAnimation = 18900, kImageCount = 17;
    static constexpr uint32_t kMakeTool = 8001, kChooseLibrary = 8002;
    static constexpr uint32_t kEditNew = 18700, kEdit = 18701, kPopUp = 18702,
                              kPrevious = 18703, kNext = 18704;
    static constexpr uint32_t kSizeMessage = 18200;
    static constexpr uint32_t kModalChanged = 6614;
    static constexpr uint32_t kHotSpotOn = 6619, kHotSpotOff = 6620;
    static constexpr int16_t kStampCursor = 25;
    static constexpr const char* kCategoriesFile = "StampsCategories.plist";

    RStampPanel(IEaselView* easel, RLibraryMgr* libraries);
    ~RStampPanel() override;

    // 0 with libraries; 1 (no tool, no popup) when there is none.
    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Stamp; }
    // Back on the canvas after leaving it, the ninth move rebuilds the
    // stamp's preview (not while a stamp is printed or the button is held).
    // Always 0: the move goes on to the others.
    int16_t MouseMoved(int16_t part, int32_t point) override;
    // A press off the canvas takes the stamp's preview away; one on it,
    // with a stamp chosen and none being printed, rebuilds the preview and
    // asks for the stamp cursor. Always 0: the press goes on to the tool.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    // The window left: the preview goes; back, with a stamp chosen and the
    // editor closed, it is rebuilt.
    void Activate(int16_t active) override;
    // The moves on the canvas since the pointer last came back to it,
    // shared by every stamp panel, and the previews the rule rebuilt.
    static int MovesInside() { return sMovesInside; }
    int CursorRebuilds() const { return mCursorRebuilds; }
    void FillScroller() override;
    void HandleChoice(int16_t n) override;

    // 0 when at least one library was found.
    int16_t BuildLibraryList();
    // The library of the list position: its stamps in the strip and its
    // last stamp chosen; nothing for a position outside the list.
    void ChooseLibrary(int16_t index);
    void ChooseSize(int16_t n);
    // Opens the editor on the chosen stamp (mode 1: as a new stamp); 1 when
    // no stamp is chosen or the editor does not open.
    int16_t EditStamp(int16_t mode);
    void CloseEditor();
    void UpdateLibraryArrows(int16_t index);

    // ---- what the stamp editor asks ----
    memObject* GetOriginalStampBitmap() override;
    void StoreEditedStamp(bool store, memObject* bitmap) override;
    CListener* GetStampEditorListener() override { return this; }

    const std::vector<StampLibraryEntry>& Libraries() const { return mLibraryList; }
    const tStampPanelSaveData& State() const { return mSaveData; }
    int16_t SelectedStamp() const { return mSelectedStamp; }
    RStampSimpleBitmap* StampTool() const { return mStampTool; }
    RStampEditor* Editor() const { return mStampEditor.get(); }
    RTextPopup* LibraryPopup() const { return mLibraryPopup.get(); }
    size_t StampCount() const { return mStamps.size(); }
    // The full-size picture of the strip's stamp n (a handle), none past
    // the strip.
    memObject* Stamp(size_t n) const { return n < mStamps.size() ? mStamps[n] : nullptr; }
    // The file name of the child's copy of the open library.
    std::string UserCopyName() const;
    const std::string& UserFolderPath() const { return mUserFolderPath; }
    const std::string& CurrentLibraryName() const;
    // The library file at the path opened as the chosen one, with the
    // child's copies in the folder given (the strip and the tool follow).
    void OpenLibraryFile(const std::string& path, const std::string& userFolder);

  private:
    void openLibrary(const std::string& path);
    void loadStamps();
    void closeLibraryFiles();
    void releaseStamps();
    void selectStamp(int16_t index);
    void computeUserFolder();
    int32_t openUserCopyForWriting();
    int16_t& rememberedStamp(int16_t library);

    tStampPanelSaveData mSaveData{};
    RButtonArray mLibraryButtons;
    RButtonArray mSizeButtonArray;
    std::unique_ptr<RTextPopup> mLibraryPopup;
    RLibraryMgr* mLibraryMgr;
    int16_t mEditResult = 0;
    RStampSimpleBitmap* mStampTool = nullptr;
    std::unique_ptr<RStampEditorLiveHost> mEditorHost;
    std::unique_ptr<RStampEditor> mStampEditor;
    // The full-size stamps in strip order (locked handles), and every
    // handle the editor gave, freed with the panel.
    std::vector<memObject*> mStamps;
    std::vector<memObject*> mStampBitmaps;
    int16_t mPrevArrowDisabledImage = 0, mNextArrowDisabledImage = 0;
    std::vector<StampLibraryEntry> mLibraryList;
    int16_t mSelectedStamp = -1;
    resArchive mLibraryArchive{};
    resArchive mUserCopyArchive{};
    std::string mLibraryFileName;
    std::string mUserFolderPath;
    int16_t mNoStamp = 0;
    bool mOutsideCanvas = true;
    int mCursorRebuilds = 0;
    static inline int sMovesInside = 0;
    RTrayPanelArt mArt;
    bool mOwnArt = false;
};

} // namespace Pictorion
