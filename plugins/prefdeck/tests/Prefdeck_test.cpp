/*
 * Tests the panel from its parts to the whole: the base's delegate and sheet handling, the model,
 * the toolbar order, the small checks, and a complete Prefdeck run from options to result. The
 * model tests set a tag table and user defaults, pass in plain PageControl values keyed by tag,
 * and read back through value(), so they need no window. Results reach a recording delegate as
 * property lists and are parsed before they are compared.
 */
#include "plugins/prefdeck/Prefdeck.h"
#include "plugins/prefdeck/PrefdeckChecks.h"
#include "plugins/prefdeck/PrefdeckModel.h"
#include "plugins/prefdeck/UPPanelBase.h"

#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

using namespace prefdeck;
using plat::Value;
using plat::ValueRef;

namespace {

// Keeps the messages in order, so a test can check their sequence as well as their number.
struct RecordingDelegate : UPPanelDelegate {
    std::vector<std::string> calls;
    std::vector<ValueRef> results;
    void panelConnected() override { calls.push_back("connected"); }
    void panelDisconnected() override { calls.push_back("disconnected"); }
    void panelDidEndWithData(const plat::Data& data) override {
        // Parsed on arrival, so the tests compare values and do not depend on the bytes of the
        // property list.
        results.push_back(plat::readPropertyList(data).value);
    }
};

// A panel whose window side is a flag: whether a sheet is attached.
struct SheetPanel : UPPanelBase {
    bool sheet = false;
    std::vector<int> ended;
    int restored = 0;
    bool hasAttachedSheet() const override { return sheet; }
    void endAttachedSheet(int code) override {
        ended.push_back(code);
        // An ended sheet is gone, so a second hide would find none and put nothing away.
        sheet = false;
    }
    void restoreSheet() override { ++restored; }
};

} // namespace

TEST(PanelBase, DelegateIsToldWhenTakenAndDropped) {
    RecordingDelegate a, b;
    SheetPanel panel;
    panel.setDelegate(&a);
    panel.setDelegate(&a); // the same one: no messages
    EXPECT_EQ(a.calls, (std::vector<std::string>{"connected"}));
    // Taking another delegate tells the old one that it is dropped; the null further down does the
    // same for b.
    panel.setDelegate(&b);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"connected", "disconnected"}));
    panel.setDelegate(nullptr);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"connected", "disconnected"}));
    EXPECT_EQ(panel.delegate(), nullptr);
    EXPECT_EQ(panel.windowLevel(), kUPScreenSaverWindowLevel);
}

TEST(PanelBase, InvalidDelegateIsDroppedWithoutAWord) {
    RecordingDelegate d;
    {
        // The panel dies at the end of this inner block, so anything its destructor sent would
        // already be in the calls compared below.
        SheetPanel panel;
        panel.setDelegate(&d);
        plat::NotificationCenter::defaultCenter().post(kUPPanelDelegateInvalidNotification);
        EXPECT_EQ(panel.delegate(), nullptr);
    }
    EXPECT_EQ(d.calls, (std::vector<std::string>{"connected"})); // no disconnected, even at the end
}

TEST(PanelBase, SheetPutAwayWhenHiddenComesBackOnce) {
    struct Case {
        bool sheet;
        std::vector<int> ended;
        int restored;
    } cases[] = {{false, {}, 0}, {true, {-2}, 1}};
    for (const Case& c : cases) {
        SheetPanel panel;
        panel.setSheetWasPresent(true); // a stale flag is cleared by hiding
        panel.sheet = c.sheet;
        panel.hideWindow();
        // Hiding overwrites the flag with what it found, so the true set above survives only where
        // a sheet was attached.
        EXPECT_EQ(panel.sheetWasPresent(), c.sheet);
        panel.showWindow();
        // The first showing cleared the flag, so this one must not restore again: the count stays
        // at 1.
        panel.showWindow();
        EXPECT_EQ(panel.ended, c.ended);
        EXPECT_EQ(panel.restored, c.restored);
    }
}

