// The photo panel's window controller over its own window: the options
// and the controls that show them, the zoom slider and its buttons, the
// albums shown, the preview fed; and the model's typed options.

#include "plugins/photopane/Photopane.h"

#include "plugins/photopane/tests/PhotopaneFixture.h"

#include "frameworks/albumport/iAppsHelper.h"
#include "platform/toolbox/Controls.h"

#include <cstring>

namespace {

using namespace photopane_test;


class CountingModel : public iPhotoModelController {
  public:
    int changes = 0;
    void ModelStateChanged() override {
        ++changes;
        iPhotoModelController::ModelStateChanged();
    }
};

class Panel : public PanelWindow {
  protected:
    void SetUp() override {
        PanelWindow::SetUp();
        window.reset(); // the controller makes its own
        model = new CountingModel();
    }
    void TearDown() override {
        if (controller) controller->Release();
        delete model;
        PanelWindow::TearDown();
    }
    void open() {
        controller = new iPhotoWindowController(nib.get(), kPhotoMainWindow, model);
        controller->PostConstructor();
        model->SetWindowController(controller);
        controller->RestoreUIState();
        model->changes = 0;
    }
    // Drags the slider's thumb to local x and lets go there.
    void dragSlider(int x) {
        ControlRef slider = controller->GetZoomSlider()->MacControl();
        const Rect& content = slider->window()->contentBounds();
        const int16_t v = int16_t(slider->bounds().top + slider->bounds().height() / 2);
        plat::setMouseTracker([&](const std::function<void(plat::Point)>& step) {
            const plat::Point p{int16_t(content.top + v), int16_t(content.left + x)};
            step(p);
            return p;
        });
        const plat::Rect thumb = plat::sliderThumbRect(slider);
        plat::handleCustomControlClick(slider, {v, int16_t((thumb.left + thumb.right) / 2)}, 0);
        plat::setMouseTracker(nullptr);
    }

    CountingModel* model = nullptr;
    iPhotoWindowController* controller = nullptr;
};

// No options at all: the slider held at its right end and the fewest
// photos per row stored; the preview off; import-as 0 leaves the library
// box live.
TEST_F(Panel, AbsentOptionsSettleOnTheSlidersEnds) {
    open();
    XControl* slider = controller->GetZoomSlider();
    EXPECT_EQ(slider->GetValue(), slider->GetMaximum());
    EXPECT_EQ(model->GetNumberOfItemsInRow(), slider->GetMinimum());
    EXPECT_EQ(controller->GetPhotoGrid()->GetItemsPerRow(), slider->GetMinimum());
    EXPECT_FALSE(controller->GetPreview()->GetPreviewOn());
    // The popup has no empty choice: it shows its first item, which is
    // stored, and the library box rests.
    EXPECT_EQ(controller->GetImportAs()->GetValue(), 1);
    EXPECT_EQ(model->GetImportAs(), 1);
    EXPECT_FALSE(controller->GetAddToLibrary()->IsEnabled());
    // A stored count beyond the slider's range is brought into it.
    model->SetNumberOfItemsInRow(40);
    EXPECT_EQ(slider->GetValue(), slider->GetMinimum());
    EXPECT_EQ(model->GetNumberOfItemsInRow(), slider->GetMaximum());
}

TEST_F(Panel, OnThePageTheLibraryBoxIsClearedButTheChoiceKept) {
    open();
    model->SetImportAs(2);
    model->SetAddToLibrary(true);
    XControl* box = controller->GetAddToLibrary();
    EXPECT_EQ(box->GetValue(), 1);
    controller->GetImportAs()->SetValue(1); // "On my picture"
    EXPECT_EQ(model->GetImportAs(), 1);
    EXPECT_EQ(box->GetValue(), 0);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_TRUE(model->GetAddToLibrary());
    EXPECT_TRUE(controller->GetPreview()->GetShowPageImage());
    controller->GetImportAs()->SetValue(2); // "As the background"
    EXPECT_EQ(box->GetValue(), 1);
    EXPECT_TRUE(box->IsEnabled());
    EXPECT_FALSE(controller->GetPreview()->GetShowPageImage());
}

// A popup choice reaches the model by its value and by its command; only
// the first changes anything.
TEST_F(Panel, APopupChangeIsStoredOnce) {
    open();
    controller->GetImportHow()->SetValue(4);
    EXPECT_TRUE(controller->DoCommand(plat::osType("IMOP")));
    EXPECT_EQ(model->GetImportHow(), 4);
    EXPECT_EQ(model->changes, 1);
    EXPECT_EQ(controller->GetPreview()->GetImportHow(), 4);
    // The check boxes by their commands.
    controller->GetPreviewCheckBox()->SetValue(1);
    EXPECT_TRUE(controller->DoCommand(plat::osType("PREV")));
    EXPECT_EQ(model->GetPreviewOn(), 1);
    EXPECT_TRUE(controller->GetPreview()->GetPreviewOn());
    controller->GetAddToLibrary()->SetValue(1);
    EXPECT_TRUE(controller->DoCommand(plat::osType("ATLT")));
    EXPECT_TRUE(model->GetAddToLibrary());
}

// The zoom buttons do what dragging the slider to its ends does.
TEST_F(Panel, TheZoomButtonsEqualDraggingTheSliderToItsEnds) {
    open();
    XControl* slider = controller->GetZoomSlider();
    const ControlRef c = slider->MacControl();
    const int left = c->bounds().left, right = c->bounds().right;

    dragSlider(left);
    const long draggedLeft = model->GetNumberOfItemsInRow();
    const UInt16 gridLeft = controller->GetPhotoGrid()->GetItemsPerRow();
    dragSlider(right);
    const long draggedRight = model->GetNumberOfItemsInRow();
    EXPECT_EQ(draggedLeft, slider->GetMaximum());
    EXPECT_EQ(draggedRight, slider->GetMinimum());

    EXPECT_TRUE(controller->DoCommand(plat::osType("PMIN")));
    EXPECT_EQ(model->GetNumberOfItemsInRow(), draggedLeft);
    EXPECT_EQ(controller->GetPhotoGrid()->GetItemsPerRow(), gridLeft);
    EXPECT_TRUE(controller->DoCommand(plat::osType("PMAX")));
    EXPECT_EQ(model->GetNumberOfItemsInRow(), draggedRight);
    EXPECT_EQ(slider->GetValue(), slider->GetMaximum());
}

TEST_F(Panel, AnAlbumThatIsNoFolderWrapperEmptiesTheGridAndTheChoiceFeedsThePreview) {
    open();
    class Album : public iAppsFileView::DataSource {
      public:
        int GetNumberOfFiles() override { return 0; }
        iAppsFileView::File* GetFileAtIndex(int) override { return nullptr; }
    } album;
    controller->GetPhotoGrid()->SetDataSource(&album);
    class NotAWrapper : public iAppsFolderView::Folder {
      public:
        int GetNumberOfSubfolders() override { return 0; }
        Folder* GetSubfolderAtIndex(int) override { return nullptr; }
        IconRef GetFolderIcon() override { return nullptr; }
        CFStringRef GetFolderName() override { return nullptr; }
        int GetSortWeight() override { return 0; }
    } folder;
    controller->ShowFolderFiles(&folder);
    EXPECT_EQ(controller->GetPhotoGrid()->GetDataSource(), nullptr);
    EXPECT_FALSE(controller->GetOKButton()->IsEnabled());
}

// "Open my Pictures" shows the Pictures folder.
TEST_F(Panel, OpenMyPicturesShowsTheFolder) {
    open();
    std::filesystem::create_directories(folder / "Pictures");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", folder.path().c_str(), 1);
    static std::vector<std::string> opened;
    opened.clear();
    const iApps::FolderOpener previous = iApps::setFolderOpener([](const std::string& path) {
        opened.push_back(path);
        return 0;
    });
    EXPECT_TRUE(controller->DoCommand(plat::osType("OiPh")));
    iApps::setFolderOpener(previous);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]).lexically_normal(),
              (folder / "Pictures").lexically_normal());
    EXPECT_TRUE(controller->GetOpenApplication()->IsEnabled());
}

