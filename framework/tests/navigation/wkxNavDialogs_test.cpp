// The program's own open and save dialogs, run on the headless toolbox with
// the bundle's navigation resources; each test scripts its input as steps
// that run whenever the dialog waits.

#include "framework/controls/wkxEditor.h"
#include "framework/controls/wkxTextList.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "framework/navigation/wkxCustomFile.h"
#include "framework/navigation/wkxNavDialogs.h"
#include "framework/navigation/wkxNavWindow.h"
#include "archive/objects/ArchiveResources.h"
#include "framework/tests/navigation/DialogSteps.h"
#include "framework/tests/navigation/HomeTree.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/EventManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kReturnKey = 0x24, kEscapeKey = 0x35, kDownKey = 0x7D;
constexpr char kReturn = 13, kEscape = 27, kDownArrow = 31;

// A custom area of two controls: a check box and a list of formats.
constexpr int16_t kCustomItems = 143;

struct GetNotices {
    std::vector<int16_t> codes; // without the listing questions
    std::vector<std::pair<int16_t, std::string>> asked;
    std::vector<wkxGetFileNotice> all;
    std::vector<std::string> kinds; // set before the dialog is made
    static bool callback(wkxGetFileNotice& n, void* user) {
        auto* self = static_cast<GetNotices*>(user);
        self->all.push_back(n);
        const std::string name =
            n.file.isValid() ? fs::path(n.file.path()).filename().string() : "";
        if (n.code == kwkxGetFileShowFile || n.code == kwkxGetFileShowFolder) {
            self->asked.emplace_back(n.code, name);
            return true;
        }
        if (n.code == kwkxGetFileBeforeCreate)
            static_cast<plat::NavDialogCreationOptions*>(n.parameters)->popupItems = self->kinds;
        self->codes.push_back(n.code);
        return n.code == kwkxGetFilePreview;
    }
};

struct PutNotices {
    std::vector<int16_t> codes;
    static bool callback(wkxPutFileNotice& n, void* user) {
        static_cast<PutNotices*>(user)->codes.push_back(n.code);
        return true;
    }
};

struct NavDialogs : WindowFixture {
    HomeTree tree;
    resArchive archive = nullptr;
    std::unique_ptr<ArchiveResources> resources;
    DialogSteps steps;
    wkxNavWindow* shown = nullptr;
    std::vector<std::string> listings; // the folder of each listing
    uint32_t ticks = 1000;

    void SetUp() override {
        WindowFixture::SetUp();
        plat::resetWindowServer(640, 480);
        ASSERT_EQ(memInit(), 0);
        fileSpec path(DAUBERY_NAV_TEST_ARCHIVE, fileEncodingPOSIX);
        archive = resOpenArchive(&path, true);
        ASSERT_NE(archive, nullptr) << DAUBERY_NAV_TEST_ARCHIVE;
        resources = std::make_unique<ArchiveResources>(archive);
        plat::setResourceSource(resources.get());
        tree.make("navdialogs");
        fs::create_directories(root() / "pics" / "sub");
        for (const char* f : {"pics/a.png", "pics/B.txt", "pics/.hidden", "pics/sub/deep.png"})
            std::ofstream(root() / f) << "x";
        fs::create_directories(root() / "pics" / ".cache");
        wkxNavDialogHooks hooks;
        hooks.listed = [this](wkxNavWindow& w) {
            shown = &w;
            listings.push_back(
                w.pathOfRow(int16_t(w.findControl(kwkxNavFolderList)->getMaximum())));
        };
        hooks.idle = takeNextStep(steps);
        wkxInstallNavDialogs(std::move(hooks));
    }
    void TearDown() override {
        plat::setNavService(nullptr);
        plat::setResourceSource(nullptr);
        if (archive) resCloseArchive(archive, false, true);
        tree.remove();
        WindowFixture::TearDown();
    }
    const fs::path& root() const { return tree.root(); }
    std::string path(const std::string& rel) const { return tree.path(rel); }