namespace {

// Maps a control's tag, written as text, to the name its value is stored under: the choice of
// popup 303 goes to "Transition".
ValueRef tagTable() {
    return Value::dictionary({{"1", Value::string("Page")},
                              {"101", Value::string("Sounds")},
                              {"303", Value::string("Transition")},
                              {"304", Value::string("Transition Sound")},
                              {"306", Value::string("Other Sound")},
                              {"305", Value::string("Interval")},
                              {"501", Value::string("Auto")},
                              {"502", Value::string("Manual")},
                              {"104", Value::string("Size")}});
}

PageControl popup(int tag, int items) {
    PageControl c;
    c.kind = ControlKind::Popup;
    c.tag = tag;
    // The titles run "0", "12", "24" and so on, so a title never equals its index except at 0, and
    // a choice made by title can be told from one made by index.
    for (int i = 0; i < items; ++i) c.titles.push_back(std::to_string(i * 12));
    return c;
}

// Field and stepper take separate values, so a test can make them disagree as they do after typing
// or a click. The stepper runs from 1 to 60 in steps of 1.
PageControls intervalPage(double field, double stepper) {
    PageControls page;
    page[kTagInterval].kind = ControlKind::TextField;
    page[kTagInterval].tag = kTagInterval;
    page[kTagInterval].floatValue = field;
    PageControl& s = page[kTagIntervalStepper];
    s.kind = ControlKind::Stepper;
    s.tag = kTagIntervalStepper;
    s.minimum = 1;
    s.maximum = 60;
    s.increment = 1;
    s.floatValue = stepper;
    return page;
}

} // namespace

TEST(PrefdeckModel, TransitionsStoredAs30ShowItem31) {
    PrefdeckModel model;
    model.setTagTable(tagTable());
    model.setUserDefaults(Value::dictionary({{"Transition", Value::integer(30)},
                                             {"Transition Sound", Value::integer(30)},
                                             {"Other Sound", Value::integer(4)}}));
    // Each popup has 32 items, so index 31 exists and is the last.
    PageControls page{{303, popup(303, 32)}, {304, popup(304, 32)}, {306, popup(306, 32)}};
    model.updatePreferencesView(page);
    EXPECT_EQ(page[303].selected, 31);
    EXPECT_EQ(page[304].selected, 31);
    // A stored 4 shows item 4: the shift seen with 30 does not apply here.
    EXPECT_EQ(page[306].selected, 4);

    page[303].selected = 31;
    // The way back: item 31 is stored as 30, and the page goes along because the sound's popup has
    // to follow.
    model.storeTransition(page[303], page);
    EXPECT_EQ(model.value("Transition")->asInteger(), 30);
    EXPECT_EQ(model.value("Transition Sound")->asInteger(), 30); // also under 304's key
    page[303].selected = 7;
    model.storeTransition(page[303], page);
    // A lower choice such as 7 is stored unchanged, again under both names.
    EXPECT_EQ(model.value("Transition Sound")->asInteger(), 7);
    EXPECT_EQ(page[304].selected, 7); // the page was refreshed
    page[306].selected = 31;
    // Stores under the name of its own tag, 306, with the same step from 31 to 30.
    model.storeTransitionSound(page[306]);
    EXPECT_EQ(model.value("Other Sound")->asInteger(), 30);
}

TEST(PrefdeckModel, ButtonsShowTheirStateOrDisabled) {
    PrefdeckModel model;
    model.setTagTable(tagTable());
    // A stored -1 disables the button. "Size" is stored as text and matched against the titles 0,
    // 12, 24, which gives item 2.
    model.setUserDefaults(Value::dictionary({{"Sounds", Value::integer(-1)}, {"Size", Value::string("24")}}));
    PageControls page;
    page[101].tag = 101;
    // Starts at 1, so that a state left alone can be told from one set to 0.
    page[101].state = 1;
    page[104] = popup(104, 5);
    model.updatePreferencesView(page);
    EXPECT_FALSE(page[101].enabled);
    EXPECT_EQ(page[101].state, 1); // whatever its state
    EXPECT_EQ(page[104].selected, 2); // by title

    model.setUserDefaults(Value::dictionary({{"Sounds", Value::integer(0)}}));
    // The same page is used again, so the button disabled above has to be enabled by the update.
    model.updatePreferencesView(page);
    EXPECT_TRUE(page[101].enabled);
    EXPECT_EQ(page[101].state, 0);
}

