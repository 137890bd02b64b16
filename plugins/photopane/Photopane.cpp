/*
 * Lets the user pick photos from albums and choose how they are brought in. The controls' changes
 * reach the options model through DoCommand and ControlValueChanged, and RestoreUIState carries
 * the options back to the controls, writing mostly where a value differs so that the exchange
 * comes to rest. A chosen album becomes the grid's data source, and the first selected photo goes
 * to the preview. PostConstructor must have made the control wrappers before commands are handled.
 * The icons are shared by the whole process and are registered by the panel's first initialize.
 */
#include "plugins/photopane/Photopane.h"

#include "plugins/photopane/PhotopaneButton.h"

#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/iAppsHelper.h"

#include "platform/core/Log.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/IconRegistry.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/Slider.h"
#include "platform/hitoolbox/StandardControls.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

EX_DEFINE_BUNDLE_ANCHOR(PhotopaneBundleID)

PhotopaneBundleID* PhotopaneBundleID::sharedBundleID() {
    // Never deleted, so it is still there when the exit handler unregisters icons through it.
    static PhotopaneBundleID* shared = new PhotopaneBundleID();
    return shared;
}

// ---- icons ----

namespace {

// Set before the first icon is tried and cleared by UnregisterPanelIcons, so after a failed
// attempt it reads false again.
bool gIconsRegistered = false;
// Slot i belongs to kPhotopaneIcons[i]. The loops and the fixed index 10 below need that table to
// have exactly eleven entries.
IconRef gIcons[11];
IconRef gApplicationIcon;

constexpr const char* kPhotoApplicationFallback = "iPhoto.icns";

} // namespace

namespace {
AlbumportBundleID* gIconBundle = nullptr;
// A bundle passed in wins, then the one remembered by RegisterPanelIcons, then the panel's own
// shared bundle.
AlbumportBundleID& iconBundle(AlbumportBundleID* given) {
    return given ? *given : gIconBundle ? *gIconBundle : *PhotopaneBundleID::sharedBundleID();
}
} // namespace

// A null icon reference is the sign of failure and gives -1; the caller's icon is overwritten
// either way.
OSStatus RegisterBundleIcon(std::string_view file, OSType creator, OSType type, IconRef* icon,
                            AlbumportBundleID* bundle) {
    *icon = iconBundle(bundle).registerIconWithRelativePath(file, creator, type);
    return *icon ? 0 : -1;
}

void UnregisterBundleIcon(OSType creator, OSType type, IconRef& icon, AlbumportBundleID* bundle) {
    iconBundle(bundle).unregisterIcon(icon, creator, type);
    icon = nullptr;
}

// All or nothing: the loop stops at the first icon that fails, and whatever was registered by then
// is taken back at the end. A call while the icons are registered changes nothing, not even the
// remembered bundle.
void RegisterPanelIcons(AlbumportBundleID* bundle) {
    if (gIconsRegistered) return;
    gIconsRegistered = true;
    // Unregistration at exit goes through the same bundle object.
    gIconBundle = bundle;
    bool all = true;
    for (size_t i = 0; i < std::size(kPhotopaneIcons) && all; ++i)
        all = RegisterBundleIcon(kPhotopaneIcons[i].file, kPhotopaneIconCreator,
                                 kPhotopaneIcons[i].type, &gIcons[i]) == 0;
    if (all) {
        // The photo application's own icon is preferred. The bundle's picture file stands in under
        // the same creator and type, so users of the icon need not know which one they got.
        gApplicationIcon = iconBundle(nullptr).registerIconOfApplication(
            kiPhotoBundleID, kiPhotoCreator, kPhotopaneIconCreator, kPhotopaneApplicationIcon);
        if (!gApplicationIcon)
            RegisterBundleIcon(kPhotoApplicationFallback, kPhotopaneIconCreator,
                               kPhotopaneApplicationIcon, &gApplicationIcon);
    }
    if (all && gApplicationIcon) {
        // The static's initialiser runs once per process, so the exit handler is installed only
        // once even if the icons are unregistered and registered again.
        static const bool atExit = (std::atexit(UnregisterPanelIcons), true);
        (void)atExit;
        return;
    }
    // The panel works on without its icons.
    UnregisterPanelIcons();
}

