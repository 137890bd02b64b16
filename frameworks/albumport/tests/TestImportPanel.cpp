// An import panel of the tests' own over the music library. Its window
// controller is scripted: the run ends as the option "TestAnswer" says,
// "OK" choosing the first song of the first playlist, anything else
// cancelling. A second class, TestTableImportPanel, runs the real window. Built into a bundle TestImportPanel.importPanel, and into the
// tests that call its registration directly.

#include "frameworks/albumport/iAppsImportPanelBase.h"
#include "frameworks/albumport/iTunesDataProvider.h"

#include "frameworks/albumport/tests/TableWindowController.h"

#include "frameworks/fundora/EXBundleID.h"

namespace {

class TestImportPanelBundleID : public AlbumportBundleID {
  public:
    TestImportPanelBundleID() : AlbumportBundleID(bundleAnchor()) {}
    static const void* bundleAnchor();
};
EX_DEFINE_BUNDLE_ANCHOR(TestImportPanelBundleID)

class TestDataSource : public iAppsWindowControllerDataSource {
  public:
    iAppsImportPanelDataProvider* dataProvider() override { return &provider; }
    iTunesDataProvider provider;
};

class ScriptedWindowController : public iAppsWindowController {
  public:
    explicit ScriptedWindowController(iAppsModelController* model) : iAppsWindowController(model) {}

    // No window of its own: nothing to build.
    void PostConstructor() override {}
    iAppsFileView* NewFileView() override { return nullptr; }
    void ShowFolderFiles(iAppsFolderView::Folder*) override {}
    OSType iAppIconCreator() override { return 0; }
    OSType iAppIconType() override { return 0; }

    CFURLArrayRef CopySelectedFileURLs() override {
        iAppsFile* song = firstSong();
        CFURLRef url = song ? song->URL() : nullptr;
        return url ? std::make_shared<const CFURLArray>(CFURLArray{url}) : nullptr;
    }
    CFDictionaryRef CopySelectedFileInfo() override {
        iAppsFile* song = firstSong();
        return song ? song->info() : nullptr;
    }

  protected:
    OSStatus RunModalLoop() override {
        CFStringRef answer = GetModelController()->GetOptionsStringForKey("TestAnswer");
        // Either command closes and deletes this controller.
        DoCommand(answer && answer->utf8() == "OK" ? kiAppsCommandOK : kiAppsCommandCancel);
        return noErr;
    }

  private:
    iAppsFile* firstSong() {
        iAppsWindowControllerDataSource* source = GetDataSource();
        iAppsFolder* root = source ? source->dataProvider()->rootFolder() : nullptr;
        if (!root || root->numberOfSubfolders() == 0) return nullptr;
        iAppsFolder* playlist = root->subfolderAtIndex(0);
        return playlist->numberOfFiles() > 0 ? playlist->fileAtIndex(0) : nullptr;
    }
};

class TestImportPanel : public iAppsImportPanelBase {
  public:
    AlbumportBundleID* newBundleID() override { return new TestImportPanelBundleID(); }
    iAppsModelController* newModelController() override { return new iAppsModelController(); }
    iAppsWindowControllerDataSource* newDataSource() override { return new TestDataSource(); }
    iAppsWindowController* newWindowController() override {
        // The window description is opened as the shipped panels open it.
        bundleID()->mainNibReference();
        return new ScriptedWindowController(modelController());
    }
    std::string optionsKeyInUserDefaults() override { return "TestImportPanelOptions"; }
    std::string className() const override { return "TestImportPanel"; }
};

// The same panel with a real window: the library's playlists in an
// outline, the chosen playlist's songs in a table, OK and Cancel.
class TestTableImportPanel : public TestImportPanel {
  public:
    iAppsWindowController* newWindowController() override {
        return new albumport_test::TableWindowController(bundleID()->mainNibReference(),
                                                         "ImportPanel", modelController());
    }
    std::string className() const override { return "TestTableImportPanel"; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int
AlbumportRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi) {
    if (!registry || abi != kAlbumportPanelABI) return -1;
    registry->add({"TestImportPanel",
                   [] { return iAppsImportPanelBase::iAppsImportPanel<TestImportPanel>(); },
                   [] { return iTunesDataProvider::sourceApplicationPresents(); }});
    registry->add({"TestTableImportPanel",
                   [] { return iAppsImportPanelBase::iAppsImportPanel<TestTableImportPanel>(); },
                   [] { return iTunesDataProvider::sourceApplicationPresents(); }});
    return 0;
}