TEST(PrefdeckModel, UpdateChoicesAreOneChoice) {
    PrefdeckModel model;
    model.setTagTable(tagTable());
    model.setUserDefaults(Value::dictionary({{"Auto", Value::integer(1)}, {"Manual", Value::integer(0)}}));
    PageControl manual;
    manual.tag = kTagManualUpdates;
    manual.state = 1;
    // Only the manual button is handed over, yet the value of the other choice has to be cleared
    // too; otherwise both would be on.
    model.storeUpdates(manual);
    EXPECT_EQ(model.value("Auto")->asInteger(), 0);
    EXPECT_EQ(model.value("Manual")->asInteger(), 1);
}

TEST(PrefdeckModel, IntervalFromTheStepperAndTheField) {
    struct Case {
        const char* name;
        double stored, field, stepper;
        bool fromStepper;
        double expected;
    } cases[] = {
        {"stepper up from 5", 5, 5, 6, true, 6},
        {"field edited to 10, stepper up", 5, 10, 6, true, 11},
        {"typed 0 and OK", 5, 0, 5, false, 1},
        {"typed 12", 5, 12, 5, false, 12},
        {"down past the bottom wraps to the top", 1, 1, 60, true, 60},
        {"up past the top wraps to the bottom", 60, 60, 1, true, 1},
    };
    // In the rows with the stepper the result equals field plus stepper less stored value: 10 + 6
    // - 5 = 11 keeps the typed 10, and 1 + 60 - 1 = 60 is the wrap from bottom to top. Without the
    // stepper the field counts, and a typed 0 is raised to the minimum 1.
    for (const Case& c : cases) {
        PrefdeckModel model;
        model.setTagTable(tagTable());
        model.setUserDefaults(Value::dictionary({{"Interval", Value::real(c.stored)}}));
        PageControls page = intervalPage(c.field, c.stepper);
        model.changeSlideShowInterval(page, c.fromStepper);
        // The stored value, the field and the stepper must agree afterwards, because the next
        // change starts from all three.
        EXPECT_DOUBLE_EQ(*model.value("Interval")->asReal(), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(page[kTagInterval].floatValue, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(page[kTagIntervalStepper].floatValue, c.expected) << c.name;
    }
}

TEST(PrefdeckModel, WithoutATagTableNothingIsStored) {
    PrefdeckModel model;
    // Without the table, tag 101 has no name to be stored under.
    model.setTagTable(nullptr);
    model.setUserDefaults(Value::dictionary({{"Sounds", Value::integer(1)}}));
    PageControl c;
    c.tag = 101;
    model.storeState(c);
    model.rememberPage("2 Drawing");
    // Compares the whole dictionary by content, so a key added by either call would show.
    EXPECT_EQ(*model.userDefaults(), *Value::dictionary({{"Sounds", Value::integer(1)}}));
}

TEST(PrefdeckModel, ResultEndsAtTheFirstMissingValue) {
    PrefdeckModel model;
    model.setTagTable(tagTable());
    model.setUserDefaults(Value::dictionary({{"Sounds", Value::integer(0)}}));
    // No result code stands for closing without a button. The preferences are there, but the
    // missing code comes first, so they are left out as well and the dictionary is empty.
    ValueRef closed = plat::readPropertyList(model.resultData(std::nullopt)).value;
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->count(), 0u);
    ValueRef ok = plat::readPropertyList(model.resultData(0)).value;
    // The code 0 is a value like any other and must not be mistaken for a missing one.
    EXPECT_EQ(ok->get("UPPanelResult")->asInteger(), 0);
    EXPECT_EQ(ok->get("DBXPreferences")->get("Sounds")->asInteger(), 0);
}

TEST(PrefdeckToolbar, ItemsAndTheRememberedPage) {
    // Sorted without regard to case, since "C" would come before "a" in byte order. A space stands
    // before, between and after the pages, which puts them at the odd places 1, 3 and 5.
    const auto items = toolbarItemIdentifiers({"b", "C", "a"});
    EXPECT_EQ(items, (std::vector<std::string>{kFlexibleSpace, "a", kFlexibleSpace, "b", kFlexibleSpace, "C",
                                               kFlexibleSpace}));
    struct Case {
        std::vector<std::string> items;
        std::string remembered;
        int expected;
    } cases[] = {
        {items, "b", 3},
        {items, "missing", 1},
        {items, "", 1},
        {{"x", "a", "a"}, "a", 2}, // searched from the end
        {{"a"}, "a", -1},
        {{}, "a", -1},
    };
    // "b" is found at 3; an unknown or empty name falls back to 1, the first page behind the
    // leading space. Lists of one item or none give -1, even where the name matches.
    for (const Case& c : cases) EXPECT_EQ(firstPageItem(c.items, c.remembered), c.expected) << c.remembered;
}

TEST(PrefdeckChecks, NumberTextTable) {
    struct Case {
        const char* text;
        const char* separator;
        NumberRefusal expected;
    } cases[] = {
        {"12", ".", NumberRefusal::None},          {"12.5", ".", NumberRefusal::None},
        {"", ".", NumberRefusal::None},            {"123", ".", NumberRefusal::TooLarge},
        {"1.25", ".", NumberRefusal::Precision},   {"1.2.", ".", NumberRefusal::DoubleDots},
        {"1a", ".", NumberRefusal::Symbols},       {"12345", ".", NumberRefusal::TooLarge},
        {"2,5", ",", NumberRefusal::None},         {"2.5", ",", NumberRefusal::TooLarge}, // no separator of its own: three digits and a symbol
    };
    // With the limits 4 and 1, "12.5" just passes, "123" is too large and "1.25" has one decimal
    // too many. The separator is the caller's, so "2,5" is accepted only together with a comma.
    for (const Case& c : cases)
        EXPECT_EQ(checkNumberText(c.text, 4, 1, c.separator), c.expected) << c.text << " " << c.separator;
    EXPECT_STREQ(refusalReason(NumberRefusal::DoubleDots), "Double dots.");
}

TEST(PrefdeckChecks, ChasingStripFrames) {
    // A strip 240 wide and 24 high holds 240 / 24 = 10 square frames.
    ChasingFrames frames(240, 24);
    EXPECT_EQ(frames.count(), 10);
    EXPECT_EQ(frames.side(), 24);
    std::vector<int> shown;
    // Twelve calls run past the end of the strip. After 9 comes 0 twice, not 0 and then 1, so a
    // plain remainder would fail here.
    for (int i = 0; i < 12; ++i) shown.push_back(frames.next());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));
    ChasingFrames none(0, 0); // no image: size zero, nothing drawn
    EXPECT_EQ(none.side(), 0);
    EXPECT_EQ(none.next(), -1);
}

