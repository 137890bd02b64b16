/*
 * Exercises the undo manager against a menu bar and logging fakes. Probe records write their name
 * to a log when applied and "~" with the name when deleted, and Listener writes the manager's
 * message codes to the same log, so one comparison checks order, ownership and notification. The
 * fixture registers the menus, builds the bar and reads the Undo and Redo items back as text. A
 * manager works on the bar through a bare pointer and its records log their deletion, so bar and
 * log must outlive it; the tests hold their managers as locals.
 */
#include "daubery_build/SourcePath.h"
#include "documents/DocumentServices.h"
#include "documents/tests/DocumentFakes.h"
#include "documents/undo/UndoManager.h"

#include "framework/events/CListener.h"
#include "framework/tests/menus/MenuTestSetup.h"

#include "platform/display/tests/GoldenImage.h"
#include "platform/fs/BundlePaths.h"
#include "platform/gfx/GraphicsPort.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr int16_t kEditMenu = 130;

// A record that logs its applications and its deletion.
struct Probe : UndoRecord {
    Log* log;
    std::string name;
    size_t size;
    // With action 0 the record gets no action name at all, which is what EveryActionHasAName
    // starts from.
    Probe(Log* l, std::string n, uint32_t action = 0, size_t bytes = 0)
        : log(l), name(std::move(n)), size(bytes) {
        if (action) SetActionName(action);
    }
    ~Probe() override { log->push_back("~" + name); }
    int16_t Apply() override {
        log->push_back(name);
        return 0;
    }
    size_t MemorySize() const override { return size; }
};

