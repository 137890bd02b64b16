// The main window's menus: which items each screen enables, their titles
// and key equivalents, what every item code does, and the command events of
// the items with command identifiers.

#include "shell/RWebLinks.h"
#include "shell/window/RDisplayWindow.h"
#include "shell/window/RMenuHost.h"

#include "documents/clipboard/ClipNode.h"
#include "documents/prefs/RAppState.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/global/globals.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "interface/modules/IEaselCommands.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/IPickerView.h"
#include "interface/modules/RModule.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include "platform/core/Log.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Menus.h"

#include <initializer_list>

namespace Pictorion {

namespace {

// The application menu's command identifiers.
constexpr uint32_t kCmdPreferences = fourCC("pref");
constexpr uint32_t kCmdQuit = fourCC("quit");
constexpr uint32_t kCmdSmallKids = fourCC("0219");
constexpr uint32_t kCmdLogIn = fourCC("0109");
constexpr uint32_t kCmdFeedback = fourCC("0320");
constexpr uint32_t kCmdCopyDisc = fourCC("CpCD");
// Commands whose state their own menus keep.
constexpr uint32_t kCmdCut = fourCC("cut ");
constexpr uint32_t kCmdSelectAll = fourCC("sall");
constexpr uint32_t kCmdCopy = fourCC("copy");
constexpr uint32_t kCmdPaste = fourCC("past");
constexpr uint32_t kCmdUndo = fourCC("undo");

// The items addressed by code.
enum : uint16_t {
    kItemLogIn = 109,
    kItemClear = 119,
    kItemSpelling = 125,
    kItemFitObject = 131,
    kItemUndo = 201,
    kItemCut = 202,
    kItemCopy = 203,
    kItemPaste = 204,
    kItemTransition = 215,
    // The selected slide's sounds and reading aloud (the builder's).
    kItemSlideOptions = 253,
    kItemSmallKids = 219,
    kItemHelpTags = 213,
    kItemManualAdvance = 232,
    kItemGoTo = 234,
    kItemLoop = 243,
    kItemRedo = 248,
    kItemExport = 105,
    kItemPublish = 247,
    kItemPageSetup = 117,
    kItemAlphabetText = 224,
    kItemUsersGuide = 237,
};

// Items with nothing behind them yet: there is no page setup, and no tool
// of the paint screen prints the alphabet text.
const std::initializer_list<uint16_t> kItemsWithoutScreens = {kItemAlphabetText};

// The items that open a web page, by the key of their address in the
// installation's "WebLinks" setting; without an address they are dimmed.
struct WebItem {
    uint16_t item;
    const char* key;
    bool withVersion;
};
constexpr WebItem kWebItems[] = {
    {126, "TechnicalSupportURL", true},   {244, "WhatsNewURL", true},
    {245, "HowToMakePodcastURL", true},   {246, "EducationDataSheetURL", true},
    {250, "TutorialURL", false},          {320, "FeedbackURL", true},
};
// The feedback command opens this address by identifier, and item 320 in the table opens the same
// one by number; the two keys must stay equal.
constexpr const char* kFeedbackKey = "FeedbackURL";

// Null means the item is no web item; DoCommand then ignores the code.
const WebItem* webItemOf(uint16_t item) {
    for (const WebItem& w : kWebItems)
        if (w.item == item) return &w;
    return nullptr;
}

// Messages of the commands.
enum : uint32_t {
    kMsgUpdateEditState = 280,
    kMsgSmallKidsChanged = 263,
    kMsgStopSpeaking = 6656,
    kMsgStopPageSounds = 6654,
    kMsgHelpTagsChanged = 5583,
    kMsgBeforePreferences = 6641,
    kMsgLogIn = 5576,
};

// The system interface of small-kids mode: the content hidden, the Apple
// menu, process switching, Force Quit and logging out disabled.
constexpr uint32_t kUIModeContentHidden = 2;
constexpr uint32_t kUIModeSmallKidsOptions = 60;

struct Range {
    uint16_t first, last;
    // Not being explicit, this lets a bare number stand in a list: 134 becomes the range 134 to
    // 134. Both ends of a range are included, so {101, 103} covers three items.
    Range(uint16_t item) : first(item), last(item) {}
    Range(uint16_t a, uint16_t b) : first(a), last(b) {}
};
using Items = std::initializer_list<Range>;

// The items the splash's and the player's sets disable (the modal set
// too).
const Items kPlayerDisabled = {{101, 103}, {105, 108}, {110, 113}, {115, 119}, {121, 122},
                               {124, 126}, 134,        {201, 204}, 210,        {213, 217},
                               222,        {224, 225}, 234,        {237, 239}, {241, 242},
                               {247, 251}, 320};

void setItems(wkxMenu& menu, Items items, bool enabled) {
    // The counter is wider than the item numbers, so a range ending at 65535 would still end
    // instead of wrapping round to 0.
    for (const Range& r : items)
        for (uint32_t i = r.first; i <= r.last; ++i)
            menu.enableItem(wkxCommandByNumber(uint16_t(i)), enabled, false);
}

// Finds the item by its command identifier in the system's menu bar, so it needs no menuBar_; that
// is why the sets can change Quit before they test for the bar.
void setCommand(uint32_t commandID, bool enabled) {
    plat::menuBar().enableCommand(commandID, enabled);
}

tString menuText(const char* key) {
    tString text;
    GetLocalizedString(text, "MenuStrings", key);
    return text;
}

} // namespace

// Null when the host implements just the basic interface and not the menu one, so each caller
// tests the result before use.
RMenuHost* RDisplayWindow::menuHost() const {
    return dynamic_cast<RMenuHost*>(host_);
}

// Goes to everyone listening to this window, whereas toModule below reaches the current screen
// alone. The message is a local that ends with the call, so a listener must not keep its address.
void RDisplayWindow::broadcast(uint32_t message, int16_t value) {
    RMessage m(message, nullptr, value);
    BroadcastMessage(m, value);
}

void RDisplayWindow::toModule(uint32_t message, int16_t value) {
    RModule* module = host_->CurrentModule();
    // Without a current screen the message is dropped.
    if (!module) return;
    RMessage m(message, nullptr, value);
    module->ListenToMessage(m, value);
}

void RDisplayWindow::setItemTitle(uint16_t item, const char* key) {
    if (menuBar_) menuBar_->setItemTextCF(wkxCommandByNumber(item), menuText(key), true);
}

void RDisplayWindow::setCommandTitle(uint32_t commandID, const char* key) {
    // Changes the text of the system's item and leaves the framework's caption as it was. An
    // identifier that no menu carries changes nothing.
    if (plat::MenuItem* item = plat::menuBar().findCommand(commandID)) {
        item->text = menuText(key).c_str();
        plat::drawMenuBar();
    }
}

// The first menu once: items 6 and 9 separators without commands, item 8
// gone, then Preferences (7), small-kids mode (9) and the log-in (10) by
// their command identifiers.
void RDisplayWindow::arrangeApplicationMenu() {
    // The flag is set only after these tests pass, so if the menus are not there yet a later
    // UpdateMenus tries again.
    if (applicationMenuArranged_ || !wkxMenuBarMenus || wkxMenuBarMenus->popups.empty()) return;
    applicationMenuArranged_ = true;
    wkxPopup* first = wkxMenuBarMenus->popups[0];
    // Item numbers count from 1 and framework positions from 0, so number 8 is position 7.
    auto at = [first](uint16_t number) -> wkxMenuItem* {
        return number >= 1 ? first->itemFor(wkxCommandByPosition(uint16_t(number - 1))) : nullptr;
    };
    // This must precede the removal of item 8, since the numbers are those of the menu as loaded:
    // the separator made of item 9 moves up to 8 afterwards.
    for (uint16_t number : {uint16_t(6), uint16_t(9)})
        if (wkxMenuItem* item = at(number)) {
            item->caption = tString("-", 1);
            item->command = 0;
            item->commandID = 0;
            // The framework and the system each keep a record of the item, and both are changed so
            // that they agree.
            if (plat::MenuItem* s = wkxSystemMenuItem(first, item)) {
                s->text = "-";
                s->commandID = 0;
            }
        }
    if (at(8)) {
        // The item leaves the framework's list by position 7 and the system's menu by number 8.
        // Taking it from one alone would put every later item one place out of step.
        first->takeItem(wkxCommandByPosition(7));
        if (first->menuRef()) first->menuRef()->deleteItem(8);
    }
    // These numbers count after the removal: the items now at 9 and 10 were loaded as 10 and 11.
    // Run before it, the loop would mark the wrong items.
    const std::pair<uint16_t, uint32_t> ids[] = {
        {7, kCmdPreferences}, {9, kCmdSmallKids}, {10, kCmdLogIn}};
    for (const auto& [number, id] : ids)
        if (wkxMenuItem* item = at(number)) {
            item->commandID = id;
            if (plat::MenuItem* s = wkxSystemMenuItem(first, item)) s->commandID = id;
        }
}

// ---- menu sets ----

int16_t RDisplayWindow::SetMenuSet(int16_t menuSet) {
    // The bar is built once, at the first request for the paint set that finds none; asking for
    // the picker set first builds nothing.
    if (!menuBar_ && menuSet == kMenuSetPaint) {
        try {
            menuBar_ = std::make_unique<wkxMenu>(uint16_t(kMainMenuBar));
            // The new bar's first menu is as loaded, so UpdateMenus below has to arrange it again.
            applicationMenuArranged_ = false;
            setMenuBar(menuBar_.get());
        } catch (const wkxXcept&) {
        }
    }
    // Runs even when the bar could not be built. UpdateMenus then still records the set and
    // enables Quit, given a mode record, and stops before it touches any item.
    UpdateMenus(menuSet);
    return 1;
}

// The titles and marks both full sets share: small-kids mode, manual
// advance, the loop, the log-in, feedback and the help tags.
void RDisplayWindow::titleSharedItems() {
    RMenuHost* menus = menuHost();
    const RAppState* state = menus ? menus->ModeRecord() : nullptr;
    // Past this point menuBar_ is used without a test; UpdateMenus, the caller, has already made
    // sure of it.
    if (!state) return;
    // The title names what choosing the item will do, not the present state: with the mode on it
    // offers to turn it off.
    setCommandTitle(kCmdSmallKids, state->smallKidsMode ? "turnSmallKidsOff" : "turnSmallKidsOn");
    setItemTitle(kItemManualAdvance,
                 state->manualAdvance ? "TurnManualAdvanceOff" : "TurnManualAdvanceOn");
    menuBar_->checkItem(wkxCommandByNumber(kItemLoop), state->loopSlideShow ? kwkxCheckMark : 0,
                        false);
    setCommand(kCmdLogIn, !menus->IsLoginless());
    setCommand(kCmdFeedback, WebLinkAddress(kFeedbackKey).has_value());
    if (plat::ValueRef tags = menus->CopyUserValue("Provide Auto Help Hints")) {
        // The stored value may be a boolean or a number. A number 0 gives off and any other number
        // on; a value of neither kind counts as on. With no value stored, the title and the flag
        // stay as they are.
        const std::optional<bool> on = tags->asBoolean();
        const std::optional<int64_t> n = tags->asInteger();
        SetAutoHelpItemTitle(int16_t(on ? *on : n ? *n != 0 : true));
    }
}

void RDisplayWindow::UpdateMenus(int16_t menuSet) {
    // Without a mode record nothing changes, not even menuSet_, so the set recorded earlier stays
    // the one that SetModalMenus(false) returns to.
    if (!host_->HasModeRecord()) return;
    // Set before the tests that can leave early, because carbonCommand answers the status events
    // from these fields even when there is no bar to update.
    menuSet_ = menuSet;
    modalMenus_ = 0;
    menusLimited_ = 0;
    quitAllowed_ = 0;
    setCommand(kCmdQuit, true);
    RMenuHost* menus = menuHost();
    if (!menus || !menus->ModeRecord() || !menuBar_) return;
    plat::logf(plat::LogLevel::Info, "menus: set %d", int(menuSet));
    arrangeApplicationMenu();
    if (plat::MenuItem* pref = plat::menuBar().findCommand(kCmdPreferences)) {
        pref->text = menuText("preferences").c_str();
        // To the system's Menu Manager a modifier word of 0 means Command alone, so this is
        // Command-comma. The words below add to Command: item 248 becomes Command-Shift-Z.
        pref->keyEquivalent = ',';
        pref->modifiers = 0;
    }
    wkxMenu& bar = *menuBar_;
    bar.setItemKey(wkxCommandByNumber(117), 'P', plat::kMenuShiftModifier);
    bar.setItemKey(wkxCommandByNumber(242), 'S',
                   plat::kMenuShiftModifier | plat::kMenuOptionModifier);
    bar.setItemKey(wkxCommandByNumber(116), 'O', plat::kMenuShiftModifier);
    bar.setItemKey(wkxCommandByNumber(kItemRedo), 'Z', plat::kMenuShiftModifier);
    bar.setItemKey(wkxCommandByNumber(251), 'A', plat::kMenuShiftModifier);
    // Undo (201) and redo (248) are in neither screen's lists below, so after a dialog's set has
    // dimmed them it is this call that brings them up to date.
    if (UndoManager* undo = menus->TopUndoManager()) undo->UpdateMenu();

    // The lists say outright what is on and what is off, because the bar may come from the other
    // screen's set or a limited one. An item named in neither list keeps its state, so a new item
    // has to be added for both screens.
    if (menuSet == kMenuSetPicker) {
        setItems(bar,
                 {{101, 103},
                  {106, 108},
                  // Add > A Picture… and A Movie… bring one in as a slide.
                  111,
                  113,
                  {116, 118},
                  124,
                  126,
                  {202, 204},
                  213,
                  {216, 217},
                  222,
                  232,
                  234,
                  237,
                  243,
                  {244, 246},
                  250,
                  320},
                 true);
        setItems(bar,
                 {110,
                  112,
                  115,
                  119,
                  {121, 122},
                  125,
                  134,
                  210,
                  214,
                  {224, 225},
                  {238, 239},
                  {241, 242},
                  249,
                  251},
                 false);
        IPickerView* picker = menus->PickerView();
        // Export and publishing depend on there being a slide, so they are missing from the lists
        // above. PrepareMenus asks again before the bar is tracked.
        const bool slides = picker && picker->SlideCount() > 0;
        setItems(bar, {kItemExport, kItemPublish}, slides);
        if (picker && picker->HasSlideStrip())
            setItems(bar, {kItemTransition, kItemSlideOptions}, picker->SlideAfterSelectionExists());
        setCommand(kCmdSmallKids, false);
        // The title names the place the item leads to, hence the paint zone while the slide show
        // is on screen.
        setItemTitle(kItemGoTo, "GoToPaintZone");
    } else {
        setItems(bar, {{101, 103}, {105, 108}, {110, 113}, 115, {117, 118}, {121, 122}, 125,
                       134,        {202, 204}, 213,        224, 234,        237,        239,
                       242,        {244, 246}, 247,        {249, 251}, 320, 124, 126},
                 true);
        // Manual advance (232) and the loop (243) belong to the slide show and are off here,
        // though titleSharedItems still keeps their title and mark current.
        setItems(bar, {116, 119, 210, {214, 217}, 222, 225, 232, 238, 241, 243, kItemSlideOptions}, false);
        setCommand(kCmdSmallKids, true);
        setItemTitle(kItemGoTo, "GoToSlideShow");
        // Reads the setting afresh, so the mark follows the current user rather than the flag left
        // by the one before.
        bar.checkItem(wkxCommandByNumber(kItemSpelling),
                      GetCheckSpellingAsYouType(true) ? kwkxCheckMark : 0, false);
    }
    // Has to follow the lists, which would otherwise enable the dimmed items again. The bar is
    // redrawn once, after all the changes.
    dimItemsWithNothingBehind(menuSet);
    titleSharedItems();
    plat::drawMenuBar();
}

// Whatever the set enables, an item whose screen, panel or page is not
// there is dimmed: the slide show without its builder (from the paint
// screen), Preferences without its panel, the guide and the web pages
// without an address, and Alphabet Text.
void RDisplayWindow::dimItemsWithNothingBehind(int16_t menuSet) {
    RMenuHost* menus = menuHost();
    if (!menus || !menuBar_) return;
    wkxMenu& bar = *menuBar_;
    for (uint16_t item : kItemsWithoutScreens)
        setItems(bar, {item}, false);
    // An item with an address is left as the set made it; this loop dims and does not enable.
    for (const WebItem& w : kWebItems)
        if (!WebLinkAddress(w.key)) setItems(bar, {w.item}, false);
    if (!menus->HasUsersGuide()) setItems(bar, {kItemUsersGuide}, false);
    // The picker is exempt because there the same item leads to the paint zone, which needs no
    // builder.
    if (menuSet != kMenuSetPicker && !menus->HasSlideShowBuilder())
        setItems(bar, {kItemGoTo}, false);
    // Unlike the items above, Preferences is set both ways, so this also brings it back when the
    // panel is there.
    setCommand(kCmdPreferences, menus->HasPreferencesPanel());
}

void RDisplayWindow::SetModalMenus(bool modal) {
    // Nothing is saved when a dialog's set goes up. Taking it down rebuilds the bar from menuSet_,
    // which is why this function leaves menuSet_ alone.
    if (!modal) {
        UpdateMenus(menuSet_);
        return;
    }
    plat::logf(plat::LogLevel::Info, "menus: a dialog's set");
    modalMenus_ = 1;
    menusLimited_ = 1;
    setCommand(kCmdQuit, false);
    if (menuBar_) {
        setItems(*menuBar_, kPlayerDisabled, false);
        // These two are not in the shared list, since the player's set enables them; a dialog
        // needs them off by name.
        setItems(*menuBar_, {kItemManualAdvance, kItemLoop}, false);
    }
    for (uint32_t id : {kCmdSmallKids, kCmdLogIn, kCmdFeedback})
        setCommand(id, false);
    plat::drawMenuBar();
}

void RDisplayWindow::SetRestrictedMenus() {
    // menuSet_ is not changed here, so a later SetModalMenus(false) goes back to the last full set
    // and not to this one.
    if (!host_->HasModeRecord()) return;
    modalMenus_ = 0;
    menusLimited_ = 1;
    setCommand(kCmdQuit, false);
    RMenuHost* menus = menuHost();
    if (!menuBar_) return;
    setItems(*menuBar_,
             {{101, 103},
              {105, 108},
              {110, 113},
              {115, 119},
              {121, 122},
              {124, 126},
              134,
              210,
              {214, 217},
              222,
              {224, 225},
              232,
              234,
              {237, 239},
              {241, 243},
              247,
              {249, 251},
              kItemSlideOptions,
              320},
             false);
    // Comes after the list above, so that the undo manager has the last word on its items.
    if (UndoManager* undo = menus ? menus->TopUndoManager() : nullptr) undo->UpdateMenu();
    // The inner braces make a range from cut (202) to paste (204), so copy (203) is enabled as
    // well, followed by the single item 213.
    setItems(*menuBar_, {{kItemCut, kItemPaste}, kItemHelpTags}, true);
    setCommand(kCmdSmallKids, true);
    setCommand(kCmdLogIn, false);
    plat::drawMenuBar();
}

void RDisplayWindow::SetPlayerMenus(bool splash) {
    // The splash may come before there is a mode record; the player's set requires one.
    if (!splash && !host_->HasModeRecord()) return;
    modalMenus_ = 0;
    menusLimited_ = 1;
    // Together with menusLimited_ this makes the status event keep Quit enabled on the splash.
    // Without it the next such event would dim Quit again.
    quitAllowed_ = splash ? 1 : 0;
    setCommand(kCmdQuit, splash);
    if (!menuBar_) return;
    setItems(*menuBar_, kPlayerDisabled, false);
    // The splash has no show to steer, so these two are on in the player's set and off in the
    // splash's.
    setItems(*menuBar_, {kItemManualAdvance, kItemLoop}, !splash);
    setCommand(kCmdSmallKids, false);
    setCommand(kCmdLogIn, false);
    // The item after the log-in takes its number and is disabled.
    plat::MenuRef menu = nullptr;
    uint16_t number = 0;
    // number counts from 1, and used as a position from 0 it names the item after the log-in: with
    // the log-in at 10, position 10 is item 11. The comparison with the count makes sure that
    // there is such an item.
    if (plat::menuBar().findCommand(kCmdLogIn, &menu, &number) && menu && number < menu->count()) {
        // The system's menu has to be traced back to the framework popup that holds the matching
        // item; without framework menus the loop runs over an empty list.
        for (wkxPopup* p : wkxMenuBarMenus ? wkxMenuBarMenus->popups : std::vector<wkxPopup*>())
            if (p->menuRef() == menu)
                if (wkxMenuItem* next = p->itemFor(wkxCommandByPosition(number)))
                    next->command = kItemLogIn;
        // Here the count is from 1 again, so the same next item is number + 1.
        menu->item(uint16_t(number + 1))->enabled = false;
    }
    setCommand(kCmdFeedback, false);
    plat::drawMenuBar();
}

void RDisplayWindow::SetEditItemsEnabled(bool cut, bool copy, bool paste, bool clear) {
    if (!menuBar_) return;
    menuBar_->enableItem(wkxCommandByNumber(kItemCut), cut, false);
    menuBar_->enableItem(wkxCommandByNumber(kItemCopy), copy, false);
    menuBar_->enableItem(wkxCommandByNumber(kItemPaste), paste, false);
    menuBar_->enableItem(wkxCommandByNumber(kItemClear), clear, true);
}

void RDisplayWindow::GetEditItemsEnabled(bool* cut, bool* copy, bool* paste, bool* clear) {
    // Without a menu bar every state reads as false. Each of the four pointers may be null when
    // the caller does not want that answer.
    auto state = [this](uint16_t item) {
        return menuBar_ && menuBar_->isEnabled(wkxCommandByNumber(item));
    };
    if (cut) *cut = state(kItemCut);
    if (copy) *copy = state(kItemCopy);
    if (paste) *paste = state(kItemPaste);
    if (clear) *clear = state(kItemClear);
}

// ---- settings the menus switch ----

bool RDisplayWindow::GetCheckSpellingAsYouType(bool refresh) {
    if (refresh) {
        // With no stored setting spelling counts as on. A stored value turns it on only if it is
        // exactly "Yes"; "yes" or a value that is no text turns it off.
        checkSpelling_ = 1;
        if (RMenuHost* menus = menuHost())
            if (plat::ValueRef v = menus->CopyUserValue("Check Spelling As You Type"))
                checkSpelling_ = v->asUTF8().value_or("") == "Yes" ? 1 : 0;
    }
    return checkSpelling_ != 0;
}

void RDisplayWindow::SetCheckSpellingAsYouType(bool on, bool relayout) {
    RMenuHost* menus = menuHost();
    // Written as the same "Yes" and "No" that GetCheckSpellingAsYouType compares, so the two
    // functions have to change together.
    if (menus)
        menus->SetUserValue("Check Spelling As You Type", plat::Value::string(on ? "Yes" : "No"));
    checkSpelling_ = on ? 1 : 0;
    // The page is checked again only on the easel with a page open; elsewhere the setting is
    // stored and nothing on screen changes.
    if (relayout && menus && host_->CurrentModuleKind() == RModuleKind::Easel &&
        menus->HasCurrentPage())
        menus->RecheckPageSpelling(on);
}

void RDisplayWindow::SetAutoHelpItemTitle(int16_t on) {
    // The flag holds the present state and the title offers the opposite, so both change here
    // together.
    autoHelpTags_ = on ? 1 : 0;
    setItemTitle(kItemHelpTags, on ? "autoHelpTagsOff" : "autoHelpTagsOn");
}

// 1 becomes 3 and 3 becomes 0, each stopping what plays; any other value
// becomes 3.
void RDisplayWindow::cycleSoundsMode(int16_t* mode, uint32_t stopMessage) {
    // Starting from 1 the mode goes 3, 0, 3, 0: once left, 1 does not come back this way. The new
    // value is in place before the messages go out, so listeners can read it.
    if (*mode == 1 || *mode == 3) {
        *mode = *mode == 1 ? 3 : 0;
        broadcast(stopMessage);
    } else {
        *mode = 3;
    }
    broadcast(kMsgUpdateEditState);
}

void RDisplayWindow::toggleSmallKidsMode() {
    RMenuHost* menus = menuHost();
    RAppState* state = menus ? menus->ModeRecord() : nullptr;
    if (!menuBar_ || !state) return;
    // If no menu carries the command the mode stays as it is, and the message below then repeats
    // the present value.
    if (plat::menuBar().findCommand(kCmdSmallKids)) {
        if (state->smallKidsMode) {
            setCommandTitle(kCmdSmallKids, "turnSmallKidsOn");
            wkxSetSystemUIMode(0, 0);
            wkxApplySystemUIMode();
            wkxSetLockedMode(false);
            wkxSetDockAutoHide(true);
            state->smallKidsMode = 0;
        } else {
            setCommandTitle(kCmdSmallKids, "turnSmallKidsOff");
            // The system interface is set and applied before the framework is told that the mode
            // is locked; the branch above undoes these steps in the same order.
            wkxSetSystemUIMode(kUIModeContentHidden, kUIModeSmallKidsOptions);
            wkxApplySystemUIMode();
            wkxSetLockedMode(true);
            state->smallKidsMode = 1;
        }
    }
    // Sent after the record has changed, so the value in the message and the one in the record
    // agree: 1 for on, 0 for off.
    broadcast(kMsgSmallKidsChanged, state->smallKidsMode);
}

// ---- commands ----

// Before the bar is tracked the paint zone ends what the pointer is doing;
// Fit the Object is there only while a frame is active (a paint zone that
// cannot tell has none).
void RDisplayWindow::PrepareMenus() {
    if (host_->CurrentModuleKind() == RModuleKind::Picker) {
        // Slides came or went since the builder's menus were set: Export…
        // and the publishing follow the show as it is now.
        RMenuHost* menus = menuHost();
        IPickerView* picker = menus ? menus->PickerView() : nullptr;
        // A limited or dialog's set has dimmed these items for its own reasons, so they are left
        // alone until the builder's full set is back.
        if (menuBar_ && picker && menuSet_ == kMenuSetPicker && !modalMenus_ && !menusLimited_)
            setItems(*menuBar_, {kItemExport, kItemPublish}, picker->SlideCount() > 0);
        return;
    }
    if (host_->CurrentModuleKind() != RModuleKind::Easel) return;
    RMenuHost* menus = menuHost();
    IEaselCommands* easel = menus ? menus->EaselCommands() : nullptr;
    if (easel) {
        // Read once, so that both calls below work with the same point even if the mouse moves
        // meanwhile.
        const int32_t pointer = host_->GetMouseInCanvas();
        if (easel->IsToolBusy()) easel->EndInteraction(pointer);
        easel->EscapeEditTarget();
        easel->PressPlacementObject(pointer);
    }
    if (menuBar_)
        menuBar_->enableItem(wkxCommandByNumber(kItemFitObject),
                             easel && easel->HasActiveEditFrame(), false);
}

void RDisplayWindow::DoCommand(uint16_t item) {
    plat::logf(plat::LogLevel::Info, "menus: command %u", unsigned(item));
    RMenuHost* menus = menuHost();
    const RModuleKind screen = host_->CurrentModuleKind();
    const bool paint = screen == RModuleKind::Easel;
    const bool picker = screen == RModuleKind::Picker;
    IEaselCommands* easel = menus ? menus->EaselCommands() : nullptr;
    IEaselView* view = host_->CurrentEasel();
    RModule* module = host_->CurrentModule();

    // A menu command interrupts the paint zone; none while it drags a frame
    // or a tool is in its stroke, and an edit in progress ends first.
    if (easel) {
        // While a frame is being dragged the command is dropped without any effect, not put off
        // until later.
        if (easel->IsEditFrameTracking()) return;
        easel->Interrupt(0);
        vdScreenUpdate(true);
        // Asked after the interruption, which may have ended the tool's work; a tool still busy
        // now makes the command give way.
        if (easel->IsToolBusy()) return;
        // A press at point 0 is what ends the edit. Fit the Object, undo and redo are left out
        // because they act on the edit itself, which would be gone by the time they ran.
        if (view && view->IsCanvasEngaged() && item != kItemFitObject && item != kItemUndo &&
            item != kItemRedo)
            view->CanvasMouseDown(0, 0, 0, 0);
    }
    RAppState* state = menus ? menus->ModeRecord() : nullptr;
    auto releaseButton = [&] {
        if (view) view->ReleasePressedButton();
    };

    switch (item) {
    case 101:
        if (paint) releaseButton();
        broadcast(picker ? 6605 : 6648);
        mouseOutside_ = 0;
        return;
    case 102:
        return broadcast(6604);
    case 103:
        return broadcast(6645);
    case 104:
        return broadcast(6613);
    case 105:
        return toModule(6615);
    case 106:
        if (picker) return toModule(1372);
        return broadcast(6630);
    case 107:
        if (paint) return toModule(268);
        if (picker) return toModule(107);
        // On the splash, in the player or with no screen at all, item 107 has nothing to leave and
        // quits the program.
        wkxRequestQuit();
        return;
    case 108:
        if (paint) {
            releaseButton();
            toModule(245);
        } else if (picker) {
            toModule(1365);
        }
        return;
    case kItemLogIn:
        if (paint || picker) return toModule(kMsgLogIn);
        // The other screens do not take the log-in, so the application's own handler gets it.
        host_->SendToApplication(kMsgLogIn, nullptr, 0);
        return;
    case 110:
        if (paint && menus) menus->MailPicture();
        return;
    case 111:
        // The message is the one items 112 to 115 broadcast, but it goes to the current screen
        // alone. The item number travels as the value, by which a receiver tells the items apart.
        return toModule(6613, 111);
    case 112:
    case 113:
    case 114:
    case 115:
    case 121:
    case 122:
    case 134:
        return broadcast(6613, int16_t(item));
    case 116:
        return broadcast(6648);
    case 117:
        if (picker) return toModule(1520);
        return broadcast(6631);
    case kItemClear:
        DispatchSelectAll(menus ? menus->ClipboardEnabled() : 0);
        return;
    case 120:
        return toModule(6617);
    case 124:
        if (menus) menus->OpenAboutWindow();
        return;
    case kItemSpelling: {
        if (!menuBar_) return;
        // The mark in the menu is the state that is switched, so without a bar there is nothing to
        // go by and the command ends above.
        const bool on = !menuBar_->isChecked(wkxCommandByNumber(kItemSpelling));
        menuBar_->checkItem(wkxCommandByNumber(kItemSpelling), on ? kwkxCheckMark : 0, true);
        SetCheckSpellingAsYouType(on, true);
        return;
    }
    case kItemFitObject:
        if (easel) easel->FitActiveEditFrame();
        return;
    case 132:
        return toModule(6616);
    case kItemUndo:
    case kItemRedo:
        if (UndoManager* undo = menus ? menus->TopUndoManager() : nullptr)
            item == kItemUndo ? undo->Undo() : undo->Redo();
        return;
    case kItemCut:
    case kItemCopy:
    case kItemPaste: {
        // Applies to all three clipboard commands, and before either route below is taken.
        if (menus && menus->StartupVolumeShort()) return;
        // The picker works on whole slides and gets messages in item order: cut 6622, copy 6623,
        // paste 6624. With a dialog over it the commands take the ordinary clipboard route.
        if (picker && modalDepth_ == 0) return broadcast(6622 + (item - kItemCut));
        const int16_t enabled = menus ? menus->ClipboardEnabled() : 0;
        if (item == kItemCut) DispatchCut(enabled);
        if (item == kItemCopy) DispatchCopy(enabled);
        if (item == kItemPaste) DispatchPaste(enabled);
        return;
    }
    case 210:
    case 238:
        if (easel && easel->IsTextPanelCurrent()) {
            // Number 6622 is also what cut broadcasts in the picker. Here it goes to the current
            // text panel alone, so the two do not meet.
            RMessage m(item == 210 ? 6621 : 6622, nullptr, 0);
            easel->TellCurrentPanel(m);
        }
        return;
    case 211:
        if (menuBar_ && state) cycleSoundsMode(&state->speechState, kMsgStopSpeaking);
        return;
    case 212:
        return broadcast(6642);
    case kItemHelpTags:
        // This call flips autoHelpTags_, so the value stored next is already the new one, and the
        // application is told after it has been stored.
        SetAutoHelpItemTitle(autoHelpTags_ ? 0 : 1);
        if (menus)
            menus->SetUserValue("Provide Auto Help Hints",
                                plat::Value::boolean(autoHelpTags_ != 0));
        host_->SendToApplication(kMsgHelpTagsChanged, nullptr, 0);
        return;
    case 214:
    case 225:
    case 241:
        return broadcast(6651, int16_t(item));
    case kItemTransition:
        if (picker) toModule(1340, -1);
        return;
    case kItemSlideOptions:
        if (picker) toModule(1342, -1);
        return;
    case 216:
        if (menus && menus->StartupVolumeShort()) return;
        return broadcast(6634);
    case 217:
        return broadcast(1369);
    case 218:
        if (state && menus) {
            state->toolSounds = state->toolSounds ? 0 : 1;
            // Changing the record alone would not reach the sounds, so the new state is handed on
            // as well.
            menus->SetSoundsEnabled(state->toolSounds != 0);
        }
        return;
    case kItemSmallKids:
        toggleSmallKidsMode();
        return;
    case 220:
        if (menuBar_ && state) cycleSoundsMode(&state->attachedSounds, kMsgStopPageSounds);
        return;
    case 222:
        if (picker) broadcast(1455);
        return;
    case 224:
        return broadcast(6632);
    case 227:
        return broadcast(6653);
    case 229:
        if (picker) broadcast(1449);
        return;
    case 230:
        if (picker) broadcast(1452);
        return;
    case kItemManualAdvance:
        if (!state) return;
        state->manualAdvance = state->manualAdvance ? 0 : 1;
        setItemTitle(kItemManualAdvance,
                     state->manualAdvance ? "TurnManualAdvanceOff" : "TurnManualAdvanceOn");
        return;
    case kItemGoTo:
        if (picker) {
            setItemTitle(kItemGoTo, "GoToPaintZone");
            broadcast(5567);
        } else if (paint) {
            setItemTitle(kItemGoTo, "GoToSlideShow");
            broadcast(270);
        }
        return;
    case 237:
        if (menus) menus->OpenUsersGuide();
        return;
    case 239:
        if (paint) broadcast(6657);
        return;
    case 242:
        if (paint) toModule(6659);
        return;
    case kItemLoop:
        if (!state || !menuBar_) return;
        // The record is switched first and the mark follows it, unlike the spelling item, whose
        // mark is the source.
        state->loopSlideShow = state->loopSlideShow ? 0 : 1;
        menuBar_->checkItem(wkxCommandByNumber(kItemLoop), state->loopSlideShow ? kwkxCheckMark : 0,
                            true);
        return;
    case kItemPublish:
        return toModule(6666);
    case 249:
        if (module) toModule(6667);
        return;
    case 251:
        return broadcast(301);
    default:
        // A code that is neither a case above nor in the web table does nothing. For example, 126
        // opens the address stored under "TechnicalSupportURL".
        if (const WebItem* web = webItemOf(item)) OpenWebLink(web->key, web->withVersion);
        return;
    }
}

// Command events: carried out (kind 1) for the application menu's command
// identifiers; their state (kind 2) follows whether the menus are limited.
plat::OSStatus RDisplayWindow::carbonCommand(plat::CarbonEvent& event) {
    RMenuHost* menus = menuHost();
    IEaselCommands* easel = menus ? menus->EaselCommands() : nullptr;
    // As in DoCommand, nothing happens during a frame drag; here the event is left unhandled
    // instead of being used up.
    if (easel && easel->IsEditFrameTracking()) return plat::kEventNotHandled;
    plat::HICommand command;
    // Items without an identifier are not for this function, which goes by identifiers alone.
    if (event.get(plat::kParamDirectObject, &command) != plat::kNoErr || command.commandID == 0)
        return plat::kEventNotHandled;
    const uint32_t id = command.commandID;

    if (event.kind() == plat::kCommandKindProcess) {
        if ((command.attributes & kwkxCommandFromMenu) && easel) {
            easel->Interrupt(0);
            vdScreenUpdate(true);
        }
        // A command given by its key equivalent counts as a use of Command, so letting go of the
        // key afterwards does not toggle the menu bar.
        if (wkxIsModifierKeyDown(kwkxModCommand)) commandUsed_ = 1;
        switch (id) {
        case kCmdLogIn:
            DoCommand(kItemLogIn);
            return plat::kNoErr;
        case kCmdSmallKids:
            DoCommand(kItemSmallKids);
            return plat::kNoErr;
        case kCmdFeedback:
            OpenWebLink(kFeedbackKey, true);
            return plat::kNoErr;
        case kCmdCopyDisc:
            if (menus) menus->CopyDiscContent();
            return plat::kNoErr;
        case kCmdPreferences:
            // Reported as handled although nothing opens, so the command does not go on to anyone
            // else during a stroke.
            if (easel && easel->IsToolBusy()) return plat::kNoErr;
            // The order counts: the pressed button and the edit are finished and the application
            // is told before the panel runs, so the panel does not open over half-done work.
            if (IEaselView* view = host_->CurrentEasel()) view->ReleasePressedButton();
            if (easel) easel->EndCurrentEditing();
            host_->SendToApplication(kMsgBeforePreferences, nullptr, 0);
            if (menus) menus->RunPreferences();
            return plat::kNoErr;
        default:
            return plat::kEventNotHandled;
        }
    }
    if (event.kind() != plat::kCommandKindUpdateStatus || id == kCmdCut)
        return plat::kEventNotHandled;
    switch (id) {
    case kCmdQuit:
        // A full set gives Quit on; a limited set gives it off, unless quitAllowed_ is set, as on
        // the splash.
        setCommand(kCmdQuit, !menusLimited_ || quitAllowed_);
        return plat::kNoErr;
    case kCmdSelectAll:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdUndo:
    case kCmdLogIn:
    case kCmdSmallKids:
        // Setting these here would overwrite what the menu sets and the edit items' own code have
        // decided, so the event passes on unanswered.
        return plat::kEventNotHandled;
    case kCmdCopyDisc:
        // Offered while the libraries are not installed. Without a menu host that cannot be asked,
        // and the limit alone decides.
        setCommand(kCmdCopyDisc, !menusLimited_ && !(menus && menus->LibrariesInstalled()));
        return plat::kNoErr;
    case kCmdPreferences:
        // Without a menu host this is off, the opposite of the disc command above.
        setCommand(kCmdPreferences, !menusLimited_ && menus && menus->HasPreferencesPanel());
        return plat::kNoErr;
    case kCmdFeedback:
        setCommand(kCmdFeedback, !menusLimited_ && WebLinkAddress(kFeedbackKey));
        return plat::kNoErr;
    default:
        // Any identifier not named above follows the set: on with a full one, off with a limited
        // one. A new command whose state is kept elsewhere must join the list of unhandled ones.
        setCommand(id, !menusLimited_);
        return plat::kNoErr;
    }
}

} // namespace Pictorion
