// The folder outline, the file table, the wrappers of library objects and
// the panel window controller, over a small library of the tests' own:
// two albums (one nested in a folder, one holding a missing photo).

#include "frameworks/albumport/iAppsViews.h"
#include "frameworks/albumport/iAppsModelController.h"
#include "frameworks/albumport/tests/AlbumportFixture.h"
#include "frameworks/albumport/tests/TableWindowController.h"

#include "platform/core/notify/NotificationCenter.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/StandardControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using albumport_test::Fixture;
using albumport_test::TableWindowController;

// The path decides how the file behaves: an empty one gives a null URL and no access, so the cat,
// built with "", acts as a photo whose file is gone while still having a name.
class FakeFile : public iAppsFile {
  public:
    FakeFile(std::string name, std::string path) : name(plat::makeString(name)), path(std::move(path)) {}
    CFURLRef URL() override { return path.empty() ? nullptr : plat::FileURL::fromPath(path); }
    CFURLRef thumbURL() override { return nullptr; }
    CFStringRef displayName() override { return name; }
    bool hasAccessibleULR() override { return !path.empty(); }
    // The dictionary is built anew on each call, so two answers for one file are different objects
    // with the same content. Compare them by value, not by pointer.
    CFDictionaryRef info() override {
        auto d = plat::Value::dictionary();
        d->set("Name", plat::Value::string(std::string_view(name->utf8())));
        return d;
    }
    CFStringRef name;
    std::string path;
};

// The lists hold plain pointers and own nothing, so the files and subfolders must outlive the
// folder. They are public so that a test can rearrange them between two reads, as the sorting test
// does.
class FakeFolder : public iAppsFolder {
  public:
    FakeFolder(std::string name, long weight = 0) : name(plat::makeString(name)), weight(weight) {}
    plat::IconRef icon() override { return nullptr; }
    CFStringRef displayName() override { return name; }
    long numberOfSubfolders() override { return long(subfolders.size()); }
    // at() throws on an index outside the list, and a negative index turns into a huge size_t and
    // throws too. A view that asks past the end therefore fails the test instead of reading stray
    // memory.
    iAppsFolder* subfolderAtIndex(long i) override { return subfolders.at(size_t(i)); }
    long numberOfFiles() override { return long(files.size()); }
    iAppsFile* fileAtIndex(long i) override { return files.at(size_t(i)); }
    long sortWeight() override { return weight; }
    CFStringRef name;
    long weight;
    std::vector<iAppsFolder*> subfolders;
    std::vector<iAppsFile*> files;
};

// Root ─ "All my photos" (weight 1, three photos) ─ "Trips\nand more" (a
// folder: no photos of its own) ─ "Seaside" (one photo) ─ and "Pets" (one
// photo whose file is missing: no URL).
class PhotoLibrary : public iAppsImportPanelDataProvider {
  public:
    // The files are made before any list is filled, because the lists copy the raw pointers. The
    // sea photo is in both the master and the seaside album, and the cat in both the master and
    // the pets.
    PhotoLibrary() {
        sea = std::make_unique<FakeFile>("Sea", "/photos/sea.jpg");
        dog = std::make_unique<FakeFile>("Dog", "/photos/dog.jpg");
        cat = std::make_unique<FakeFile>("Cat", "");
        master.files = {sea.get(), dog.get(), cat.get()};
        seaside.files = {sea.get()};
        // Only a subfolder is added here. With its file list empty, this folder gives the tests a
        // row that can be selected but offers nothing to choose.
        trips.subfolders = {&seaside};
        pets.files = {cat.get()};
        // This order is what the unsorted outline must show, and the tests use it as indices: 0 is
        // the master, 1 the trips, 2 the pets.
        root.subfolders = {&master, &trips, &pets};
    }
    iAppsFolder* rootFolder() override { return currentRoot; }
    FakeFolder root{"Library"}, master{"All my photos", 1}, trips{"Trips\nand more"},
        seaside{"Seaside"}, pets{"Pets"};
    std::unique_ptr<FakeFile> sea, dog, cat;
    // Tests point this at another folder to make the provider answer with a new root. It and the
    // lists above hold addresses inside this object, so the library must stay where it was
    // constructed.
    iAppsFolder* currentRoot = &root;
};

