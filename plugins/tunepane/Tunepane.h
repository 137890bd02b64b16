#pragma once
// The music import panel: the child picks a song of her Music folder (the
// music library the folder indexer keeps) from a modal window with the
// playlists, the artists and albums that narrow the songs, the song table
// and a preview strip (play and stop, previous and next, the time, the
// whole song or only its first seconds, a fade-out and a loop). The
// choices go back to the program in the model's options under the keys
// below.

#include "plugins/tunepane/TunepaneLibrary.h"
#include "plugins/tunepane/TunepanePlayer.h"

#include "frameworks/albumport/AlbumportBundleID.h"
#include "frameworks/albumport/XControl.h"
#include "frameworks/albumport/iAppsImportPanelBase.h"
#include "frameworks/albumport/iAppsModelController.h"
#include "frameworks/albumport/iTunesDataProvider.h"

#include <memory>
#include <string>

inline constexpr const char* kTuneAddToLibraryKey = "iTunesImportOptionsAddToLibraryKey";
inline constexpr const char* kTuneIsSoundLoopedKey = "kIsSoundLoopedKey";
inline constexpr const char* kTuneLoopedInPreviewKey = "kIsSoundLoopedInPreviewKey";
inline constexpr const char* kTuneRangePresetIndexKey = "kRangePresetIndexKey";
inline constexpr const char* kTuneDurationIndexKey = "kDurationIndexKey";
inline constexpr const char* kTuneStartTimePercentKey = "kStartTimePercentKey";
inline constexpr const char* kTuneStopTimePercentKey = "kStopTimePercentKey";
inline constexpr const char* kTuneApplyFadeStateKey = "kApplyFadeStateKey";
inline constexpr const char* kTuneFadeInStopPercentKey = "kFadeInStopPercentKey";
inline constexpr const char* kTuneFadeOutStartPercentKey = "kFadeOutStartPercentKey";
inline constexpr const char* kTuneDisableAddToLibraryKey = "kDisableAddToLibraryControl";
inline constexpr const char* kTunePanelOptionsKey = "iTunesImportPanelOptions";
inline constexpr const char* kTunePickerOptionsKey = "iTunesPickerImportPanelOptions";
inline constexpr const char* kRangeOptionsDidChange = "iTunesModelController::kRangeOptionsDidChange";

inline constexpr OSType kTunepaneIconCreator = plat::osType("DBSC");
inline constexpr OSType kTunepaneApplicationIcon = plat::osType("ITIC");

class TunepaneBundleID : public AlbumportBundleID {
  public:
    TunepaneBundleID() : AlbumportBundleID(bundleAnchor()) {}
    static const void* bundleAnchor();
    static TunepaneBundleID* sharedBundleID();
};

// The bundle's text for a key (the key itself without one).
std::string TunepaneLocalized(const char* key);
// `format` filled with the count when its only placeholder is one "%ld";
// else `fallback` (the key) is filled.
std::string FormatCount(const std::string& format, long count, const char* fallback = nullptr);

class iTunesModelController : public iAppsModelController {
  public:
    // "kDisableAddToLibraryControl" sets the flag and is kept out of the
    // stored options.
    void SetOptions(CFDictionaryRef options) override;
    bool IsAddToLibraryControlDisabled() const { return mDisableAddToLibrary; }

    bool GetAddToLibrary() const { return GetOptionsBoolForKey(kTuneAddToLibraryKey); }
    void SetAddToLibrary(bool v) { SetOptionsBoolForKey(kTuneAddToLibraryKey, v); }
    long GetRangePresetIndex() const { return GetOptionsLongForKey(kTuneRangePresetIndexKey); }
    long GetDurationIndex() const { return GetOptionsLongForKey(kTuneDurationIndexKey); }
    bool GetApplyFadeState() const { return GetOptionsBoolForKey(kTuneApplyFadeStateKey); }
    bool GetIsSoundLoopedInPreview() const { return GetOptionsBoolForKey(kTuneLoopedInPreviewKey); }
    double GetFadeInStopPercent() const { return GetOptionsDoubleForKey(kTuneFadeInStopPercentKey); }
    double GetFadeOutStartPercent() const { return GetOptionsDoubleForKey(kTuneFadeOutStartPercentKey); }
    void SetFadeInStopPercent(double v) { SetOptionsDoubleForKey(kTuneFadeInStopPercentKey, v); }
    void SetFadeOutStartPercent(double v) { SetOptionsDoubleForKey(kTuneFadeOutStartPercentKey, v); }
    void SetStartTimePercent(double v) { SetOptionsDoubleForKey(kTuneStartTimePercentKey, v); }
    void SetStopTimePercent(double v) { SetOptionsDoubleForKey(kTuneStopTimePercentKey, v); }