// Spells a code from its highest byte down, so 0x756D7775 gives "umwu".
std::string Code(uint32_t c) {
    return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

// Logs the messages of the manager among the records' applications.
struct Listener : CListener {
    Log* log;
    explicit Listener(Log* l) : log(l) {}
    void ListenToMessage(RMessage& m, int) override { log->push_back(Code(m.messageId)); }
};

// The program's string tables and a menu bar whose Edit menu holds the
// Undo and Redo items.
struct UndoTest : MenuFixture {
    Log undoLog;
    std::unique_ptr<wkxMenu> bar;
    void SetUp() override {
        MenuFixture::SetUp();
        plat::setMainBundleForTesting(DAUBERY_DOCUMENTS_TEST_BUNDLE);
        resources.menu(128, "Daubery", {"About\\320"});
        resources.menu(129, "File", {"New\\300", "-", "Quit\\330"});
        resources.menu(kEditMenu, "Edit",
                       {"Undo\\201\\!keyZ", "Redo\\248", "-", "Cut\\202", "Copy\\203"});
        resources.bar(128, {128, 129, kEditMenu});
        bar = std::make_unique<wkxMenu>(uint16_t(128));
    }
    void TearDown() override {
        bar.reset();
        plat::setMainBundleForTesting("");
        MenuFixture::TearDown();
    }
    // "title" of an enabled item, "(title)" of a disabled one.
    static std::string Item(uint16_t number) {
        const plat::MenuItem* item = plat::menuBar().menuWithID(kEditMenu)->item(number);
        return item->enabled ? item->text : "(" + item->text + ")";
    }
    static std::string Items() { return Item(1) + " / " + Item(2); }
    std::unique_ptr<Probe> Record(const std::string& name, uint32_t action = fourCC("grfx"),
                                  size_t bytes = 0) {
        return std::make_unique<Probe>(&undoLog, name, action, bytes);
    }
    std::unique_ptr<UndoManager> Manager(bool singleLevel = false) {
        return std::make_unique<UndoManager>(bar.get(), UndoManager::kUndoItem,
                                             UndoManager::kRedoItem, singleLevel);
    }
};

TEST_F(UndoTest, TheItemsFollowAddsUndosAndRedos) {
    auto undo = Manager();
    EXPECT_EQ(Items(), "(Can't Undo) / (Can't Redo)");
    undo->AddRecord(Record("A", fourCC("grfx")));
    EXPECT_EQ(Items(), "Undo Drawing / (Can't Redo)");
    undo->AddRecord(Record("B", fourCC("pMov")));
    EXPECT_EQ(Items(), "Undo Moving / (Can't Redo)");
    undo->Undo();
    EXPECT_EQ(Items(), "Undo Drawing / Redo Moving");
    undo->Undo();
    EXPECT_EQ(Items(), "(Can't Undo) / Redo Drawing");
    undo->Redo();
    EXPECT_EQ(Items(), "Undo Drawing / Redo Moving");
    // B is undone at this point, so adding C cuts it off: it is deleted, nothing is left to redo,
    // and A and C make up the count of 2.
    undo->AddRecord(Record("C", fourCC("pAdd")));
    EXPECT_EQ(Items(), "Undo Adding / (Can't Redo)");
    EXPECT_EQ(undoLog, (Log{"B", "A", "A", "~B"}));
    EXPECT_EQ(undo->RecordCount(), 2u);

    // Only the wording is reset; Undo stays enabled and Redo disabled. Destroying the manager then
    // deletes the records oldest first and leaves both items disabled.
    undo->ResetMenuTitles();
    EXPECT_EQ(Items(), "Undo / (Redo)");
    undo.reset();
    EXPECT_EQ(Items(), "(Can't Undo) / (Can't Redo)");
    EXPECT_EQ(undoLog, (Log{"B", "A", "A", "~B", "~A", "~C"}));
}

TEST_F(UndoTest, TheEditMenuShowsTheTitles) {
    auto undo = Manager();
    undo->AddRecord(Record("A", fourCC("grfx")));
    undo->AddRecord(Record("B", fourCC("txTy")));
    // Undoing both gives a picture with Undo disabled and Redo naming the first record. The port
    // takes its size from the menu's layout, so longer titles can change the picture's size too.
    undo->Undo();
    undo->Undo();
    plat::MenuRef edit = plat::menuBar().menuWithID(kEditMenu);
    const plat::MenuLayout layout = plat::layoutMenu(*edit, 0, 0);
    auto port = plat::GraphicsPort::createOffscreen(layout.frame.width(), layout.frame.height(), 32);
    plat::drawMenu(*edit, *port, 0);
    const std::string golden =
        (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / "edit_menu.png").string();
    EXPECT_TRUE(plat::testing::matchesGolden(port->surface(), golden));
}

TEST_F(UndoTest, UndoThenRedoAppliesTheRecordTwice) {
    auto undo = Manager();
    undo->AddRecord(Record("A"));
    undo->Undo();
    undo->Redo();
    EXPECT_EQ(undoLog, (Log{"A", "A"}));
    EXPECT_EQ(Items(), "Undo Drawing / (Can't Redo)");
    EXPECT_TRUE(undo->CanUndo());
    EXPECT_FALSE(undo->CanRedo());
}

TEST_F(UndoTest, SingleLevelKeepsOnlyTheNewestAndUndoesItAgainAndAgain) {
    auto undo = Manager(true);
    undo->AddRecord(Record("A"));
    undo->AddRecord(Record("B", fourCC("pFit")));
    EXPECT_EQ(undo->RecordCount(), 1u);
    undo->Undo();
    undo->Undo();
    undo->Redo();
    // A is deleted as soon as B arrives. The three calls then apply B twice, an even number, so
    // its change stands again and it can be undone once more.
    EXPECT_EQ(undoLog, (Log{"~A", "B", "B"}));
    EXPECT_EQ(Items(), "Undo Fitting / (Can't Redo)");
}

// While disabled a record is deleted at once (its caller would never free
// it) and nothing is told; undo and redo do nothing.
TEST_F(UndoTest, WhileDisabledNothingIsRecordedOrTold) {
    auto undo = Manager();
    undo->AddRecord(Record("A"));
    Listener listener(&undoLog);
    undo->AddListener(&listener);
    // The listener joined after A was added, so the log starts with B's deletion. A keeps its
    // place while the manager is disabled, and is what Undo applies once it is enabled.
    undo->SetEnabled(false);
    undo->AddRecord(Record("B"));
    undo->Undo();
    undo->Redo();
    EXPECT_EQ(undoLog, (Log{"~B"}));
    EXPECT_EQ(undo->RecordCount(), 1u);
    undo->SetEnabled(true);
    undo->Undo();
    EXPECT_EQ(undoLog, (Log{"~B", "umwu", "A", "umnu"}));
}

TEST_F(UndoTest, ListenersHearBeforeTheManagerActs) {
    auto undo = Manager();
    Listener listener(&undoLog);
    undo->AddListener(&listener);
    undo->AddRecord(Record("A"));
    undo->Undo();
    undo->Undo(); // nothing to undo: nothing told
    undo->AddRecord(Record("B"));
    undo->Undo();
    undo->Redo();
    undo->Redo(); // nothing to redo
    // Each step that happens sends its own code first and "umnu" last. Adding B shows it best:
    // "umwp" comes before "~A", so listeners hear of the step while the undone record still
    // exists.
    EXPECT_EQ(undoLog, (Log{"umwp", "umnu", "umwu", "A", "umnu", "umwp", "~A", "umnu", "umwu",
                            "B", "umnu", "umwr", "B", "umnu"}));
}

TEST_F(UndoTest, WithoutAMenuRecordingStillWorks) {
    UndoManager undo(nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false);
    Listener listener(&undoLog);
    undo.AddListener(&listener);
    undo.AddRecord(Record("A"));
    undo.Undo();
    // Without a menu no "umnu" is sent, and the items keep the plain, enabled titles the menu was
    // made with.
    EXPECT_EQ(undoLog, (Log{"umwp", "umwu", "A"}));
    EXPECT_EQ(Items(), "Undo / Redo");
}

TEST_F(UndoTest, TheMemoryLimitDropsTheOldestFirst) {
    auto undo = Manager();
    undo->SetMemoryLimit(100);
    undo->AddRecord(Record("A", fourCC("grfx"), 40));
    undo->AddRecord(Record("B", fourCC("grfx"), 40));
    // Three records of 40 make 120, over the limit of 100. Dropping A brings the sum to 80, and
    // the position is 2, as both remaining records can be undone.
    undo->AddRecord(Record("C", fourCC("pMov"), 40));
    EXPECT_EQ(undoLog, (Log{"~A"}));
    EXPECT_EQ(undo->RecordCount(), 2u);
    EXPECT_EQ(undo->Position(), 2u);
    undo->Undo();
    undo->Undo();
    EXPECT_EQ(Items(), "(Can't Undo) / Redo Drawing");
    // A record bigger than the limit stays, alone.
    undo->AddRecord(Record("D", fourCC("grfx"), 500));
    // B and C were undone, so adding D deletes them, in that order. D stays though its 500 bytes
    // exceed the limit, so the newest change can still be undone.
    EXPECT_EQ(undo->RecordCount(), 1u);
    EXPECT_EQ(undoLog, (Log{"~A", "C", "B", "~B", "~C"}));
}

TEST_F(UndoTest, ACompositeUndoesBackwardsAndRedoesForwards) {
    CompositeUndoRecord group;
    for (const char* name : {"P1", "P2", "P3"})
        group.AddRecord(std::make_unique<Probe>(&undoLog, name, 0, 10));
    EXPECT_EQ(group.MemorySize(), 30u);
    // Apply turns round at each call: backwards through the group returning 0, then forwards
    // returning 1. The size is the sum of the parts, 3 times 10.
    EXPECT_EQ(group.Apply(), 0);
    EXPECT_EQ(group.Apply(), 1);
    EXPECT_EQ(undoLog, (Log{"P3", "P2", "P1", "P1", "P2", "P3"}));
}

// Every action code the program records has a text of its own.
TEST_F(UndoTest, EveryActionHasAName) {
    const char* codes[] = {"grfx", "pAdd", "pDe1", "pDel", "pFt1", "pFlt", "pDeb", "pDBg",
                           "pImG", "pMov", "pSiz", "pFit", "pMCP", "fRot", "ucpa", "txTy",
                           "tPst", "tJst", "tStl", "txRe", "txFl", "txRo", "txEx", "txFi",
                           "txEd", "pTRA", "pDUR", "pMPG", "pPPG", "pDPG"};
    for (const char* code : codes) {
        Probe p(&undoLog, code);
        const uint32_t c = uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
        EXPECT_EQ(p.GetActionName(), nullptr);
        p.SetActionName(c);
        ASSERT_NE(p.GetActionName(), nullptr);
        const std::string name = p.GetActionName()->c_str();
        EXPECT_FALSE(name.empty()) << code;
        // A name that still contains the table's prefix is a key that found no text.
        EXPECT_EQ(name.find("UndoStrings."), std::string::npos) << code;
    }
}

TEST_F(UndoTest, TheTopManagerComesFromTheApplication) {
    EXPECT_EQ(GetUndoManager(), nullptr);
    // The services are declared after the manager, so they go first when the test ends and do not
    // outlast what they point to.
    auto undo = Manager();
    documenttest::InstalledServices services;
    services.documents.undo = undo.get();
    EXPECT_EQ(GetUndoManager(), undo.get());
}

} // namespace
