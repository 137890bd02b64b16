#pragma once
// The photo import panel: the child picks one photo of her Pictures
// folder (the photo library the folder indexer keeps) from a modal window
// with the albums on the left, the album's photos as thumbnails, a
// preview of how the photo lands on her page, and the choices of where
// (on the page or as its background) and how (stretched, fitted, its own
// size, tiled) it goes. The options live in the model's dictionary under
// the keys below; the program passes the page's picture and size.

#include "plugins/photopane/XIconPreview.h"
#include "plugins/photopane/iPhotoFileView.h"

#include "frameworks/albumport/AlbumportBundleID.h"
#include "frameworks/albumport/iAppsImportPanelBase.h"
#include "frameworks/albumport/iAppsModelController.h"
#include "frameworks/albumport/iPhotoDataProvider.h"

#include <memory>
#include <optional>

inline constexpr const char* kPhotoItemsInRowKey = "iPhotoImportNumberOfItemsInRowKey";
inline constexpr const char* kPhotoPreviewOnKey = "iPhotoImportPreviewOnKey";
inline constexpr const char* kPhotoImportHowKey = "iPhotoImportOptionsImportHowKey";
inline constexpr const char* kPhotoImportAsKey = "iPhotoImportOptionsImportAsKey";
inline constexpr const char* kPhotoAddToLibraryKey = "iPhotoImportOptionsAddToLibraryKey";
inline constexpr const char* kPhotoEaselSizeKey = "iPhotoImportEaselSize";
inline constexpr const char* kPhotoPageImagePathKey = "iPhotoImportPageImagePathKey";
inline constexpr const char* kPhotoPanelOptionsKey = "iPhotoImportPanelOptions";
inline constexpr const char* kPhotoMainWindow = "MainWindow";

class PhotopaneBundleID : public AlbumportBundleID {
  public:
    PhotopaneBundleID() : AlbumportBundleID(bundleAnchor()) {}
    static const void* bundleAnchor();
    // The one shared object, made on first use and kept for the process.
    static PhotopaneBundleID* sharedBundleID();
};

// The icons the panel registers (creator 'DBSC'), in order: the album
// icons the photo reader asks for, the zoom buttons', the folder's, and
// last the photo application's (the bundle's "iPhoto.icns" when the
// application's own cannot be had).
struct PhotopaneIcon {
    const char* file;
    OSType type;
};
inline constexpr PhotopaneIcon kPhotopaneIcons[11] = {
    {"iPhotoLibrary.icns", plat::osType("PLIC")},     {"iPhotoAlbum.icns", plat::osType("PUIC")},
    {"iPhotoLastImport.icns", plat::osType("PSIC")},  {"iPhotoLibrary4.icns", plat::osType("PL4I")},
    {"iPhotoSmartAlbum.icns", plat::osType("PSAI")},  {"iPhotoSpecialMonth.icns", plat::osType("PSMI")},
    {"iPhotoZoomMin.icns", plat::osType("PMIN")},     {"iPhotoZoomMax.icns", plat::osType("PMAX")},
    {"iPhoto5Book.icns", plat::osType("P5BK")},       {"iPhoto5Slideshow.icns", plat::osType("P5SS")},
    {"iPhotoFolder.icns", plat::osType("PFLR")},
};
inline constexpr OSType kPhotopaneIconCreator = plat::osType("DBSC");
inline constexpr OSType kPhotopaneApplicationIcon = plat::osType("IPIC");

// 0 when the icon is registered; -1 when not. Through the shared bundle
// object, or the one given.
OSStatus RegisterBundleIcon(std::string_view file, OSType creator, OSType type, IconRef* icon,
                            AlbumportBundleID* bundle = nullptr);
void UnregisterBundleIcon(OSType creator, OSType type, IconRef& icon,
                          AlbumportBundleID* bundle = nullptr);
// Once per process (from the shared bundle object, or the one given); a
// failure unregisters what was registered.
void RegisterPanelIcons(AlbumportBundleID* bundle = nullptr);
// Once: nothing when the icons are not registered.
void UnregisterPanelIcons();
bool PanelIconsRegistered();

class iPhotoImportPanelDataSource : public iAppsWindowControllerDataSource {
  public:
    // The photo library is read at once.
    iPhotoImportPanelDataSource() : mProvider(std::make_unique<iPhotoDataProvider>()) {}
    explicit iPhotoImportPanelDataSource(std::unique_ptr<iPhotoDataProvider> provider)
        : mProvider(std::move(provider)) {}
    iAppsImportPanelDataProvider* dataProvider() override { return mProvider.get(); }

