// The Open Recent menu over a temporary home: the list's order and limit,
// the titles it shows, clearing, a missing document, and what reaches each
// user's dictionary.

#include "documents/folders/OpenRecentMenu.h"

#include "documents/tests/DocumentsFixture.h"
#include "framework/files/filePath.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Pictorion::OpenRecentMenu;

namespace {

// Tests drive a single menu through recent and through command events. The hooks only write into
// opened and missing, so a test can see what the menu asked for without a document being opened.
// The idea machine hook reads ideas_ when it is called, so a test may set the folder after SetUp.
class OpenRecentTest : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        menu_ = plat::newMenu(OpenRecentMenu::kMenuID, "Open Recent");
        plat::MenuItem clear;
        clear.text = "Clear";
        // The item is in place before OpenRecentMenu takes the menu over. Its plain title "Clear"
        // stays until an update status event gives it another, which is why one test sees "Clear"
        // and another "OpenRecent.ClearMenu".
        menu_->appendItem(clear);
        OpenRecentMenu::Hooks hooks;
        hooks.ideaMachineFolder = [this] { return ideas_; };
        hooks.open = [this](const std::string& p) { opened.push_back(p); };
        hooks.reportMissing = [this](const std::string& name) {
            missing.push_back(name);
            return int16_t(1);
        };
        OpenRecentMenu::SetHooks(hooks);
        recent = std::make_unique<OpenRecentMenu>(menu_);
    }
    void TearDown() override {
        // The menu object goes first: its end writes the current list to the user's dictionary,
        // and it was built on menu_, which is disposed of below. The hooks capture this fixture,
        // so they are replaced before it goes away. After a test has reset recent itself, this
        // line does nothing.
        recent.reset();
        OpenRecentMenu::SetHooks({});
        plat::disposeMenu(menu_);
        DocumentsFixture::TearDown();
    }
    // Writes a real file and returns its full path, because AddItem ignores a path at which
    // nothing exists.
    std::string file(const std::string& rel) {
        tree.write(rel, "x");
        return (tree.root() / rel).string();
    }
    void add(const std::string& path) { recent->AddItem(fileSpec(path.c_str(), fileEncodingPOSIX)); }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        // Menu items count from 1, so the loop includes count() itself.
        for (uint16_t i = 1; i <= menu_->count(); ++i)
            out.push_back(menu_->item(i)->text);
        return out;
    }
    // Reduces the paths to file names so that expectations do not depend on the temporary root.
    // Equal names in different folders look alike here; titles() tells them apart.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const std::string& p : recent->CopyPaths())
            out.push_back(fs::path(p).filename().string());
        return out;
    }
    // Sends a command to the application target, where the menu's handler picks it up. The kind
    // chooses between carrying it out and refreshing the item's state; a command that nobody takes
    // comes back as kEventNotHandled.
    plat::OSStatus command(uint32_t kind, uint32_t id) {
        plat::CarbonEvent event(plat::kClassCommand, kind);
        event.set(plat::kParamDirectObject, plat::HICommand{1, id});
        return plat::events().applicationTarget().send(event);
    }
    // Reads a list straight from the named user's dictionary, past the menu object. A missing key
    // or a value that is no array gives an empty list.
    std::vector<std::string> stored(const std::string& user, const char* key) {
        std::vector<std::string> out;
        plat::ValueRef list = Pictorion::RUserFile::CopyDictionaryValue(user, key);
        if (const plat::Array* a = list ? list->asArray() : nullptr)
            for (const auto& v : *a)
                out.push_back(fs::path(v->asUTF8().value_or("")).filename().string());
        return out;
    }

    plat::MenuRef menu_ = nullptr;
    std::string ideas_;
    std::unique_ptr<OpenRecentMenu> recent;
    std::vector<std::string> opened, missing;
};