// The flag is cleared first, so a second call, such as the one at exit, does nothing. The
// remembered bundle is forgotten last, because the calls before it find their bundle there.
void UnregisterPanelIcons() {
    if (!gIconsRegistered) return;
    gIconsRegistered = false;
    for (size_t i = 0; i < 10; ++i)
        UnregisterBundleIcon(kPhotopaneIconCreator, kPhotopaneIcons[i].type, gIcons[i]);
    UnregisterBundleIcon(kPhotopaneIconCreator, kPhotopaneApplicationIcon, gApplicationIcon);
    UnregisterBundleIcon(kPhotopaneIconCreator, kPhotopaneIcons[10].type, gIcons[10]);
    gIconBundle = nullptr;
}

bool PanelIconsRegistered() {
    return gIconsRegistered;
}

// ---- the model ----

std::string iPhotoModelController::GetPageImagePath() const {
    CFTypeRef value = GetOptionsObjectForKey(kPhotoPageImagePathKey);
    // Anything but a string is no page picture.
    std::optional<std::string> path =
        value && value->kind() == plat::ValueKind::String ? value->asUTF8() : std::nullopt;
    return path ? *path : std::string();
}

// Without a usable value the size is 1 by 1, which keeps a proportion to work with. The bytes are
// copied with memcpy because raw data need not be aligned for floats.
std::pair<float, float> iPhotoModelController::GetEaselSize() const {
    CFTypeRef value = GetOptionsObjectForKey(kPhotoEaselSizeKey);
    const plat::Data* data = value ? value->asData() : nullptr;
    // Two floats in the machine's order; anything else reads as absent.
    if (!data || data->size() != 2 * sizeof(float)) return {1.0f, 1.0f};
    float size[2];
    std::memcpy(size, data->data(), sizeof size);
    return {size[0], size[1]};
}

// An absent key is stored and announced even when it would read as the same value. An unchanged
// value stops here, which keeps a control and the model from answering each other without end.
void iPhotoModelController::SetLong(const char* key, long value) {
    if (GetOptionsObjectForKey(key) && GetOptionsLongForKey(key) == value) return;
    SetOptionsLongForKey(key, value);
    plat::logf(plat::LogLevel::Info, "photopane: %s %ld", key, value);
    ModelStateChanged();
}

void iPhotoModelController::SetAddToLibrary(bool value) {
    if (GetOptionsObjectForKey(kPhotoAddToLibraryKey) && GetAddToLibrary() == value) return;
    SetOptionsBoolForKey(kPhotoAddToLibraryKey, value);
    ModelStateChanged();
}

// ---- the window controller ----

namespace {

// The option controls share this signature and are told apart by their ids, 1 to 6, in
// PostConstructor.
constexpr UInt32 kOption = plat::osType("OPT ");
constexpr UInt32 kCommandAddToLibrary = plat::osType("ATLT");
constexpr UInt32 kCommandImportAs = plat::osType("IMAS");
constexpr UInt32 kCommandImportHow = plat::osType("IMOP");
constexpr UInt32 kCommandPreview = plat::osType("PREV");
constexpr UInt32 kCommandOpenApplication = plat::osType("OiPh");
constexpr UInt32 kCommandZoomMin = plat::osType("PMIN");
constexpr UInt32 kCommandZoomMax = plat::osType("PMAX");

// The English text is both the key and the fallback when there is no bundle.
std::string localized(const char* english) {
    auto bundle = PhotopaneBundleID::sharedBundleID()->CFBundle();
    return bundle ? bundle->localizedString(english) : std::string(english);
}

// The caller has to dispose of the menu; the window controller keeps its menus in mMenus and does
// so in its destructor.
MenuRef menuOf(int16_t id, std::initializer_list<const char*> items) {
    MenuRef menu = plat::newMenu(id, "");
    for (const char* text : items) {
        plat::MenuItem item;
        item.text = localized(text);
        menu->appendItem(std::move(item));
    }
    return menu;
}

// The classes the window description names.
void registerClasses() {
    plat::registerStandardControlClasses();
    plat::registerPopupButtonClass();
    plat::registerDataBrowserClass();
    plat::registerSliderClass();
    registerPhotopaneButtonClass();
}

} // namespace