  private:
    std::unique_ptr<iPhotoDataProvider> mProvider;
};

class iPhotoModelController : public iAppsModelController {
  public:
    // Empty for none (or not a string).
    std::string GetPageImagePath() const;
    // 1 x 1 when absent or not 8 bytes of data.
    std::pair<float, float> GetEaselSize() const;
    bool GetAddToLibrary() const { return GetOptionsBoolForKey(kPhotoAddToLibraryKey); }
    long GetImportAs() const { return GetOptionsLongForKey(kPhotoImportAsKey); }
    long GetImportHow() const { return GetOptionsLongForKey(kPhotoImportHowKey); }
    long GetPreviewOn() const { return GetOptionsLongForKey(kPhotoPreviewOnKey); }
    long GetNumberOfItemsInRow() const { return GetOptionsLongForKey(kPhotoItemsInRowKey); }
    // Each stores a changed value and tells the window controller.
    void SetNumberOfItemsInRow(long n) { SetLong(kPhotoItemsInRowKey, n); }
    void SetImportAs(long v) { SetLong(kPhotoImportAsKey, v); }
    void SetImportHow(long v) { SetLong(kPhotoImportHowKey, v); }
    void SetPreviewOn(long v) { SetLong(kPhotoPreviewOnKey, v); }
    void SetAddToLibrary(bool v);

  private:
    void SetLong(const char* key, long value);
};

class iPhotoWindowController : public iAppsWindowController, public XControlListener {
  public:
    iPhotoWindowController(IBNibRef nib, std::string_view windowName, iPhotoModelController* model);
    ~iPhotoWindowController() override;

    bool DoCommand(UInt32 commandID) override;
    void PostConstructor() override;
    void RestoreUIState() override;
    iAppsFileView* NewFileView() override;
    void ShowFolderFiles(iAppsFolderView::Folder* folder) override;
    void FileViewSelectionDidChange() override;
    OSType iAppIconCreator() override { return kPhotopaneIconCreator; }
    OSType iAppIconType() override { return kPhotopaneApplicationIcon; }
    void ControlValueChanged(XControl* control) override;

    iPhotoFileView* GetPhotoGrid() const;
    iPhotoModelController* GetPhotoModel() const;
    XControl* GetAddToLibrary() const { return mAddToLibrary.get(); }
    XControl* GetImportAs() const { return mImportAs.get(); }
    XControl* GetImportHow() const { return mImportHow.get(); }
    XControl* GetZoomSlider() const { return mSlider.get(); }
    XControl* GetPreviewCheckBox() const { return mPreviewCheckBox.get(); }
    XIconPreview* GetPreview() const { return mPreview.get(); }
    XControl* GetOpenApplication() const { return mOpenApplication.get(); }

  protected:
    OSStatus RunModalLoop() override;

  private:
    std::unique_ptr<XControl> mAddToLibrary;
    std::unique_ptr<XControl> mImportAs;
    std::unique_ptr<XControl> mImportHow;
    std::unique_ptr<XControl> mSlider;
    std::unique_ptr<XControl> mPreviewCheckBox;
    std::unique_ptr<XIconPreview> mPreview;
    std::unique_ptr<XControl> mSourceApplication;
    std::unique_ptr<XControl> mOpenApplication;
    std::vector<MenuRef> mMenus;
};

class Photopane : public iAppsImportPanelBase {
  public:
    // The class's one-time set-up: the icons.
    static void initialize();
    static bool sourceApplicationPresents() { return iPhotoDataProvider::sourceApplicationPresents(); }

    AlbumportBundleID* newBundleID() override { return new PhotopaneBundleID(); }
    iAppsModelController* newModelController() override { return new iPhotoModelController(); }
    iAppsWindowControllerDataSource* newDataSource() override {
        return new iPhotoImportPanelDataSource();
    }
    iAppsWindowController* newWindowController() override;
    std::string optionsKeyInUserDefaults() override { return kPhotoPanelOptionsKey; }
    std::string className() const override { return "Photopane"; }
};

// Adds Photopane to the registry (what the bundle's AlbumportRegisterPanels
// does).
int PhotopaneRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi);