TEST(PrefdeckChecks, FontImagesPlaceAndShortData) {
    EXPECT_EQ(imageRectForBounds(120, 20, 150, 16), (ItemRect{9, 2, 88, 16}));
    // A row of 3 takes 16 bytes, so two rows need 32 and 31 is one short. A row of 4 still fits
    // into 16 bytes and a row of 5 does not.
    EXPECT_EQ(fontImageRowBytes(3), 16u);
    struct Case {
        int64_t w, h;
        size_t size;
        bool fits;
    } cases[] = {
        {3, 2, 32, true}, {3, 2, 31, false}, {4, 1, 16, true}, {5, 1, 16, false},
        {0, 1, 16, false}, {4097, 1, 1 << 16, false}, {4, -1, 16, false},
    };
    // Zero width, negative height and a width of 4097 are refused, the last even with 65536 bytes
    // at hand.
    for (const Case& c : cases) EXPECT_EQ(fontImageFits(c.w, c.h, c.size), c.fits) << c.w << "x" << c.h;
}

TEST(PrefdeckChecks, VersionsCompared) {
    ValueRef v = Value::string("1.2");
    struct Case {
        ValueRef installed, update;
        bool asRelease;
        int expected;
    } cases[] = {
        {v, v, false, 0},
        {nullptr, Value::string("1.0"), false, -1},
        {Value::string("1.0"), nullptr, false, 1},
        {Value::string("1.9"), Value::string("1.10"), false, -1},
        {Value::string("2.0"), Value::string("2.0"), false, 0},
        {Value::string("0.7.0"), Value::string("0.6.9"), false, 1},
        {Value::string("16908800"), Value::string("1.2.3f0"), true, -1}, // 0x01020000 = 1.2.0f0
    };
    // Parts are compared as numbers, so 1.9 is older than 1.10. A missing installed version counts
    // as older and a missing update as not newer, so an answer without a version never offers an
    // update over an installed one.
    for (const Case& c : cases) EXPECT_EQ(CompareVersionStrings(c.installed, c.update, c.asRelease), c.expected);
    // Read from the hexadecimal digits: 01 is the 1, then 2 and 3, 60 gives the "b" and 04 the
    // last number.
    EXPECT_EQ(VersionNumberToString(Value::integer(0x01236004)), "1.2.3b4");
    // Text that is not a plain number comes back unchanged.
    EXPECT_EQ(VersionNumberToString(Value::string("1.2b")), "1.2b");
}