    // Each stores a changed value and posts kRangeOptionsDidChange; the
    // stored value again posts nothing.
    void SetRangePresetIndex(long v) { SetLong(kTuneRangePresetIndexKey, v); }
    void SetDurationIndex(long v) { SetLong(kTuneDurationIndexKey, v); }
    void SetApplyFadeState(bool v) { SetBool(kTuneApplyFadeStateKey, v); }
    void SetIsSoundLooped(bool v) { SetBool(kTuneIsSoundLoopedKey, v); }
    void SetIsSoundLoopedInPreview(bool v) { SetBool(kTuneLoopedInPreviewKey, v); }

  private:
    void SetLong(const char* key, long value);
    void SetBool(const char* key, bool value);
    bool mDisableAddToLibrary = false;
};

class XRangeController;
class XRangeControllerListener {
  public:
    virtual ~XRangeControllerListener() = default;
    virtual void RangeControllerDidChange(XRangeController* controller) = 0;
};

// The whole song ('RANG' 0) or only its first seconds ('RANG' 1, with the
// popup 'RANG' 2 of 5, 10, 15, 20, 30 and 60 seconds).
class XRangeController : public XControlListener {
  public:
    static constexpr UInt32 kWholeSong = plat::osType("RNG1");
    static constexpr UInt32 kLimited = plat::osType("RNG2");
    static constexpr UInt32 kDuration = plat::osType("RANG");

    explicit XRangeController(XWindow* window);
    void SetListener(XRangeControllerListener* listener) { mListener = listener; }
    void SetDuration(double seconds) { mDuration = seconds; }
    double GetStartPercent() const { return 0.0; }
    // The chosen seconds over the duration, at most 1; 1 for the whole song,
    // another item or no duration.
    double GetStopPercent() const {
        return StopPercent(GetRangePresetIndex(), GetDurationIndex(), mDuration);
    }
    static double StopPercent(long preset, long durationItem, double duration);
    long GetRangePresetIndex() const { return mLimited.GetValue() == 1 ? 1 : 0; }
    long GetDurationIndex() const { return mPopup.GetValue(); }
    void UpdateFromModel(const iTunesModelController& model);
    // The three commands; false for others.
    bool DoCommand(UInt32 command);
    void ControlValueChanged(XControl* control) override;

  private:
    void NotifyListener() {
        if (mListener && !mUpdating) mListener->RangeControllerDidChange(this);
    }
    double mDuration = 0.0;
    XControl mWholeSong, mLimited, mPopup;
    MenuRef mMenu = nullptr;
    XRangeControllerListener* mListener = nullptr;
    // Showing the model's choice tells nobody.
    bool mUpdating = false;
};

// A static text of the window (a label) that code restyles.
class XTextControl : public XControl {
  public:
    using XControl::XControl;
};

// The control's text, drawn again at once.
void SetStaticText(XControl* control, std::string_view text);
// The system font, bold, flush right.
void UseBoldRightStyle(XControl* control);
// The small system font, centred.
void UseSmallCenteredStyle(XControl* control);

// The playing time's text: the bundle's "seconds" format ("%u.%02u s").
class XTimeFormatter {
  public:
    XTimeFormatter();
    std::string CopyTimeString(double seconds) const;
    static std::pair<uint32_t, uint32_t> Split(double seconds);

  private:
    std::string mFormat;
};

class iTunesImportPanelDataSource : public iAppsWindowControllerDataSource {
  public:
    iTunesImportPanelDataSource() : mProvider(std::make_unique<iTunesDataProvider>()) {}
    explicit iTunesImportPanelDataSource(std::unique_ptr<iTunesDataProvider> provider)
        : mProvider(std::move(provider)) {}
    iAppsImportPanelDataProvider* dataProvider() override { return mProvider.get(); }

  private:
    std::unique_ptr<iTunesDataProvider> mProvider;
};