class PhotoSource : public iAppsWindowControllerDataSource {
  public:
    iAppsImportPanelDataProvider* dataProvider() override { return &library; }
    PhotoLibrary library;
};

// The interface file, the model and the source live as long as the test object, and controllers
// are given pointers to them. A controller must therefore be gone before the test body ends,
// either by Release or by the end of its modal run.
class Views : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        // A failed ASSERT in SetUp makes the test framework skip the test body, so the tests use
        // the interface file without checking it again.
        ASSERT_TRUE(plat::registerStandardControlClasses());
        ASSERT_EQ(plat::InterfaceFile::open(std::filesystem::path(DAUBERY_TEST_FIXTURES) /
                                                "TestImportPanel/TestPanel.plist",
                                            nib),
                  noErr);
    }
    void TearDown() override {
        // The hook set by runWith refers to that function's local variables and stays installed
        // after it returns. Clearing it here keeps it from reaching into the next test.
        plat::setModalLoopHook(nullptr);
        Fixture::TearDown();
    }
    // The names of the outline's rows, top to bottom.
    static std::vector<std::string> rowNames(XDataBrowser& browser) {
        std::vector<std::string> names;
        DataBrowserItemID id = 0;
        // No row count is asked for: the loop goes on until a row has no item and the call answers
        // with an error.
        for (uint32_t row = 0; plat::getDataBrowserTableViewItemID(browser.MacControl(), row, &id) == noErr; ++row) {
            plat::DataBrowserItemData data;
            // The false asks the view to fill in the data rather than store it. The names thus
            // come from the view's own callback and show what it would draw, such as a shortened
            // name.
            browser.GetSetItemData(id, kiAppsFolderProperty, &data, false);
            names.push_back(data.text);
        }
        return names;
    }
    // A window controller as a run makes it, over the library.
    TableWindowController* newController() {
        // The caller receives one reference and must Release it, except after a modal run, whose
        // end is expected to destroy the controller.
        auto* controller = new TableWindowController(nib.get(), "ImportPanel", &model);
        // This step throws when a control is missing, so it comes before the model is told of the
        // controller. A controller that failed halfway is never registered.
        controller->PostConstructor();
        model.SetWindowController(controller);
        controller->SetDataSource(&source);
        return controller;
    }
    std::unique_ptr<plat::InterfaceFile> nib;
    iAppsModelController model;
    PhotoSource source;
};

TEST_F(Views, TheOutlineShowsFirstLinesAndSortsHeavierFoldersFirst) {
    TableWindowController* controller = newController();
    iAppsOutlineView& outline = *controller->GetFolderView();
    // Unsorted: the library's order, the two-line name cut at its line feed.
    EXPECT_EQ(outline.GetSortOrder(), 0);
    EXPECT_EQ(rowNames(outline), (std::vector<std::string>{"All my photos", "Trips", "Pets"}));

    struct Case {
        UInt16 order;
        std::vector<std::string> rows;
    };
    // The master has weight 1 and the others 0, so it must lead in both directions. If the
    // direction also applied to the weight, one of the two cases would put it last.
    const Case cases[] = {
        {plat::kDataBrowserOrderIncreasing, {"All my photos", "Pets", "Trips"}},
        {plat::kDataBrowserOrderDecreasing, {"All my photos", "Trips", "Pets"}},
    };
    // The swap at the start of each pass changes the library itself. The first pass makes it
    // master, pets, trips, and the second puts the trips back before the pets.
    for (const Case& c : cases) {
        // Equal weights swap places, the heavier folder stays first.
        std::swap(source.library.root.subfolders[1], source.library.root.subfolders[2]);
        outline.SetSortOrder(c.order);
        // The folders were rearranged behind the view's back, so the rows are compared only after
        // a reload.
        outline.ReloadData();
        EXPECT_EQ(outline.GetSortOrder(), c.order);
        EXPECT_EQ(rowNames(outline), c.rows) << c.order;
    }
    // Zero stands for unsorted, and setting it must clear the sort property along with the order.
    outline.SetSortOrder(0);
    EXPECT_EQ(outline.GetSortOrder(), 0);
    EXPECT_EQ(outline.GetSortProperty(), 0u);
    controller->Release();
}