TEST_F(OpenRecentTest, NewestFirstAtMostTenAndAListedFileMovesToTheTop) {
    recent->SwitchUser("ann", 0);
    for (int i = 1; i <= 11; ++i)
        add(file("p" + std::to_string(i) + ".dbx"));
    ASSERT_EQ(names().size(), 10u);
    EXPECT_EQ(names().front(), "p11.dbx");
    EXPECT_EQ(names().back(), "p2.dbx"); // p1, the oldest, went

    // p8 stands at position 4; it goes to the top, 11, 10 and 9 one down.
    add((tree.root() / "p8.dbx").string());
    // Just the first five are compared; from p7 down the order is as before.
    const std::vector<std::string> moved = names();
    EXPECT_EQ(std::vector<std::string>(moved.begin(), moved.begin() + 5),
              (std::vector<std::string>{"p8.dbx", "p11.dbx", "p10.dbx", "p9.dbx", "p7.dbx"}));
    EXPECT_EQ(names().size(), 10u);

    // The same file by another path (a link) is the same entry, not a new one.
    fs::create_symlink(tree.root() / "p9.dbx", tree.root() / "link.dbx");
    add((tree.root() / "link.dbx").string());
    const std::vector<std::string> linked = names();
    EXPECT_EQ(linked.size(), 10u);
    // Either name may be the one kept, so the two counts are added: 1 means one entry for the
    // file, 2 would mean a duplicate.
    EXPECT_EQ(std::count(linked.begin(), linked.end(), "p9.dbx") +
                  std::count(linked.begin(), linked.end(), "link.dbx"),
              1);
    EXPECT_NE(linked.front(), "p8.dbx");

    // A file that does not exist is not added; without a user nothing is.
    const std::vector<std::string> before = names();
    add((tree.root() / "never.dbx").string());
    EXPECT_EQ(names(), before);
    // SwitchUser is not called on this object, and q.dbx does exist, so the file is not what keeps
    // the list empty.
    OpenRecentMenu other(nullptr);
    other.AddItem(fileSpec(file("q.dbx").c_str(), fileEncodingPOSIX));
    EXPECT_TRUE(other.CopyPaths().empty());
}

TEST_F(OpenRecentTest, TheMenuShowsNamesAndFullPathsForEqualNamesOutsideTheIdeaMachine) {
    fs::create_directories(tree.root() / "a");
    fs::create_directories(tree.root() / "b");
    fs::create_directories(tree.root() / "ideas");
    ideas_ = (tree.root() / "ideas").string();
    recent->SwitchUser("ann", 0);
    const std::string inIdeas = file("ideas/sun.dbx"), inB = file("b/sun.dbx"),
                      inA = file("a/sun.dbx"), moon = file("moon.dbx");
    for (const std::string& p : {inIdeas, inB, inA, moon})
        add(p);
    // Newest first, moon.dbx leads. Three entries are called sun.dbx: the two outside the idea
    // machine's folder show their full paths, the one inside keeps its short name.
    EXPECT_EQ(titles(), (std::vector<std::string>{"moon.dbx", inA, inB, "sun.dbx", "-", "Clear"}));
    // The low part of the command is the position counted from 1. Item 5 is the separator, so
    // Clear stands at 6.
    EXPECT_EQ(menu_->item(1)->commandID, OpenRecentMenu::kItemCommandHigh | 1u);
    EXPECT_EQ(menu_->item(4)->commandID, OpenRecentMenu::kItemCommandHigh | 4u);
    EXPECT_EQ(menu_->item(6)->commandID, OpenRecentMenu::kClearCommand);
}

TEST_F(OpenRecentTest, ClearingLeavesOnlyTheDisabledEmptyItem) {
    recent->SwitchUser("ann", 0);
    add(file("one.dbx"));
    EXPECT_EQ(command(plat::kCommandKindUpdateStatus, OpenRecentMenu::kClearCommand), plat::kNoErr);
    EXPECT_TRUE(menu_->item(menu_->count())->enabled);
    EXPECT_EQ(menu_->item(menu_->count())->text, "OpenRecent.ClearMenu");

    EXPECT_EQ(command(plat::kCommandKindProcess, OpenRecentMenu::kClearCommand), plat::kNoErr);
    command(plat::kCommandKindUpdateStatus, OpenRecentMenu::kClearCommand);
    // The separator has gone along with the entries.
    ASSERT_EQ(menu_->count(), 1);
    EXPECT_FALSE(menu_->item(1)->enabled);
    EXPECT_EQ(menu_->item(1)->text, "OpenRecent.EmptyMenu");
    EXPECT_TRUE(recent->CopyPaths().empty());
    // Other commands are not the menu's.
    EXPECT_EQ(command(plat::kCommandKindProcess, 0x71756974), plat::kEventNotHandled);
}

