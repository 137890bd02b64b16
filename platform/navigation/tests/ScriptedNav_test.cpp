/*
 * Drives scripted dialogs through the same creation call that clients use, then checks the reply
 * and the record of what the dialog saw. The fixture fills a temporary folder with one subfolder,
 * two pictures and a text file, and installs a fresh service for each test. A test that needs a
 * script pushes it before making the dialog, because the script is taken at creation, then sets
 * the folder and runs it. The service keeps the records in order of creation, so they are read
 * from there by position.
 */
#include "platform/navigation/ScriptedNav.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plat {
namespace {

using testing::TempFolder;

class ScriptedNavTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(tmp / "Pictures");
        testing::writeText(tmp / "b.png", "b");
        testing::writeText(tmp / "a.png", "a");
        testing::writeText(tmp / "notes.txt", "n");
        setNavService(service);
    }
    // The installed service is process-wide, so it is taken out again before the next test.
    void TearDown() override { setNavService(nullptr); }

    std::unique_ptr<NavDialog> make(NavDialogKind kind, NavCallbacks callbacks = {}) {
        // Starts at -1, so a success read below was written by the call.
        Status s = -1;
        auto d = navCreateDialog(kind, {}, std::move(callbacks), &s);
        EXPECT_EQ(kStatusOK, s);
        return d;
    }

    TempFolder tmp;
    std::shared_ptr<ScriptedNavService> service = std::make_shared<ScriptedNavService>();
};

TEST_F(ScriptedNavTest, WithoutAServiceNoDialogIsMade) {
    // SetUp has installed a service, which must go first.
    setNavService(nullptr);
    Status s = 0;
    EXPECT_EQ(nullptr, navCreateDialog(NavDialogKind::GetFile, {}, {}, &s));
    EXPECT_EQ(kNavServiceUnavailable, s);
}

TEST_F(ScriptedNavTest, AnOpenDialogReportsEachStepInOrder) {
    service->push({NavStep::select({"a.png"}), NavStep::mouseDown({5, 6}, 1003),
                   NavStep::popup(2), NavStep::accept()});
    std::vector<std::string> selections;
    NavCallbacks cb;
    cb.event = [&](NavSelector s, NavCBRec& r) {
        if (s == kNavCBSelectEntry) selections = r.selection;
        if (s == kNavCBEvent) {
            EXPECT_EQ(kMouseDown, r.event.what);
            // The step names the custom control under its place, and only there.
            EXPECT_EQ(1003, r.dialog->hitItem(r.event.where));
            EXPECT_EQ(0, r.dialog->hitItem({7, 8}));
        }
        if (s == kNavCBPopupMenuSelect) {
            EXPECT_EQ(2u, r.popupMenuType);
        }
    };
    auto d = make(NavDialogKind::GetFile, cb);
    ASSERT_EQ(kStatusOK, d->setLocation(tmp.path().string()));
    NavReply reply;
    EXPECT_EQ(kNavWrongDialogState, d->getReply(&reply));
    ASSERT_EQ(kStatusOK, d->run());
    const auto& rec = *service->records().at(0);
    // The folder set before the run gives no kNavCBNewLocation; a Location step does.
    EXPECT_EQ(
        (std::vector<NavSelector>{kNavCBCustomize, kNavCBStart, kNavCBSelectEntry, kNavCBEvent,
                                  kNavCBPopupMenuSelect, kNavCBAccept, kNavCBTerminate}),
        rec.selectors);
    ASSERT_EQ(kStatusOK, d->getReply(&reply));
    EXPECT_TRUE(reply.validRecord);
    // setLocation stores the canonical path, so the expected one is built the same way; a
    // temporary folder reached through a symbolic link would differ otherwise.
    const std::string a = (std::filesystem::weakly_canonical(tmp.path()) / "a.png").string();
    EXPECT_EQ(std::vector<std::string>{a}, reply.selection);
    EXPECT_EQ(std::vector<std::string>{a}, selections);
    EXPECT_EQ(kNavWrongDialogState, d->run()); // a dialog runs once
}