// The comma expression registers the control classes before the base constructor gets the nib; a
// call in the body would come after the base had already run.
iPhotoWindowController::iPhotoWindowController(IBNibRef nib, std::string_view windowName,
                                               iPhotoModelController* model)
    : iAppsWindowController((registerClasses(), nib), windowName, model) {}

// The wrappers go before the menus, since the two popups were given those menus, and before the
// base class's part, which supplies the window they were made for.
iPhotoWindowController::~iPhotoWindowController() {
    mAddToLibrary.reset();
    mImportAs.reset();
    mImportHow.reset();
    mSlider.reset();
    mPreviewCheckBox.reset();
    mSourceApplication.reset();
    mOpenApplication.reset();
    mPreview.reset();
    for (MenuRef menu : mMenus) plat::disposeMenu(menu);
}

// The unchecked cast relies on the constructor, which takes only an iPhotoModelController.
iPhotoModelController* iPhotoWindowController::GetPhotoModel() const {
    return static_cast<iPhotoModelController*>(GetModelController());
}

// Null as long as there is no file view. A view of another class would throw std::bad_cast, so
// NewFileView must go on making an iPhotoFileView.
iPhotoFileView* iPhotoWindowController::GetPhotoGrid() const {
    iAppsFileView* view = GetFileView();
    if (!view) return nullptr;
    return &dynamic_cast<iPhotoFileView&>(*view);
}

// Makes the wrappers, then fills and connects them, and calls the base version last, so that
// anything it calls back finds them in place.
void iPhotoWindowController::PostConstructor() {
    XWindow* window = GetWindow();
    mImportAs = std::make_unique<XControl>(window, kOption, 2);
    mAddToLibrary = std::make_unique<XControl>(window, kOption, 1);
    mImportHow = std::make_unique<XControl>(window, kOption, 3);
    mSlider = std::make_unique<XControl>(window, kOption, 4);
    mPreviewCheckBox = std::make_unique<XControl>(window, kOption, 5);
    mPreview = std::make_unique<XIconPreview>(window, kOption, 6);
    mSourceApplication = std::make_unique<XControl>(window, plat::osType("iApp"), 0);
    mOpenApplication = std::make_unique<XControl>(window, plat::osType("BUTN"), 2);

    // The popups' items, in the order of the option values.
    mMenus.push_back(menuOf(30201, {"On my picture", "As the background"}));
    // Item positions count from 1 and are the stored option values, so reordering the texts would
    // change what saved options mean. RestoreUIState relies on 1 being "On my picture".
    mMenus.push_back(menuOf(30202, {"Stretch it", "Fit it", "Its own size", "Tile it"}));
    mImportAs->SetMenuHandle(mMenus[0]);
    mImportHow->SetMenuHandle(mMenus[1]);

    mSourceApplication->Hide();
    mSlider->SetSliderChangeListener(this);
    mImportAs->SetControlValueChangeListener(this);
    mImportHow->SetControlValueChangeListener(this);

    // The acquired icon reference is released once its image has been handed to the button;
    // without an icon the button simply gets no picture.
    if (IconRef icon = iAppIconAcquire()) {
        plat::ControlImageContent content;
        content.contentType = plat::kControlContentIconRef;
        content.icon = icon->image;
        plat::setCustomControlData(mOpenApplication->MacControl(), plat::kControlContentPart,
                                   plat::kControlContentTag, &content, int32_t(sizeof content));
        plat::releaseIconRef(icon);
    }
    // Starts from the button's present style but flags the size alone, so the other fields are not
    // offered as changes.
    plat::ControlFontStyle style = mOpenApplication->MacControl()->fontStyle();
    style.flags = plat::ControlFontStyle::kSize;
    style.size = 13;
    plat::setCustomControlData(mOpenApplication->MacControl(), 0, plat::kControlFontStyleTag, &style,
                               int32_t(sizeof style));
    mOpenApplication->Enable();
    // The zoom buttons show the smallest and the largest thumbnail.
    for (auto [id, type] : {std::pair{1, kCommandZoomMin}, std::pair{2, kCommandZoomMax}})
        if (XControl::IsControlExist(window, plat::osType("ZOOM"), id))
            XControl(window, plat::osType("ZOOM"), id).SetIcon(kPhotopaneIconCreator, type);

    iPhotoModelController* model = GetPhotoModel();
    // The page picture and the easel size are read just once, here; the preview's other options
    // are renewed by each RestoreUIState.
    mPreview->SetPageImagePath(model->GetPageImagePath());
    const auto [width, height] = model->GetEaselSize();
    mPreview->SetEaselSize(width, height);

    iAppsWindowController::PostConstructor();
}