TEST_F(OpenRecentTest, ChoosingAnEntryOpensItAndAMissingOneIsReportedAndDropped) {
    recent->SwitchUser("ann", 0);
    const std::string story = file("story.dbx"), gone = file("gone.dbx");
    add(story);
    add(gone);
    // gone.dbx was added last and holds position 1, so 2 means story.dbx.
    command(plat::kCommandKindProcess, OpenRecentMenu::kItemCommandHigh | 2);
    EXPECT_EQ(opened, (std::vector<std::string>{story}));

    fs::remove(gone);
    command(plat::kCommandKindProcess, OpenRecentMenu::kItemCommandHigh | 1);
    EXPECT_EQ(missing, (std::vector<std::string>{"gone.dbx"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"story.dbx"}));
    EXPECT_EQ(opened.size(), 1u);
    // Positions outside the list do nothing.
    command(plat::kCommandKindProcess, OpenRecentMenu::kItemCommandHigh | 5);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(missing.size(), 1u);
}

// Ann's list goes into Ann's dictionary at the switch to Ben, and Ben's
// into Ben's at the end, though the preferences' current user is still the
// first one; files gone meanwhile are dropped when a list is read.
TEST_F(OpenRecentTest, EachUsersListReachesHerOwnDictionary) {
    // The preferences' user stays "ann" throughout, so Ben's list can reach his dictionary only
    // through the key the menu itself holds.
    user.name = "ann";
    recent->SwitchUser("ann", 0);
    add(file("ann.dbx"));
    // The argument names the user who comes next; the list saved is that of the one leaving. It
    // has to run before SwitchUser replaces the list.
    recent->SaveForSwitch("ben", 0);
    recent->SwitchUser("ben", 0);
    add(file("ben.dbx"));
    add(file("ben-gone.dbx"));
    recent.reset();
    restart();
    EXPECT_EQ(stored("ann", OpenRecentMenu::kPagesKey), (std::vector<std::string>{"ann.dbx"}));
    EXPECT_EQ(stored("ben", OpenRecentMenu::kPagesKey),
              (std::vector<std::string>{"ben-gone.dbx", "ben.dbx"}));

    fs::remove(tree.root() / "ben-gone.dbx");
    OpenRecentMenu again(menu_);
    again.SwitchUser("ben", 0);
    ASSERT_EQ(again.CopyPaths().size(), 1u);
    EXPECT_EQ(fs::path(again.CopyPaths()[0]).filename(), "ben.dbx");
    // The slide shows' list is another one.
    again.SaveForSwitch("ben", 1);
    again.SwitchUser("ben", 1);
    EXPECT_TRUE(again.CopyPaths().empty());
}

TEST_F(OpenRecentTest, RemovingAUserTakesHerListsAndAnEmptiedDictionary) {
    recent->SwitchUser("ann", 0);
    add(file("ann.dbx"));
    recent->SaveForSwitch("ben", 0);
    recent->SwitchUser("ben", 0);
    add(file("ben.dbx"));
    // Ben's list is saved but no SwitchUser follows, so he is still the menu's user when he is
    // removed below.
    recent->SaveForSwitch("ann", 0);
    // A foreign key in Ben's dictionary: removal must take the lists and leave this. Ann's
    // dictionary holds nothing else and disappears whole.
    Pictorion::RUserFile::SetDictionaryValue("ben", plat::Value::string("x"), "Other");

    recent->RemoveUser("ann");
    EXPECT_EQ(Pictorion::RUserFile::CopyAppValue("ann"), nullptr);
    recent->RemoveUser("ben");
    const plat::ValueRef ben = Pictorion::RUserFile::CopyAppValue("ben");
    ASSERT_TRUE(ben);
    EXPECT_EQ(ben->count(), 1u);
    EXPECT_TRUE(ben->get("Other"));
    // Ben was the menu's user: nothing of his is written back later.
    EXPECT_FALSE(recent->UserKey());
    // Ending the object normally saves its list, which would bring Ben's key back if the menu
    // still held him as its user.
    recent.reset();
    EXPECT_FALSE(Pictorion::RUserFile::CopyAppValue("ben")->get(OpenRecentMenu::kPagesKey));
}

} // namespace