TEST_F(ScriptedNavTest, TheFilterDecidesWhatIsListedAndOnlyListedEntriesCanBeChosen) {
    // The first step chooses nothing, as notes.txt is filtered out and missing.png does not exist.
    // It sends no event and asks for no preview, hence the single preview answer below.
    service->push({NavStep::select({"notes.txt", "missing.png"}), NavStep::select({"b.png"}),
                   NavStep::accept()});
    std::vector<std::string> asked;
    bool previewed = false;
    NavCallbacks cb;
    cb.filter = [&](const NavItem& item, NavFilterMode mode) {
        EXPECT_EQ(NavFilterMode::BrowserList, mode);
        const std::string name = std::filesystem::path(item.path).filename().string();
        asked.push_back(name + (item.isFolder ? "/" : ""));
        return item.isFolder || name.ends_with(".png");
    };
    cb.preview = [&](NavCBRec&) { return previewed = true; };
    auto d = make(NavDialogKind::GetFile, cb);
    ASSERT_EQ(kStatusOK, d->setLocation(tmp.path().string()));
    ASSERT_EQ(kStatusOK, d->run());
    const auto& rec = *service->records().at(0);
    // The filter is asked about the folder too. Names sort by character code, so the capital P
    // comes first.
    EXPECT_EQ((std::vector<std::string>{"Pictures/", "a.png", "b.png", "notes.txt"}), asked);
    EXPECT_EQ((std::vector<std::string>{"Pictures", "a.png", "b.png"}), rec.listed);
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, rec.hidden);
    EXPECT_EQ((std::vector<std::string>{"notes.txt", "missing.png"}), rec.refused);
    EXPECT_EQ(std::vector<bool>{true}, rec.previews);
    NavReply reply;
    d->getReply(&reply);
    ASSERT_EQ(1u, reply.selection.size());
    EXPECT_EQ("b.png", std::filesystem::path(reply.selection[0]).filename());
}

TEST_F(ScriptedNavTest, CancelAndARunOutScriptLeaveNoValidReply) {
    // The first script cancels before its accept, which is never reached; the second runs out; the
    // third accepts without a selection.
    for (std::vector<NavStep> script :
         {std::vector<NavStep>{NavStep::select({"a.png"}), NavStep::cancel(), NavStep::accept()},
          std::vector<NavStep>{NavStep::select({"a.png"})},
          std::vector<NavStep>{NavStep::accept()}}) {
        service->push(script);
        auto d = make(NavDialogKind::GetFile);
        ASSERT_EQ(kStatusOK, d->setLocation(tmp.path().string()));
        ASSERT_EQ(kStatusOK, d->run());
        NavReply reply;
        d->getReply(&reply);
        EXPECT_FALSE(reply.validRecord); // the last one accepts with nothing chosen
        // The last record belongs to the dialog just made, as the loop uses one service
        // throughout.
        EXPECT_EQ(kNavCBTerminate, service->records().back()->selectors.back());
    }
}

TEST_F(ScriptedNavTest, LocationsMustBeFolders) {
    // No script is needed, since setLocation works without a run.
    auto d = make(NavDialogKind::PutFile);
    EXPECT_EQ(kNavNotAFolder, d->setLocation((tmp / "a.png").string()));
    EXPECT_EQ(kNavNotAFolder, d->setLocation((tmp / "nothing").string()));
    EXPECT_EQ(kNavNotAFolder, d->setLocation(""));
    EXPECT_EQ(kStatusOK, d->setLocation((tmp / "Pictures").string()));
}

TEST_F(ScriptedNavTest, ASaveDialogAnswersTheFolderAndTheName) {
    // The step moves the dialog from the temporary folder to Pictures, so the reply must name the
    // latter. For a save, the folder and the file name come back apart.
    service->push({NavStep::goTo((tmp / "Pictures").string()), NavStep::accept("Drawing.png")});
    auto d = make(NavDialogKind::PutFile);
    ASSERT_EQ(kStatusOK, d->setLocation(tmp.path().string()));
    ASSERT_EQ(kStatusOK, d->addControlList(145));
    ASSERT_EQ(kStatusOK, d->run());
    const auto& rec = *service->records().at(0);
    EXPECT_EQ(std::vector<int16_t>{145}, rec.controlLists);
    EXPECT_EQ((std::vector<NavSelector>{kNavCBCustomize, kNavCBStart, kNavCBNewLocation,
                                        kNavCBAccept, kNavCBTerminate}),
              rec.selectors);
    NavReply reply;
    d->getReply(&reply);
    EXPECT_TRUE(reply.validRecord);
    EXPECT_EQ("Drawing.png", reply.saveFileName);
    EXPECT_EQ(std::filesystem::weakly_canonical(tmp / "Pictures").string(), reply.selection.at(0));
}

TEST_F(ScriptedNavTest, ASaveThatIsNotAllowedOrHasNoNameIsNotValid) {
    // Scripts are taken in the order pushed. The first dialog is allowed but has no name, the
    // second has a name but is not allowed, so each fails for one reason.
    service->push({NavStep::accept("")});
    service->push({NavStep::accept("x.png")});
    for (bool allow : {true, false}) {
        auto d = make(NavDialogKind::PutFile);
        ASSERT_EQ(kStatusOK, d->setLocation(tmp.path().string()));
        d->setActionState(allow);
        ASSERT_EQ(kStatusOK, d->run());
        NavReply reply;
        d->getReply(&reply);
        EXPECT_FALSE(reply.validRecord);
    }
}

} // namespace
} // namespace plat