    // A custom area: 'DLOG' for its size, 'DITL' for its controls.
    void addCustomItems() {
        plat::DialogTemplate d;
        d.bounds = {0, 0, 300, 40};
        d.definition = 5;
        d.itemsId = kCustomItems;
        resources->put(plat::kDialogResourceType, kCustomItems, plat::encodeDialogResource(d));
        const auto item = [](uint8_t kind, std::string text, plat::Rect r) {
            return plat::DialogItemTemplate{r, kind,
                                            std::vector<uint8_t>(text.begin(), text.end())};
        };
        resources->put(plat::kItemListResourceType, kCustomItems,
                       plat::encodeItemListResource(
                           {item(plat::kCheckBoxItem, "Loud\\77", {0, 0, 120, 20}),
                            item(kwkxTextList1Item, "PNG\rJPEG\\78", {140, 0, 220, 40})}));
    }

    // Steps: each runs when the dialog next waits.
    void then(std::function<void()> step) { steps.push_back(std::move(step)); }
    void key(uint8_t virtualCode, char c) {
        then([=, this] {
            plat::EventRecord r = WindowFixture::key(uint8_t(c), virtualCode);
            r.when = ticks++;
            plat::events().postRecord(r);
        });
    }
    static void pressAt(dcPoint global, uint32_t when) {
        plat::EventRecord down;
        down.what = plat::kMouseDown;
        down.where = {global.y, global.x};
        down.when = when;
        plat::events().postRecord(down);
        plat::EventRecord up = down;
        up.what = plat::kMouseUp;
        plat::events().postRecord(up);
    }
    // A press on the row of a list of the dialog shown (rows from 1).
    // A press on the row of a list of the dialog shown (rows from 1); twice
    // makes it a double press.
    void pressRow(uint16_t listId, std::function<int()> row, bool twice = false) {
        then([=, this] {
            auto* list = static_cast<wkxTextList*>(shown->findControl(listId));
            const int h = int(list->getCellSize() >> 16);
            const dcRect b = list->getBounds();
            const int16_t y = int16_t(b.top + (row() - list->getFirstVisibleRow()) * h + h / 2);
            const dcPoint at = shown->localToGlobal({int16_t(b.left + 5), y});
            pressAt(at, ticks += 100);
            if (twice) pressAt(at, ticks += 2);
        });
    }
    void pressFile(const std::string& name, bool twice = false) {
        pressRow(
            kwkxNavFileList, [=, this] { return rowOf(name); }, twice);
    }
    void pressControl(uint16_t id) {
        then([=, this] {
            const dcRect b = shown->findControl(id)->getBounds();
            pressAt(shown->localToGlobal({int16_t(b.left + 4), int16_t(b.top + 4)}), ticks += 100);
        });
    }
    void type(const std::string& text) {
        then([=, this] {
            plat::CarbonEvent e(plat::kClassTextInput, plat::kTextKindUnicodeForKey, 0);
            e.set<std::string>(plat::kParamText, text);
            shown->handleCarbonEvent(e);
        });
    }
    int rowOf(const std::string& name) const {
        const auto& e = shown->entries();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].name == name) return int(i + 1);
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }
    // The visible framework window with that title, if any.
    static wkxWindow* windowTitled(const std::string& title) {
        for (wkxEventWindow* e : *wkxWindowList) {
            auto* w = dynamic_cast<wkxWindow*>(e);
            if (w && w->isVisible() && w->title().cString() == title) return w;
        }
        return nullptr;
    }
    // The message of the alert shown now with that title, "" when none.
    static std::string alertText(const std::string& title) {
        wkxWindow* w = windowTitled(title);
        return w && w->findControl(1) ? std::string(w->findControl(1)->getText().cString()) : "";
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const wkxNavEntry& e : shown->entries())
            out.push_back(e.isFolder ? e.name + "/" : e.name);
        return out;
    }
};

// Every event callback of a dialog made directly, by selector.
struct Selectors {
    std::vector<plat::NavSelector> seen;
    std::string startLocation;
    plat::NavCallbacks callbacks() {
        plat::NavCallbacks cb;
        cb.event = [this](plat::NavSelector s, plat::NavCBRec& r) {
            seen.push_back(s);
            if (s == plat::kNavCBStart) startLocation = r.dialog->location();
        };
        return cb;
    }
};