iAppsFileView* iPhotoWindowController::NewFileView() {
    return new iPhotoFileView(GetWindow(), plat::osType("BWSR"), 1);
}

// The option commands read the value from the control, so it must already have changed when the
// command arrives. Commands not known here go to the base class.
bool iPhotoWindowController::DoCommand(UInt32 commandID) {
    iPhotoModelController* model = GetPhotoModel();
    switch (commandID) {
    case kCommandAddToLibrary:
        model->SetAddToLibrary(mAddToLibrary->GetValue() != 0);
        return true;
    case kCommandImportAs:
        model->SetImportAs(mImportAs->GetValue());
        return true;
    case kCommandImportHow:
        model->SetImportHow(mImportHow->GetValue());
        return true;
    case kCommandPreview:
        model->SetPreviewOn(mPreviewCheckBox->GetValue());
        return true;
    case kCommandOpenApplication:
        open_iPhotoApplication();
        return true;
    case kCommandZoomMax:
        // ControlValueChanged is called directly, so the grid and the model follow whether or not
        // SetValue tells the listener.
        mSlider->SetValue(mSlider->GetMaximum());
        ControlValueChanged(mSlider.get());
        return true;
    case kCommandZoomMin:
        mSlider->SetValue(mSlider->GetMinimum());
        ControlValueChanged(mSlider.get());
        return true;
    default:
        return iAppsWindowController::DoCommand(commandID);
    }
}

void iPhotoWindowController::ControlValueChanged(XControl* control) {
    iPhotoModelController* model = GetPhotoModel();
    if (control == mSlider.get()) {
        // The slider runs against the number of photos in a row: further up means larger and
        // fewer. On a slider from 1 to 10, the value 8 gives 10 + 1 - 8 = 3 in a row.
        // RestoreUIState uses the same sum to go back.
        const long n = long(mSlider->GetMaximum()) + mSlider->GetMinimum() - mSlider->GetValue();
        if (iPhotoFileView* grid = GetPhotoGrid()) grid->SetItemsPerRow(UInt16(std::max(0L, n)));
        model->SetNumberOfItemsInRow(n);
    } else if (control == mImportAs.get()) {
        model->SetImportAs(mImportAs->GetValue());
    } else if (control == mImportHow.get()) {
        model->SetImportHow(mImportHow->GetValue());
    }
}