class iTunesWindowController : public iAppsWindowController, public XRangeControllerListener {
  public:
    // `device` for the preview (none: the program's output).
    iTunesWindowController(IBNibRef nib, std::string_view windowName, iTunesModelController* model,
                           plat::AudioDevice* device = nullptr);
    ~iTunesWindowController() override;

    bool DoCommand(UInt32 commandID) override;
    bool HandleEvent(EventRef event) override;
    void PostConstructor() override;
    void StoreUIState() override;
    void RestoreUIState() override;
    iAppsFileView* NewFileView() override;
    void ShowFolderFiles(iAppsFolderView::Folder* folder) override;
    void SelectionDidChange(XDataBrowser* browser) override;
    void FileViewSelectionDidChange() override;
    void FileViewSelectionDidBecomeEmpty() override;
    void FileViewSelectionDidBecomeNotEmpty() override;
    bool ShouldDisplayFileInView(iAppsFileView* view, iAppsFileView::File* file) override;
    bool IsFileEnabledInView(iAppsFileView* view, iAppsFileView::File* file) override;
    OSType iAppIconCreator() override { return kTunepaneIconCreator; }
    OSType iAppIconType() override { return kTunepaneApplicationIcon; }
    void RangeControllerDidChange(XRangeController* controller) override;

    void ApplyRangeOptions();
    void ApplyRangeToPlayer();
    void TogglePlay();
    void ShowCurrentTime();

    iTunesFileView* GetSongTable() const;
    iTunesModelController* GetTuneModel() const;
    iTunesLibraryView* GetArtistView() const { return mArtistView.get(); }
    iTunesLibraryView* GetAlbumView() const { return mAlbumView.get(); }
    iTunesSoundPlayer* GetPlayer() const { return mPlayer.get(); }
    XRangeController* GetRangeController() const { return mRange.get(); }
    XControl* GetFadeBox() const { return mFadeBox.get(); }
    XControl* GetLoopBox() const { return mLoopBox.get(); }
    XControl* GetAddToLibraryBox() const { return mAddToLibrary.get(); }
    XTextControl* GetTimeText() const { return mTimeText.get(); }
    XTextControl* GetLabel(int id) const { return id == 7 ? mLabel7.get() : id == 8 ? mLabel8.get() : nullptr; }

    // Names of the selected rows (none: no filter, or the "All" entry).
    static std::unique_ptr<NameSet> CopySelectedNames(XDataBrowser* browser);

  protected:
    OSStatus RunModalLoop() override;

  private:
    void SetPlayButtonIcon(OSType type);
    plat::AudioDevice* mDevice;
    std::unique_ptr<iTunesArtistDataSource> mArtistSource;
    std::unique_ptr<iTunesAlbumDataSource> mAlbumSource;
    std::unique_ptr<iTunesLibraryView> mArtistView, mAlbumView;
    std::unique_ptr<XControl> mPlayButton, mAddToLibrary, mFadeBox, mLoopBox, mSourceApplication,
        mOpenApplication;
    std::unique_ptr<XTextControl> mTimeText, mLabel7, mLabel8;
    std::unique_ptr<XRangeController> mRange;
    std::unique_ptr<iTunesSoundPlayer> mPlayer;
    XTimeFormatter mFormatter;
    std::vector<plat::NotificationCenter::Token> mObservations;
};

class Tunepane : public iAppsImportPanelBase {
  public:
    static void initialize();
    static bool sourceApplicationPresents() { return iTunesDataProvider::sourceApplicationPresents(); }

    AlbumportBundleID* newBundleID() override { return new TunepaneBundleID(); }
    iAppsModelController* newModelController() override { return new iTunesModelController(); }
    iAppsWindowControllerDataSource* newDataSource() override {
        return new iTunesImportPanelDataSource();
    }
    iAppsWindowController* newWindowController() override;
    std::string optionsKeyInUserDefaults() override { return kTunePanelOptionsKey; }
    std::string className() const override { return "Tunepane"; }
};

// The slide-show builder's variant: another window and defaults key.
class CarbonPickeriTunesImportPanel : public Tunepane {
  public:
    iAppsWindowController* newWindowController() override;
    std::string optionsKeyInUserDefaults() override { return kTunePickerOptionsKey; }
    std::string className() const override { return "CarbonPickeriTunesImportPanel"; }
};

int TunepaneRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi);