TEST_F(NavDialogs, OpenWithoutItemsListsFoldersFirstAndChoosesByMouseAndReturn) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    std::vector<std::string> listed;
    pressFile("a.png");
    then([&] { listed = names(); });
    key(kReturnKey, kReturn);
    GetNotices log;
    wkxCustomGetFile dialog(nullptr, 0, &start, &GetNotices::callback, &log);

    EXPECT_EQ(log.codes, (std::vector<int16_t>{7, 1, 0, 4, 9, 2, 10}));
    // Hidden entries are never listed, nor asked about; folders come first.
    EXPECT_EQ(listed, (std::vector<std::string>{"sub/", "a.png", "B.txt"}));
    std::sort(log.asked.begin(), log.asked.end());
    EXPECT_EQ(log.asked, (std::vector<std::pair<int16_t, std::string>>{
                             {5, "B.txt"}, {5, "a.png"}, {6, "sub"}}));
    ASSERT_TRUE(dialog.chosenFile().isValid());
    EXPECT_EQ(std::string(dialog.chosenFile().path()), path("pics/a.png"));
    // The window is gone once the dialog ended.
    EXPECT_EQ(windowTitled("Open"), nullptr);
}

TEST_F(NavDialogs, OpenWithItemsReportsTheCustomControlsAndTheKindChosen) {
    addCustomItems();
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    dcRect area, check, accept, fileList;
    pressFile("a.png");
    then([&] {
        area = shown->customArea();
        check = shown->findControl(kwkxNavFirstCustomControl)->getBounds();
        accept = shown->findControl(kwkxNavAcceptButton)->getBounds();
        fileList = shown->findControl(kwkxNavFileList)->getBounds();
    });
    pressControl(kwkxNavFirstCustomControl + 1);
    pressRow(kwkxNavKindList, [] { return 2; });
    key(kReturnKey, kReturn);
    GetNotices log;
    log.kinds = {"Pictures", "All files"};
    wkxCustomGetFile dialog(nullptr, kCustomItems, &start, &GetNotices::callback, &log);

    EXPECT_EQ(log.codes, (std::vector<int16_t>{7, 1, 0, 4, 3, 8, 9, 2, 10}));
    for (const wkxGetFileNotice& n : log.all) {
        if (n.code == kwkxGetFileStart) {
            EXPECT_EQ(n.value, kwkxNavFirstCustomControl);
        }
        if (n.code == kwkxGetFileMouseDown) {
            EXPECT_EQ(n.control, kwkxNavFirstCustomControl + 1); // the list
            EXPECT_EQ(n.item, kwkxNavFirstCustomControl + 1);
        }
        if (n.code == kwkxGetFileTypePopup) {
            EXPECT_EQ(n.value, 1); // the second kind
        }
    }
    // The area is as wide as the dialog and as high as its 'DLOG', below the
    // lists and above the buttons, and its controls sit in it.
    EXPECT_GE(area.right - area.left, 300);
    EXPECT_EQ(area.bottom - area.top, 40);
    EXPECT_GE(area.top, fileList.bottom);
    EXPECT_GE(accept.top, area.bottom);
    EXPECT_EQ(check.left, area.left);
    EXPECT_EQ(check.top, area.top);
    EXPECT_EQ(std::string(dialog.chosenFile().path()), path("pics/a.png"));
}

TEST_F(NavDialogs, TheKeyboardWalksTheFilesAndOpensFolders) {
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    key(kDownKey, kDownArrow); // sub/
    key(kReturnKey, kReturn);  // into it
    key(kDownKey, kDownArrow); // deep.png
    key(kReturnKey, kReturn);  // chosen
    ASSERT_EQ(d->run(), 0);
    using namespace plat;
    EXPECT_EQ(s.seen, (std::vector<NavSelector>{kNavCBCustomize, kNavCBStart, kNavCBSelectEntry,
                                                kNavCBNewLocation, kNavCBSelectEntry, kNavCBAccept,
                                                kNavCBTerminate}));
    EXPECT_EQ(listings, (std::vector<std::string>{path("pics"), path("pics/sub")}));
    NavReply reply;
    ASSERT_EQ(d->getReply(&reply), 0);
    EXPECT_TRUE(reply.validRecord);
    EXPECT_EQ(reply.selection, std::vector<std::string>{path("pics/sub/deep.png")});
}