// Called before PostConstructor has made the controls, it does nothing.
void iPhotoWindowController::RestoreUIState() {
    iPhotoModelController* model = GetPhotoModel();
    if (!model || !mSlider) return;
    if (mImportAs->GetValue() != model->GetImportAs()) mImportAs->SetValue(SInt32(model->GetImportAs()));
    if (mImportHow->GetValue() != model->GetImportHow())
        mImportHow->SetValue(SInt32(model->GetImportHow()));
    if (model->GetImportAs() == 1) {
        // On the page itself nothing goes to the library; the option stays.
        if (mAddToLibrary->GetValue() != 0) mAddToLibrary->SetValue(0);
        if (mAddToLibrary->IsEnabled()) mAddToLibrary->Disable();
    } else {
        // With any other choice the check box shows the stored option again, which the branch
        // above left untouched in the model.
        const SInt32 add = model->GetAddToLibrary() ? 1 : 0;
        if (mAddToLibrary->GetValue() != add) mAddToLibrary->SetValue(add);
        if (!mAddToLibrary->IsEnabled()) mAddToLibrary->Enable();
    }
    const long n = model->GetNumberOfItemsInRow();
    // Limited before the narrowing, which would otherwise wrap: 70000 would become 4464 instead of
    // 65535.
    if (iPhotoFileView* grid = GetPhotoGrid()) grid->SetItemsPerRow(UInt16(std::clamp(n, 0L, 0xFFFFL)));
    const long value = long(mSlider->GetMaximum()) + mSlider->GetMinimum() - n;
    if (value != mSlider->GetValue()) {
        mSlider->SetValue(SInt32(std::clamp(value, long(INT32_MIN), long(INT32_MAX))));
        // Reads the slider back, so if it limited the value, the grid and the model take the
        // number it really shows.
        ControlValueChanged(mSlider.get());
    }
    if (mPreviewCheckBox->GetValue() != model->GetPreviewOn())
        mPreviewCheckBox->SetValue(SInt32(model->GetPreviewOn()));
    mPreview->SetPreviewOn(model->GetPreviewOn() != 0);
    mPreview->SetShowPageImage(model->GetImportAs() == 1);
    mPreview->SetImportHow(SInt32(model->GetImportHow()));
    iAppsWindowController::RestoreUIState();
}

// A null folder, or one that is not a FolderWrapper, leaves the grid without a data source and is
// logged as an unnamed album with 0 photos.
void iPhotoWindowController::ShowFolderFiles(iAppsFolderView::Folder* folder) {
    iPhotoFileView* grid = GetPhotoGrid();
    if (!grid) return;
    auto* wrapper = dynamic_cast<FolderWrapper*>(folder);
    grid->SetDataSource(wrapper ? static_cast<iAppsFileView::DataSource*>(wrapper) : nullptr);
    CFStringRef name = wrapper ? wrapper->GetFolderName() : nullptr;
    plat::logf(plat::LogLevel::Info, "photopane: album \"%s\" with %d photos",
               name ? name->utf8().c_str() : "", wrapper ? wrapper->GetNumberOfFiles() : 0);
}

// Of several selected photos only the first is previewed; an empty selection passes null on. The
// preview is checked because it does not exist before PostConstructor.
void iPhotoWindowController::FileViewSelectionDidChange() {
    iAppsWindowController::FileViewSelectionDidChange();
    CFURLArrayRef urls = CopySelectedFileURLs();
    CFURLRef first = urls && !urls->empty() ? urls->front() : nullptr;
    if (mPreview) mPreview->SetPhotoURL(first);
    if (iPhotoFileView* grid = GetPhotoGrid())
        plat::logf(plat::LogLevel::Info, "photopane: photo %ld %s", grid->GetSelectedItemIndex(),
                   first ? first->path().c_str() : "(none)");
}

OSStatus iPhotoWindowController::RunModalLoop() {
    plat::logf(plat::LogLevel::Info, "photopane: shown with %ld albums", GetRootFolderCount());
    return iAppsWindowController::RunModalLoop();
}

// ---- the panel ----

void Photopane::initialize() {
    // Only the first call in the process registers the icons. A failed registration is not tried
    // again from here, as this flag stays set.
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    RegisterPanelIcons();
}

// The cast is unchecked, so the panel's model controller has to be an iPhotoModelController.
iAppsWindowController* Photopane::newWindowController() {
    return new iPhotoWindowController(bundleID()->mainNibReference(), kPhotoMainWindow,
                                      static_cast<iPhotoModelController*>(modelController()));
}

// A registry built for another panel ABI is refused before it is touched, since its layout could
// differ; -1 means nothing was added.
int PhotopaneRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi) {
    if (!registry || abi != kAlbumportPanelABI) return -1;
    registry->add(iAppsPanelClassOf<Photopane>("Photopane"));
    return 0;
}