TEST_F(Views, WrappersAreMadeOnceAndReplacedWithTheirRoot) {
    iAppsDataProviderWrapper provider;
    provider.SetNativeProvider(&source.library);
    FolderWrapper* root = provider.GetRootFolderWrapper();
    FolderWrapper* trips = root->GetSubfolderWrapperAtIndex(1);
    // These compare addresses, not content: asking twice must give the same wrapper, and both
    // accessors must hand out the same object. Callers may therefore keep such a pointer while the
    // root stays the same.
    EXPECT_EQ(root->GetSubfolderWrapperAtIndex(1), trips);
    EXPECT_EQ(root->GetSubfolderAtIndex(1), trips);
    // The wrapper keeps the whole name with its line feed. Cutting it to the first line belongs to
    // the outline, not to the wrapper.
    EXPECT_EQ(trips->GetFolderName()->utf8(), "Trips\nand more");
    FileWrapper* sea = root->GetSubfolderWrapperAtIndex(0)->GetFileWrapperAtIndex(0);
    EXPECT_EQ(sea->GetFileURL()->path(), "/photos/sea.jpg");
    EXPECT_EQ(root->GetSubfolderWrapperAtIndex(0)->GetFileWrapperAtIndex(0), sea);
    // The same root keeps the tree; another root replaces it.
    EXPECT_EQ(provider.GetRootFolderWrapper(), root);
    EXPECT_EQ(root->GetSubfolderWrapperAtIndex(1), trips);
    // The provider notices the change when it is next asked for its root. From then on the earlier
    // root, trips and sea pointers belong to the replaced tree, so the test does not use them
    // again.
    source.library.currentRoot = &source.library.pets;
    FolderWrapper* pets = provider.GetRootFolderWrapper();
    // The native folder is compared because a wrapper's address alone would not tell which folder
    // it stands for.
    EXPECT_EQ(pets->GetNativeFolder(), &source.library.pets);
    EXPECT_EQ(pets->GetNumberOfFiles(), 1);
    // A wrapper of nothing answers nothing.
    FolderWrapper none(nullptr);
    EXPECT_EQ(none.GetNumberOfFiles(), 0);
    EXPECT_EQ(none.GetFolderName(), nullptr);
    // Even a wrapper without a folder answers with a file wrapper rather than null, so a caller
    // can go on to ask for its URL and gets null only there.
    ASSERT_NE(none.GetFileAtIndex(0), nullptr);
    EXPECT_EQ(none.GetFileAtIndex(0)->GetFileURL(), nullptr);
}

TEST_F(Views, AFileTableSelectionPostsTheBrowsersNoticeThenTheViews) {
    TableWindowController* controller = newController();
    iAppsFileView* view = controller->GetFileView();
    auto* table = dynamic_cast<iAppsFileTableView*>(view);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> heard;
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    // The sender is matched by its raw address, and the two base parts of the table may lie at
    // different addresses. The pointer is therefore turned into the exact base that posts the
    // notice before it becomes a void pointer.
    const auto a = center.addObserver(XDataBrowser::SelectionDidChangeNotification,
                                      static_cast<const void*>(static_cast<XDataBrowser*>(table)),
                                      [&](const plat::Notification&) { heard.push_back("browser"); });
    const auto b = center.addObserver(iAppsFileView::SelectionDidChangeNotification,
                                      static_cast<const void*>(view),
                                      [&](const plat::Notification&) { heard.push_back("file view"); });
    ASSERT_EQ(table->SetSelectedRow(1), noErr);
    // Both observers write to a local list, so they must be gone before it is. Removing them at
    // once also keeps later notices out of the comparison.
    center.removeObserver(a);
    center.removeObserver(b);
    // A selection may post more than one pair, so only the last two notices are compared. What
    // matters is that the view's notice comes after the browser's.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[heard.size() - 2], "browser");
    EXPECT_EQ(heard.back(), "file view");
    EXPECT_EQ(table->GetSelectedFileURL()->path(), "/photos/dog.jpg");

    // Without a delegate every file is shown and enabled.
    view->SetDelegate(nullptr);
    FakeFile odd("Odd", "/photos/odd.xyz");
    FileWrapper wrapper(&odd);
    // The model now allows only jpg, while the odd file ends in xyz. The view does not consult
    // this list itself: without a delegate the file still passes, and once the controller is the
    // delegate again it is refused.
    model.SetDisplayableFileTypes(std::make_shared<const std::set<std::string>>(std::set<std::string>{"jpg"}));
    EXPECT_TRUE(view->ShouldDisplayFile(&wrapper));
    EXPECT_TRUE(view->IsFileEnabled(&wrapper));
    view->SetDelegate(controller);
    EXPECT_FALSE(view->ShouldDisplayFile(&wrapper));
    controller->Release();
}