// A name that is not UTF-8 (here Latin-1) is listed and chosen as the bytes
// the folder holds, so that the file chosen is the file opened.
TEST_F(NavDialogs, ANameThatIsNotUtf8IsChosenAsItsOwnBytes) {
    const std::string odd = "caf\xE9.png";
    fs::create_directories(root() / "odd");
    std::ofstream(root() / "odd" / odd) << "x";
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->setLocation(path("odd")), 0);
    std::vector<std::string> listed;
    then([&] { listed = names(); });
    key(kDownKey, kDownArrow);
    key(kReturnKey, kReturn);
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(listed, std::vector<std::string>{odd});
    plat::NavReply reply;
    ASSERT_EQ(d->getReply(&reply), 0);
    ASSERT_TRUE(reply.validRecord);
    EXPECT_EQ(reply.selection, std::vector<std::string>{path("odd/" + odd)});
}

TEST_F(NavDialogs, ADoublePressOpensAFolderAndChoosesAFile) {
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    pressFile("sub", true);
    pressFile("deep.png", true);
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(listings, (std::vector<std::string>{path("pics"), path("pics/sub")}));
    // The release of the press that chose the file stays with the dialog:
    // nothing of it reaches the window under it.
    EXPECT_EQ(plat::events().pendingCount(), 0u);
    plat::NavReply reply;
    ASSERT_EQ(d->getReply(&reply), 0);
    ASSERT_TRUE(reply.validRecord);
    EXPECT_EQ(reply.selection, std::vector<std::string>{path("pics/sub/deep.png")});
}

// The rows of a folder opened with a double press are drawn at once, not
// only at the next press in the list.
TEST_F(NavDialogs, AFolderOpenedByADoublePressShowsItsRows) {
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    int inked = -1;
    pressFile("sub", true);
    then([&] {
        // Ink in the first row's text (the row's left part, past its margin).
        auto* list = static_cast<wkxTextList*>(shown->findControl(kwkxNavFileList));
        const int h = int(list->getCellSize() >> 16);
        const dcRect b = list->getBounds();
        const plat::RGB paper = shown->port()->getPixel(b.left + 2, b.top + 1);
        inked = 0;
        for (int y = b.top; y < b.top + h; ++y)
            for (int x = b.left; x < b.left + 60; ++x)
                if (!(shown->port()->getPixel(x, y) == paper)) ++inked;
    });
    key(kEscapeKey, kEscape);
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(listings.back(), path("pics/sub"));
    EXPECT_GT(inked, 0);
}

TEST_F(NavDialogs, SavingGoesIntoAFolderChosenInTheList) {
    Selectors s;
    plat::NavDialogCreationOptions options;
    options.saveFileName = "new.png";
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::PutFile, options, s.callbacks(), &status);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    std::string kept;
    pressFile("sub");
    key(kReturnKey, kReturn); // the list has the focus: into the folder
    then([&] { kept = shown->name(); });
    key(kReturnKey, kReturn); // then saved there
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(kept, "new.png"); // a folder chosen leaves the name alone
    EXPECT_EQ(listings, (std::vector<std::string>{path("pics"), path("pics/sub")}));
    plat::NavReply reply;
    d->getReply(&reply);
    ASSERT_TRUE(reply.validRecord);
    EXPECT_EQ(reply.selection, std::vector<std::string>{path("pics/sub")});
    EXPECT_EQ(reply.saveFileName, "new.png");
}