TEST(PrefdeckPanel, PagesFromTheTableAndTheResultAtClosing) {
    // A page table whose unknown class makes no page.
    auto table = Value::dictionary({{"Panels", Value::dictionary({
        {"x", Value::dictionary({{"PreferencesClass", Value::string("NotAPage")}})},
        {"a", Value::dictionary({{"PreferencesClass", Value::string("PreferencesHelpPage")},
                                 {"PreferencesName", Value::string("Help")}})}})}});
    // The entry with the unknown class is skipped without spoiling the rest, and the page takes
    // its identifier from its key in the table.
    const auto pages = readPageTable(table);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].identifier, "a");

    struct Case {
        const char* ending;
        std::optional<int> result;
    } cases[] = {{"close box", std::nullopt}, {"ok", 0}, {"cancel", 1}};
    for (const Case& c : cases) {
        RecordingDelegate d;
        // A new panel for each case, because a panel sends its result only once.
        Prefdeck panel(PREFDECK_RESOURCES);
        panel.setDelegate(&d);
        panel.setPanelOptions(Value::dictionary({{"DBXPreferences",
            Value::dictionary({{"Tool Sounds", Value::integer(1)},
                               {"Last Preferences Active Page", Value::string("4 Help")}})}}));
        // An index of -1 asks for the remembered page, which the options name as "4 Help".
        panel.switchToItem(-1);
        EXPECT_EQ(panel.selectedIdentifier(), "4 Help");
        // Changes the active page, so the result can show that the new page was remembered and not
        // the one from the options.
        panel.switchToItem(3); // "2 Drawing"
        const std::string ending = c.ending;
        if (ending == "ok") panel.pressOK();
        else if (ending == "cancel") panel.pressCancel();
        else panel.terminate();
        panel.terminate(); // a second end sends nothing
        ASSERT_EQ(d.results.size(), 1u) << c.ending;
        ValueRef r = d.results[0];
        if (!c.result) {
            // The close box gives an empty dictionary, with neither a code nor preferences to look
            // at.
            EXPECT_EQ(r->count(), 0u);
            continue;
        }
        EXPECT_EQ(r->get("UPPanelResult")->asInteger(), *c.result);
        // Holds for cancel as well as OK: both send the preferences with the last page, and only
        // the code differs.
        EXPECT_EQ(r->get("DBXPreferences")->get("Last Preferences Active Page")->asUTF8(), "2 Drawing");
    }
}