TEST_F(Views, TheChosenFilesFollowTheModelsFlags) {
    struct Case {
        const char* what;
        bool files, directories;
        std::vector<std::string> urls;
    };
    // The master album is shown with its second photo chosen; the cat's
    // file is missing, so it has no URL.
    const Case cases[] = {
        {"files: the selection", true, false, {"/photos/dog.jpg"}},
        {"both: every file of the folder", true, true, {"/photos/sea.jpg", "/photos/dog.jpg"}},
        {"directories only: every file", false, true, {"/photos/sea.jpg", "/photos/dog.jpg"}},
        {"neither: nothing", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its window with the same flags, so the folder and the selection start
        // out equal. The flags under test are set only after the second photo is chosen.
        model.SetCanChooseFiles(true);
        model.SetCanChooseDirectories(false);
        TableWindowController* controller = newController();
        controller->RestoreUIState();
        controller->GetFileView()->SetItemSelectedAtIndex(1);
        model.SetCanChooseFiles(c.files);
        model.SetCanChooseDirectories(c.directories);
        // Changing the model's flags is not a selection change, so the notice is delivered by
        // hand. Without it the controller could answer with files gathered under the earlier
        // flags.
        controller->SelectionDidChange(nullptr); // drops the cache
        std::vector<std::string> paths;
        // The answer is null, not an empty list, when nothing can be chosen. The paths then stay
        // empty, which is what the last case expects.
        if (CFURLArrayRef urls = controller->CopySelectedFileURLs())
            for (const CFURLRef& url : *urls)
                paths.push_back(url->path());
        EXPECT_EQ(paths, c.urls);
        // The button, the list of URLs and the info must agree: OK is enabled and the info is
        // present exactly when there is at least one URL.
        EXPECT_EQ(controller->GetOKButton()->IsEnabled(), !c.urls.empty());
        CFDictionaryRef info = controller->CopySelectedFileInfo();
        EXPECT_EQ(info != nullptr, !c.urls.empty());
        controller->Release();
        // Releasing the controller must also clear the model's pointer to it, so the next pass can
        // register a new one.
        EXPECT_EQ(model.GetWindowController(), nullptr);
    }
}

TEST_F(Views, AnotherFolderEmptiesTheCacheAndAnEmptyOneDisablesOK) {
    TableWindowController* controller = newController();
    controller->RestoreUIState();
    iAppsOutlineView& outline = *controller->GetFolderView();
    XControl* ok = controller->GetOKButton();
    // The first folder is shown with its first photo chosen.
    ASSERT_NE(controller->CopySelectedFileURLs(), nullptr);
    EXPECT_EQ(controller->CopySelectedFileURLs()->front()->path(), "/photos/sea.jpg");
    EXPECT_TRUE(ok->IsEnabled());
    // "Trips" holds no photos of its own.
    ASSERT_EQ(outline.SetSelectedRow(1), noErr);
    // The first photo's URL was fetched and may have been cached before the row changed. A null
    // here shows that the new folder does not inherit it.
    EXPECT_EQ(controller->CopySelectedFileURLs(), nullptr);
    EXPECT_FALSE(ok->IsEnabled());
    // "Pets" holds only the missing photo: still nothing to choose.
    ASSERT_EQ(outline.SetSelectedRow(2), noErr);
    EXPECT_FALSE(ok->IsEnabled());
    // Going back to the first row must choose its first photo again, so the button is not stuck in
    // the disabled state the two other folders left.
    ASSERT_EQ(outline.SetSelectedRow(0), noErr);
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(controller->CopySelectedFileURLs()->front()->path(), "/photos/sea.jpg");
    controller->Release();
}

// Runs the window modally; the hook does `act` once the loop waits.
int runWith(iAppsModelController& model, TableWindowController* controller,
            std::function<void(TableWindowController*)> act) {
    // The flag lets the action run on the hook's first call only. It is set before the action, so
    // a call to the hook from within the action returns at once.
    bool done = false;
    plat::setModalLoopHook([&](const plat::EventRecord&, bool) {
        if (done) return;
        done = true;
        act(controller);
    });
    controller->RunModal();
    // The result is read from the model because the controller may already have been destroyed by
    // the end of its run.
    return model.GetLastResult();
}

TEST_F(Views, ARunEndsByOKCancelCloseBoxOrDoubleClick) {
    // The close box: the run ends without a result.
    bool destroyed = false;
    TableWindowController* controller = newController();
    // The flag lives in the test, so it can still be read after the run, when the controller
    // itself must no longer be touched.
    controller->destroyed = &destroyed;
    WindowRef window = controller->GetWindow()->MacWindow();
    EXPECT_EQ(runWith(model, controller,
                      [&](TableWindowController*) {
                          plat::CarbonEvent close(plat::kClassWindow, plat::kWindowKindClose);
                          // The close event names its window in the direct object parameter, as
                          // Carbon window events do. The window was fetched before the run because
                          // the action needs it while the loop waits.
                          plat::setPointerParam(close, plat::kParamDirectObject, window);
                          window->target().send(close);
                      }),
              -2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(model.GetWindowController(), nullptr);

    // A double click in the table confirms after the view's callback.
    destroyed = false;
    controller = newController();
    controller->destroyed = &destroyed;
    EXPECT_EQ(runWith(model, controller,
                      [&](TableWindowController* c) {
                          auto* table = dynamic_cast<iAppsFileTableView*>(c->GetFileView());
                          table->SetSelectedRow(1);
                          // The notice is delivered by hand for the row just selected, so the run
                          // must confirm the dog and not the photo chosen at the start.
                          table->ItemNotification(table->GetSelectedItem(), plat::kDataBrowserItemDoubleClicked);
                          // Still here inside the notice.
                          EXPECT_FALSE(destroyed);
                      }),
              1);
    EXPECT_TRUE(destroyed);
    // The controller is gone by now, so the model must have kept the chosen URLs, and the info
    // under its option key, on its own.
    ASSERT_NE(model.GetLastSelectedURLs(), nullptr);
    EXPECT_EQ(model.GetLastSelectedURLs()->front()->path(), "/photos/dog.jpg");
    EXPECT_NE(model.GetOptionsObjectForKey("kSelectedFileInfoKey"), nullptr);

    // Cancel by its button keeps the last confirmed run's files.
    controller = newController();
    EXPECT_EQ(runWith(model, controller,
                      [](TableWindowController* c) {
                          plat::simulateCustomControlClick(c->GetCancelButon()->MacControl(), 1, 0);
                      }),
              0);
    // The result is 0 for this run, yet the dog from the double click remains. A caller must look
    // at the result before taking these URLs as the answer of the latest run.
    EXPECT_EQ(model.GetLastSelectedURLs()->front()->path(), "/photos/dog.jpg");

    // OK by its button.
    controller = newController();
    EXPECT_EQ(runWith(model, controller,
                      [](TableWindowController* c) {
                          plat::simulateCustomControlClick(c->GetOKButton()->MacControl(), 1, 0);
                      }),
              1);
    // Nothing was selected before the click, so this also shows that a new window starts with the
    // first photo of the first folder, not with the dog of the earlier run.
    EXPECT_EQ(model.GetLastSelectedURLs()->front()->path(), "/photos/sea.jpg");
}

TEST_F(Views, AMissingControlFailsTheConstruction) {
    // This controller is constructed before the failing one and completed after it, which shows
    // that one failure does not spoil another window.
    auto* controller = new TableWindowController(nib.get(), "ImportPanel", &model);
    std::unique_ptr<plat::InterfaceFile> bare;
    ASSERT_EQ(plat::InterfaceFile::open(std::filesystem::path(DAUBERY_TEST_FIXTURES) / "Panel.plist", bare), noErr);
    auto* without = new TableWindowController(bare.get(), "Panel", &model);
    // The window itself is found, so the constructor succeeds and the object exists. Only the
    // later search for its controls throws, which is why the controller still has to be released.
    EXPECT_THROW(without->PostConstructor(), long);
    without->Release();
    controller->PostConstructor();
    controller->Release();
    // Here the constructor itself throws, because the interface file has no window of that name.
    // No object comes into being, so there is nothing to release.
    EXPECT_THROW(TableWindowController(nib.get(), "Nowhere", &model), long);
}

} // namespace