// The kinds list starts on the kind the options choose; the client sets a
// custom control's value, use and text and reads them back.
TEST_F(NavDialogs, TheClientSetsTheFirstKindAndItsControls) {
    addCustomItems();
    const int16_t box = kwkxNavFirstCustomControl;
    plat::NavDialogCreationOptions options;
    options.saveFileName = "new.png";
    options.popupItems = {"BMP", "JPEG", "PDF"};
    options.popupChoice = 1;
    plat::NavDialog* dialog = nullptr;
    plat::NavCallbacks cb;
    cb.event = [&](plat::NavSelector s, plat::NavCBRec& r) {
        if (s == plat::kNavCBStart) {
            r.dialog->addControlList(kCustomItems);
            r.dialog->setControlValue(box, 1);
            r.dialog->setControlEnabled(box, false);
            r.dialog->setControlText(box, "Quiet");
        }
    };
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::PutFile, options, cb, &status);
    dialog = d.get();
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    uint16_t kind = 0, value = 0, enabled = 1;
    std::string text;
    int16_t readValue = -1;
    bool readEnabled = true;
    then([&] {
        kind = shown->findControl(kwkxNavKindList)->getValue();
        wkxControl* c = shown->findControl(box);
        value = c->getValue();
        enabled = c->isEnabled();
        text = c->getText().cString();
        readValue = dialog->controlValue(box);
        readEnabled = dialog->controlEnabled(box);
    });
    key(kEscapeKey, kEscape);
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(kind, 2); // rows count from 1
    EXPECT_EQ(value, 1);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(text, "Quiet");
    EXPECT_EQ(readValue, 1);
    EXPECT_FALSE(readEnabled);
    // Not a custom control: nothing to read.
    EXPECT_EQ(d->controlValue(kwkxNavKindList), 0);
}

TEST_F(NavDialogs, TheFolderListGoesUpAndEscapeCancels) {
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    ASSERT_EQ(d->setLocation(path("pics/sub")), 0);
    int depth = 0;
    then([&] { depth = shown->findControl(kwkxNavFolderList)->getMaximum(); });
    pressRow(kwkxNavFolderList, [&] { return depth - 1; }); // the parent
    key(kEscapeKey, kEscape);
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(listings, (std::vector<std::string>{path("pics/sub"), path("pics")}));
    EXPECT_EQ(s.seen.back(), plat::kNavCBTerminate);
    EXPECT_EQ(s.seen[s.seen.size() - 2], plat::kNavCBCancel);
    plat::NavReply reply;
    d->getReply(&reply);
    EXPECT_FALSE(reply.validRecord);
}

// The client hears each key first; a key it takes never reaches the
// dialog, one it lets pass works as ever.
TEST_F(NavDialogs, TheClientsKeyHookTakesKeysBeforeTheDialog) {
    Selectors s;
    plat::NavCallbacks callbacks = s.callbacks();
    std::vector<uint8_t> heard;
    callbacks.keyDown = [&](const plat::EventRecord& e) {
        heard.push_back(uint8_t(e.message >> 8));
        return uint8_t(e.message >> 8) == kDownKey;
    };
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, std::move(callbacks), &status);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    key(kDownKey, kDownArrow); // taken: nothing is chosen
    key(kEscapeKey, kEscape);  // passed on: the dialog cancels
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(heard, (std::vector<uint8_t>{kDownKey, kEscapeKey}));
    using namespace plat;
    EXPECT_EQ(s.seen, (std::vector<NavSelector>{kNavCBCustomize, kNavCBStart, kNavCBCancel,
                                                kNavCBTerminate}));
}

// The window the dialog came over takes the keys back, cancelled or not;
// without one nothing is selected.
TEST_F(NavDialogs, TheWindowUnderTheDialogIsCurrentAgainAfterIt) {
    for (const bool accept : {false, true}) {
        ProbeWindow* main =
            WindowFixture::shown(accept ? "main-accept" : "main-cancel", {0, 0, 320, 240});
        main->select();
        ASSERT_EQ(wkxCurrentWindow, main);
        Selectors s;
        plat::Status status = 0;
        auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
        ASSERT_EQ(d->setLocation(path("pics")), 0);
        if (accept) pressFile("a.png");
        key(accept ? kReturnKey : kEscapeKey, accept ? kReturn : kEscape);
        ASSERT_EQ(d->run(), 0);
        EXPECT_EQ(wkxCurrentWindow, main) << accept;
        delete main;
    }
    ASSERT_EQ(wkxCurrentWindow, nullptr);
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    key(kEscapeKey, kEscape);
    ASSERT_EQ(d->run(), 0);
    EXPECT_EQ(wkxCurrentWindow, nullptr);
}