TEST_F(Panel, MalformedPageOptionsReadAsAbsent) {
    const struct {
        plat::ValueRef easel;
        float width, height;
    } cases[] = {
        {nullptr, 1, 1},
        {plat::Value::data(plat::Data(6, 0)), 1, 1},
        {plat::Value::string("800x600"), 1, 1},
        {[] {
             const float size[2] = {800, 600};
             plat::Data bytes(8);
             std::memcpy(bytes.data(), size, 8);
             return plat::Value::data(bytes);
         }(),
         800, 600},
    };
    for (const auto& c : cases) {
        iPhotoModelController m;
        if (c.easel) m.SetOptionsObjectForKey(kPhotoEaselSizeKey, c.easel);
        EXPECT_EQ(m.GetEaselSize(), std::make_pair(c.width, c.height));
    }
    iPhotoModelController m;
    m.SetOptionsObjectForKey(kPhotoPageImagePathKey, plat::Value::integer(3));
    EXPECT_EQ(m.GetPageImagePath(), "");
    m.SetOptionsStringForKey(kPhotoPageImagePathKey, plat::makeString("/tmp/page.jpg"));
    EXPECT_EQ(m.GetPageImagePath(), "/tmp/page.jpg");
}

} // namespace

namespace {

namespace fs = std::filesystem;

// A copy of the panel's bundle whose icons are the built ones, less those
// the case takes away.
std::shared_ptr<plat::Bundle> bundleWithout(const fs::path& folder, const std::string& missing) {
    const fs::path from = fs::path(DAUBERY_PHOTOPANE_BUNDLE);
    const fs::path to = folder / "Photopane.importPanel";
    fs::create_directories(to / "Contents/Resources");
    fs::copy_file(from / "Contents/Info.plist", to / "Contents/Info.plist");
    for (const auto& entry : fs::directory_iterator(from / "Contents/Resources"))
        if (entry.path().extension() == ".icns" && entry.path().filename() != missing)
            fs::copy_file(entry.path(), to / "Contents/Resources" / entry.path().filename());
    return plat::Bundle::atPath(to);
}

bool registered(OSType type) {
    plat::IconRef icon;
    const bool there = plat::getIconRef(kPhotopaneIconCreator, type, &icon) == plat::kNoErr;
    if (there) plat::releaseIconRef(icon);
    return there;
}

// All twelve icons or none: a missing file undoes what was registered;
// without the photo application's own icon the bundle's stands in.
TEST(PanelIcons, AllOrNone) {
    for (const std::string missing : {"", "iPhotoSmartAlbum.icns", "iPhotoFolder.icns", "iPhoto.icns"}) {
        plat::testing::TempFolder folder;
        AlbumportBundleID bundle(bundleWithout(folder.path(), missing));
        RegisterPanelIcons(&bundle);
        const bool all = missing.empty();
        EXPECT_EQ(PanelIconsRegistered(), all) << missing;
        for (const PhotopaneIcon& icon : kPhotopaneIcons) EXPECT_EQ(registered(icon.type), all) << missing << " " << icon.file;
        EXPECT_EQ(registered(kPhotopaneApplicationIcon), all) << missing;
        UnregisterPanelIcons();
        EXPECT_FALSE(registered(plat::osType("PLIC")));
        UnregisterPanelIcons(); // a second time: nothing
    }
}

} // namespace
