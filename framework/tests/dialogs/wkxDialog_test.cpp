/*
 * Builds dialogs from resources encoded in memory and checks the controls, focus, notices and
 * window lifetimes that result. A test first fills the fixture's store with a dialog template and
 * its item list, plus control templates where an item refers to one, and then constructs the
 * dialog, which reads them through the platform's resource source. Keys, text and close requests
 * go straight to the dialog, and the outcome is read back from nextNotice, the focus or the
 * control list. The two tests on item texts and style bits need no window.
 */
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxEditor.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/controls/wkxTextList.h"
#include "framework/dialogs/wkxDialog.h"
#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxXcept.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"

#include <map>

namespace {

using plat::DialogItemTemplate;

// Resources held in memory by type and id.
struct Store : plat::ResourceSource {
    // Storing under a key that is already present replaces the old bytes, so a test can reuse one
    // id for several item lists in turn.
    std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> items;
    // Answers with a copy of the bytes. An absent key gives nullopt, which is how the tests stage
    // a missing resource.
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        auto it = items.find({type, id});
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    // itemsId is separate from id, so a dialog can name an item list that was never stored.
    void dialog(int16_t id, int16_t definition, int16_t itemsId, const char* title = "Hello") {
        plat::DialogTemplate d;
        d.bounds = {40, 40, 300, 240};
        d.definition = definition;
        d.itemsId = itemsId;
        d.title = title;
        items[{plat::kDialogResourceType, id}] = plat::encodeDialogResource(d);
    }
    void list(int16_t id, const std::vector<DialogItemTemplate>& its) {
        items[{plat::kItemListResourceType, id}] = plat::encodeItemListResource(its);
    }
    void control(int16_t id, int16_t definition, const char* title) {
        plat::ControlTemplate t;
        t.bounds = {0, 0, 10, 10};
        t.definition = definition;
        t.title = title;
        t.maximum = 1;
        items[{plat::kControlResourceType, id}] = plat::encodeControlResource(t);
    }
};

DialogItemTemplate item(uint8_t kind, std::string text, plat::Rect r) {
    return {r, kind, std::vector<uint8_t>(text.begin(), text.end())};
}

// The data of a control item is the CNTL id as two bytes, high byte first: 400 becomes 0x01, 0x90.
DialogItemTemplate controlItem(int16_t cntlId, plat::Rect r) {
    return {r, plat::kControlItem, {uint8_t(uint16_t(cntlId) >> 8), uint8_t(cntlId)}};
}

// Rows are 18 high and start 22 apart, so they never overlap: row(0) is {10, 10, 200, 28} and
// row(1) begins at 32.
plat::Rect row(int n) {
    return {10, 10 + 22 * n, 200, 28 + 22 * n};
}

// The platform gets a bare pointer to the store, which is a member here, so it is installed after
// the base set-up and withdrawn again before the fixture and its store are destroyed.
struct Dialogs : WindowFixture {
    Store store;
    void SetUp() override {
        WindowFixture::SetUp();
        plat::setResourceSource(&store);
    }
    void TearDown() override {
        plat::setResourceSource(nullptr);
        WindowFixture::TearDown();
    }
    // The dialog's controls in the order they were made.
    static std::vector<wkxControl*> made(const wkxWindow& w) {
        // The window's list has the newest control first, so it is read from the back. Index i
        // then matches item i of the item list.
        return {w.controls().rbegin(), w.controls().rend()};
    }
};

TEST(ItemTexts, SplitAtBackslashes) {
    // One backslash parts caption and id, two part class, caption and id; without one the whole
    // text is the class name and hasId stays false. The id grows as ten times the total plus the
    // character's distance from '0', whatever the character is: for C\7 the distances are 19, 44
    // and 7, and 19 * 100 + 44 * 10 + 7 = 2347. A minus sign wraps into the unsigned id, so -12 is
    // 65524.
    const struct {
        const char* text;
        const char* className;
        const char* caption;
        bool hasId;
        uint16_t id;
    } cases[] = {
        {"OK\\1", "", "OK", true, 1},
        {"wkxStaticText\\Name:\\5", "wkxStaticText", "Name:", true, 5},
        {"A\\B\\C\\7", "A", "B", true, 2347}, // "C\7" read digit by digit
        {"plain", "plain", "", false, 0},
        {"Minus\\-12", "", "Minus", true, uint16_t(-12)},
        {"\\\\", "", "", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const wkxItemText t = wkxSplitItemText(c.text);
        EXPECT_EQ(t.className, c.className);
        EXPECT_EQ(t.caption, c.caption);
        EXPECT_EQ(t.hasId, c.hasId);
        EXPECT_EQ(t.id, c.id);
    }
}

TEST(ItemTexts, StylesGainTheirImpliedBits) {
    // 0x0004 and 0x0002 both bring in 0x0009, as in 0x0004 | 0x0009 = 0x000D. 0x8000 brings in
    // 0x0001 alone, and 0x0020 nothing.
    EXPECT_EQ(wkxDesktopWindow::normaliseStyle(0x0004), 0x000D);
    EXPECT_EQ(wkxDesktopWindow::normaliseStyle(0x0002), 0x000B);
    EXPECT_EQ(wkxDesktopWindow::normaliseStyle(0x8000), 0x8001);
    EXPECT_EQ(wkxDesktopWindow::normaliseStyle(0x0020), 0x0020);
}

TEST_F(Dialogs, EveryItemKindBecomesItsControl) {
    // A control item carries just a CNTL id, so its own id comes from the CNTL title, split like
    // an item text: this check box gets id 21.
    store.control(128, plat::kCheckBoxProc, "Loud\\21");
    store.control(129, plat::kScrollBarProc, "\\22");
    store.dialog(200, 5, 200);
    // The two user items name their class in the text. The lookup ignores case, as WKXPUSHBUTTON
    // shows.
    store.list(200, {
                        item(plat::kStaticTextItem, "Name:\\1", row(0)),
                        item(plat::kEditTextItem, "Ann\\2", row(1)),
                        item(plat::kButtonItem, "OK\\3", row(2)),
                        item(plat::kCheckBoxItem, "Big\\4", row(3)),
                        item(plat::kRadioButtonItem, "Small\\5", row(4)),
                        controlItem(128, row(5)),
                        controlItem(129, {210, 10, 226, 100}),
                        item(kwkxTextList1Item, "red\rgreen\\8", row(6)),
                        item(kwkxTextListNItem, "a\rb\\9", row(7)),
                        item(kwkxFrameItem, "\\10", row(8)),
                        item(kwkxLineEditorItem, "line\\11", row(9)),
                        item(plat::kUserItem, "WKXPUSHBUTTON\\Caps\\12", {10, 230, 80, 250}),
                        item(plat::kUserItem, "wkxDefaultButton\\Go\\13", {90, 230, 160, 250}),
                    });
    // The constructor already makes the controls, so the resources have to be in the store before
    // this line.
    wkxModalDialog d(nullptr, 200);
    const std::vector<wkxControl*> c = made(d);
    // Fatal on a wrong count, because the checks below index c up to 12.
    ASSERT_EQ(c.size(), 13u);
    // In item order. The sixth is a check button because its CNTL has the check box definition,
    // and the default button in last place is a push button by class.
    const wkxClassRecord kinds[] = {
        wkxStaticTextClass, wkxTextEditorClass, wkxPushButtonClass, wkxCheckButtonClass,
        wkxRadioButtonClass, wkxCheckButtonClass, wkxScrollBarClass, wkxTextList1Class,
        wkxTextListNClass, wkxStaticFrameClass, wkxLineEditorClass, wkxPushButtonClass,
        wkxPushButtonClass};
    const uint16_t ids[] = {1, 2, 3, 4, 5, 21, 22, 8, 9, 10, 11, 12, 13};
    for (size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(c[i]->isKindOf(kinds[i]));
        EXPECT_EQ(c[i]->getId(), ids[i]);
    }
    EXPECT_EQ(c[1]->getText().cString(), std::string("Ann"));
    // The text red\rgreen holds two lines parted by a carriage return, hence 2.
    EXPECT_EQ(c[7]->getMaximum(), 2);
    EXPECT_EQ(c[0]->getBounds(), (dcRect{10, 10, 200, 28}));
    // The first control that takes the focus has it; the default button is
    // the dialog's.
    EXPECT_EQ(d.focusControl(), c[1]);
    EXPECT_EQ(d.defaultButton(), c[12]);
    EXPECT_EQ(d.title().cString(), std::string("Hello"));
    EXPECT_TRUE(d.hasStyle(0x0028));
}

// Ignores the text and makes a static frame, which is neither an editor nor a list, so the class
// of a finished control tells which registration was used.
wkxControl* makeFrameItem(wkxWindow* window, uint16_t id, const dcRect& rect, const char*) {
    return new wkxStaticFrame(window, id, rect);
}

// The framework's classes are registered before anyone else's: a later
// registration under one of their names, in any case, is never used; a new
// name is.
TEST_F(Dialogs, TheFirstRegistrationOfAClassNameIsTheOneUsed) {
    wkxRegisterDialogItemClass("WKXTEXTEDITOR", makeFrameItem);
    wkxRegisterDialogItemClass("wkxTextList1", makeFrameItem);
    wkxRegisterDialogItemClass("probeFrameItem", makeFrameItem);
    // Differs from the name before it in case alone, so it must lose as well: item 4 has to be a
    // frame, not an editor.
    wkxRegisterDialogItemClass("PROBEFRAMEITEM", wkxMakeTextEditor);
    store.dialog(210, 5, 210);
    store.list(210, {
                        item(plat::kEditTextItem, "\\1", row(0)),
                        item(plat::kUserItem, "wkxTextEditor\\\\2", row(1)),
                        item(kwkxTextList1Item, "\\3", row(2)),
                        item(plat::kUserItem, "ProbeFrameItem\\\\4", row(3)),
                    });
    wkxModalDialog d(nullptr, 210);
    const std::vector<wkxControl*> c = made(d);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_TRUE(c[0]->isKindOf(wkxTextEditorClass));
    EXPECT_TRUE(c[1]->isKindOf(wkxTextEditorClass));
    EXPECT_TRUE(c[2]->isKindOf(wkxTextList1Class));
    EXPECT_TRUE(c[3]->isKindOf(wkxStaticFrameClass));
    // The control registry keeps the same rule for every caller.
    wkxControlFactory text = wkxFindControlFactory("wkxStaticText");
    wkxRegisterControlFactory("WKXSTATICTEXT", makeFrameItem);
    EXPECT_EQ(wkxFindControlFactory("wkxstatictext"), text);
}

TEST_F(Dialogs, MissingOrUnusableResourcesFailWithCodeTwo) {
    // Runs make and returns the code of the wkxXcept it throws, or 0 if it finishes. An exception
    // of another type passes through and fails the test.
    auto code = [](auto make) {
        try {
            make();
        } catch (const wkxXcept& x) {
            return int(x.code());
        }
        return 0;
    };
    EXPECT_EQ(code([] { wkxModalDialog d(nullptr, 300); }), 2);
    // The first list puts a good item before the picture item: one unusable item fails the whole
    // dialog.
    const std::vector<DialogItemTemplate> bad[] = {
        {item(plat::kStaticTextItem, "ok\\1", row(0)), item(plat::kPictureItem, "\\2", row(1))},
        {item(plat::kUserItem, "noSuchClass\\x\\3", row(0))},
        {item(plat::kUserItem, "wkxStaticText", row(0))}, // no backslash: no class
        {controlItem(400, row(0))},                        // no such CNTL
    };
    store.dialog(301, 5, 301);
    for (const auto& list : bad) {
        // Replaces the list of the previous round, while the dialog template under 301 stays.
        store.list(301, list);
        EXPECT_EQ(code([] { wkxModalDialog d(nullptr, 301); }), 2);
    }
    // Without a DITL the dialog has no items.
    store.dialog(302, 5, 999);
    wkxModalDialog empty(nullptr, 302);
    EXPECT_TRUE(empty.controls().empty());
}

TEST_F(Dialogs, ADefinitionAboveSixteenMakesOneWindowWithThatStyle) {
    // 0x0022 is 34, above sixteen, so its bits are the style itself. Its 0x0002 brings in 0x0009,
    // which is why both are expected below.
    store.dialog(310, 0x0022, 310);
    store.list(310, {item(plat::kStaticTextItem, "x\\1", row(0))});
    const size_t before = plat::windowServer().windows().size();
    {
        // Unlike the modal dialog, this one is filled by a separate buildFromResources call. The
        // style from the resource differs from the 0 given here, yet the count may rise by one
        // window only.
        wkxDialog d(nullptr, 310, 0);
        d.buildFromResources(310);
        EXPECT_EQ(plat::windowServer().windows().size(), before + 1);
        EXPECT_TRUE(d.hasStyle(0x0022 | 0x0009));
    }
    EXPECT_EQ(plat::windowServer().windows().size(), before);
}

TEST_F(Dialogs, TabWalksTheFocusAndReturnAndEscapePressTheirButtons) {
    store.dialog(320, 5, 320);
    store.list(320, {
                        item(kwkxLineEditorItem, "one\\1", row(0)),
                        item(plat::kStaticTextItem, "label\\2", row(1)),
                        item(kwkxLineEditorItem, "two\\3", row(2)),
                        item(plat::kButtonItem, "Cancel\\4", row(3)),
                        item(plat::kUserItem, "wkxDefaultButton\\OK\\5", row(4)),
                    });
    wkxModalDialog d(nullptr, 320);
    // The cast holds because item 4 is a button item, which becomes a wkxPushButton. The default
    // button needs no such call, since its item class already makes it the default.
    d.setCancelButton(static_cast<wkxPushButton*>(d.findControl(4)));
    d.show();
    drain();
    ASSERT_EQ(d.focusControl(), d.findControl(1));
    std::vector<uint16_t> walk;
    for (int i = 0; i < 3; ++i) {
        // The focus starts at 1, so Tab goes to 3, wraps round to 1 and reaches 3 again.
        d.keyDownEvent(key(9, 0x30));
        walk.push_back(d.focusControl()->getId());
    }
    // The walk follows the window's control list and passes over what takes
    // no focus (the static text and, here, the buttons).
    EXPECT_EQ(walk, (std::vector<uint16_t>{3, 1, 3}));
    wkxControlNotice n;
    // Takes off notices left from showing and tabbing, so that the loop further down starts clean.
    // n is reset because nextNotice leaves its argument alone when it delivers nothing.
    while (d.nextNotice(n) == 0 && n.code != 0) {
        n = {};
        if (plat::events().pendingCount() == 0) break;
    }
    d.keyDownEvent(key(13, 0x24));
    d.keyDownEvent(key(27, 0x35));
    std::vector<uint16_t> pressed;
    // Other notices may arrive between the two presses, so several calls are allowed; the limit
    // ends the loop if a press never comes.
    for (int i = 0; i < 40; ++i) {
        wkxControlNotice got;
        got.code = -1;
        if (d.nextNotice(got) != 0) break;
        if (got.code == kwkxNoticeButtonPressed) pressed.push_back(got.id);
        if (pressed.size() == 2) break;
    }
    EXPECT_EQ(pressed, (std::vector<uint16_t>{5, 4}));
}

TEST_F(Dialogs, TypedTextReachesTheFocusEditorByWholeCharacters) {
    store.dialog(330, 5, 330);
    store.list(330, {item(kwkxLineEditorItem, "\\1", row(0))});
    wkxModalDialog d(nullptr, 330);
    plat::CarbonEvent text(plat::kClassTextInput, plat::kTextKindUnicodeForKey, 0);
    text.set<std::string>(plat::kParamText, "Zo\xC3\xAB");
    EXPECT_EQ(d.handleCarbonEvent(text), 0);
    auto* e = static_cast<wkxEditor*>(d.findControl(1));
    EXPECT_EQ(e->getText().cString(), std::string("Zo\xC3\xAB"));
    // The last character is two bytes in UTF-8, C3 AB. One backspace has to take both, or half a
    // character would remain.
    e->keyDown(key(8, 0x33));
    EXPECT_EQ(e->getText().cString(), std::string("Zo"));
}

TEST_F(Dialogs, TheModalLoopKeepsNoticeOrderAndCancelsOnCommandDelete) {
    store.dialog(340, 5, 340);
    store.list(340, {item(plat::kStaticTextItem, "x\\1", row(0))});
    wkxModalDialog d(nullptr, 340);
    wkxControlNotice a{10, 1, 100}, b{11, 2, 200};
    // Both notices are posted before the cancel and must still come out, oldest first, after
    // isCancelled() turns true. Then nextNotice answers 1, and goes on doing so.
    d.postControlNotice(a);
    d.postControlNotice(b);
    // Command-period is not the cancelling key.
    d.keyDownEvent(key('.', 0x2F, plat::kCmdKey));
    EXPECT_FALSE(d.isCancelled());
    // The same key with Shift added to Command does not cancel.
    d.keyDownEvent(key(127, 0x75, plat::kCmdKey | plat::kShiftKey));
    EXPECT_FALSE(d.isCancelled());
    d.keyDownEvent(key(127, 0x75, plat::kCmdKey));
    EXPECT_TRUE(d.isCancelled());
    wkxControlNotice out;
    EXPECT_EQ(d.nextNotice(out), 0);
    EXPECT_EQ(out.code, 10);
    EXPECT_EQ(d.nextNotice(out), 0);
    EXPECT_EQ(out.code, 11);
    EXPECT_EQ(out.data, 200);
    EXPECT_EQ(d.nextNotice(out), 1);
    EXPECT_EQ(d.nextNotice(out), 1);
    EXPECT_EQ(out.code, 11); // kept when nothing was delivered
}

TEST_F(Dialogs, AClosedWindowIsDeletedOnlyAfterItsEvent) {
    store.dialog(350, 5, 350);
    store.list(350, {item(plat::kStaticTextItem, "x\\1", row(0))});
    // Made with new because the event loop deletes it after closeLater, so the test must not.
    auto* d = new wkxDialog(nullptr, 350, kwkxCloseBoxStyle);
    d->buildFromResources(350);
    d->show();
    drain();
    d->closeLater(); // what an accepted close-box press does
    // Looks for the pointer in the list without following it, so it can still be called once the
    // window is gone.
    auto alive = [&] {
        return std::find(wkxWindowList->begin(), wkxWindowList->end(), d) != wkxWindowList->end();
    };
    // Fatal, because the next line uses d.
    ASSERT_TRUE(alive()); // still there while its event runs
    EXPECT_FALSE(d->isVisible());
    drain(); // the next wait
    EXPECT_FALSE(alive());
}

} // namespace