TEST_F(NavDialogs, AMissingStartFolderFallsBackToDocumentsThenHome) {
    const struct {
        bool documents;
        const char* expected;
    } cases[] = {{true, "home/Documents"}, {false, "home"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::remove_all(root() / "home" / "Documents");
        if (c.documents) fs::create_directories(root() / "home" / "Documents");
        // Through the open dialog with a start folder that is gone.
        fileSpec gone(path("gone").c_str(), fileEncodingPOSIX);
        listings.clear();
        GetNotices log;
        wkxCustomGetFile open(nullptr, 0, &gone, &GetNotices::callback, &log);
        ASSERT_FALSE(listings.empty());
        EXPECT_EQ(listings.front(), path(c.expected));
        // A dialog given no folder at all starts there too.
        Selectors s;
        plat::Status status = 0;
        auto d = plat::navCreateDialog(plat::NavDialogKind::PutFile, {}, s.callbacks(), &status);
        EXPECT_EQ(d->setLocation(path("gone")), plat::kNavNotAFolder);
        d->run();
        EXPECT_EQ(s.startLocation, path(c.expected));
    }
}

TEST_F(NavDialogs, SaveProposesTheDefaultNameAndSavesTheNameTyped) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    std::string proposed, label;
    then([&] {
        proposed = shown->name();
        label = shown->findControl(kwkxNavAcceptButton)->getText().cString();
    });
    type("drawing.png"); // replaces the proposed name, which is chosen whole
    key(kReturnKey, kReturn);
    PutNotices log;
    wkxCustomPutFile save(nullptr, 0, &start, &PutNotices::callback, &log);
    // Without a name given, the string table's (here its key, as no table is
    // loaded).
    EXPECT_EQ(proposed, "NavigationStrings.defaultFileName");
    EXPECT_EQ(label, "Save");
    EXPECT_EQ(log.codes, (std::vector<int16_t>{6, 1, 7, 8}));
    ASSERT_TRUE(save.destination().isValid());
    EXPECT_EQ(std::string(save.destination().path()), path("pics/drawing.png"));
}

// The save dialog's own accept step cleans the typed name before the
// window checks it: a slash between two letters becomes an underscore.
TEST_F(NavDialogs, ASlashTypedInASaveNameBecomesAnUnderscore) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    type("a/b");
    key(kReturnKey, kReturn);
    wkxCustomPutFile save(nullptr, 0, &start, nullptr, nullptr);
    ASSERT_TRUE(save.destination().isValid());
    EXPECT_EQ(std::string(save.destination().path()), path("pics/a_b"));
    EXPECT_TRUE(steps.empty());
}

// The program's own bundle gives the proposed name from its string table.
TEST_F(NavDialogs, TheBundleProposesUntitled) {
    plat::setMainBundleForTesting(DAUBERY_NAV_TEST_BUNDLE);
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    std::string proposed;
    then([&] { proposed = shown->name(); });
    key(kEscapeKey, kEscape);
    wkxCustomPutFile save(nullptr, 0, &start, nullptr, nullptr);
    plat::setMainBundleForTesting("");
    EXPECT_EQ(proposed, "Untitled");
    EXPECT_FALSE(save.destination().isValid());
}

TEST_F(NavDialogs, UnusableNamesAreRefusedWithTheirReason) {
    const struct {
        std::string name;
        int16_t reason;
    } cases[] = {
        {"my/picture", kwkxNavTextSlash}, {"/etc/passwd", kwkxNavTextSlash},
        {"", kwkxNavTextNoName},          {".", kwkxNavTextNoName},
        {"..", kwkxNavTextNoName},        {std::string(256, 'n'), kwkxNavTextTooLong},
        {"sub", kwkxNavTextFolderExists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string told;
        then([&] { shown->proposeName(c.name); });
        key(kReturnKey, kReturn);
        then([&] { told = alertText("Choose another name"); });
        key(kReturnKey, kReturn); // OK
        key(kEscapeKey, kEscape); // then the save dialog cancels
        Selectors s;
        plat::NavDialogCreationOptions options;
        options.saveFileName = "x";
        plat::Status status = 0;
        auto d =
            plat::navCreateDialog(plat::NavDialogKind::PutFile, options, s.callbacks(), &status);
        ASSERT_EQ(d->setLocation(path("pics")), 0);
        d->run();
        EXPECT_EQ(told, wkxNavText(c.reason, c.name));
        EXPECT_FALSE(told.empty());
        plat::NavReply reply;
        d->getReply(&reply);
        EXPECT_FALSE(reply.validRecord);
        // The client saw the name once (it may clean it) before the refusal.
        EXPECT_EQ(std::count(s.seen.begin(), s.seen.end(), plat::kNavCBAccept), 1);
        EXPECT_TRUE(steps.empty());
        steps.clear();
    }
    EXPECT_TRUE(fs::exists(root() / "pics" / "sub"));
}

TEST_F(NavDialogs, SavingOverAFileAsksFirst) {
    std::vector<std::string> asked;
    plat::NavDialogCreationOptions options;
    options.saveFileName = "a.png";
    options.actionButtonLabel = "Keep";
    options.windowTitle = "Keep your picture";
    std::string label;
    then([&] { label = shown->findControl(kwkxNavAcceptButton)->getText().cString(); });
    key(kReturnKey, kReturn);
    then([&] { asked.push_back(alertText("Replace?")); });
    key(kEscapeKey, kEscape); // no: back to the dialog
    then([&] { EXPECT_NE(windowTitled("Keep your picture"), nullptr); });
    key(kReturnKey, kReturn);
    then([&] { asked.push_back(alertText("Replace?")); });
    key(kReturnKey, kReturn); // replace
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::PutFile, options, s.callbacks(), &status);
    ASSERT_EQ(d->setLocation(path("pics")), 0);
    d->run();
    EXPECT_EQ(label, "Keep");
    EXPECT_EQ(asked, (std::vector<std::string>(2, wkxNavText(kwkxNavTextReplace, "a.png"))));
    plat::NavReply reply;
    d->getReply(&reply);
    ASSERT_TRUE(reply.validRecord);
    EXPECT_EQ(reply.saveFileName, "a.png");
    EXPECT_EQ(reply.selection, std::vector<std::string>{path("pics")});
    // The client sees the name at each press of the accept button.
    EXPECT_EQ(std::count(s.seen.begin(), s.seen.end(), plat::kNavCBAccept), 2);
}

TEST_F(NavDialogs, SaveTakesAChosenFilesNameAndReportsTheFormatPopup) {
    addCustomItems();
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    pressFile("B.txt");
    std::string name;
    then([&] { name = shown->name(); });
    pressControl(kwkxNavFirstCustomControl + 1); // the format pop-up's place
    key(kEscapeKey, kEscape);
    PutNotices log;
    wkxCustomPutFile save(plat::makeString("Untitled"), kCustomItems, &start, &PutNotices::callback,
                          &log);
    EXPECT_EQ(name, "B.txt");
    EXPECT_EQ(log.codes, (std::vector<int16_t>{6, 1, 10, 4, 9, 8}));
    EXPECT_FALSE(save.destination().isValid());
}

TEST_F(NavDialogs, ADialogThatNobodyAnswersCancels) {
    // No steps: the first wait gives up.
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    EXPECT_EQ(d->run(), 0);
    EXPECT_EQ(d->run(), plat::kNavWrongDialogState);
    EXPECT_EQ(s.seen, (std::vector<plat::NavSelector>{plat::kNavCBCustomize, plat::kNavCBStart,
                                                      plat::kNavCBCancel, plat::kNavCBTerminate}));
    EXPECT_EQ(d->addControlList(kCustomItems), plat::kNavWrongDialogState);
}

TEST_F(NavDialogs, WithoutItsResourcesADialogFailsAndItsCallerStillEnds) {
    ArchiveResources none(nullptr);
    plat::setResourceSource(&none);
    Selectors s;
    plat::Status status = 0;
    auto d = plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, s.callbacks(), &status);
    EXPECT_EQ(d->run(), -192);
    EXPECT_TRUE(s.seen.empty());
    GetNotices log;
    wkxCustomGetFile open(nullptr, 0, nullptr, &GetNotices::callback, &log);
    EXPECT_EQ(log.codes, (std::vector<int16_t>{7, 10}));
    EXPECT_FALSE(open.replyValid());
    plat::setResourceSource(resources.get());
}

} // namespace
