/*
 * Runs a modal preferences window built from an interface file, whose controls are known by
 * number: a tag names the control in the window, its record in controls_ and its preference in
 * model_. The host hands over the preferences through setPanelOptions, and runModal builds the
 * window, picks a page and blocks until it ends. Events arrive in handle; a changed control goes
 * through controlChanged into the model, and showValues writes the model back to the window.
 * Pressing a button or closing leads to terminate, which stops the loop and sends the result to
 * the delegate. An update check drives a busy state and a sheet through callbacks, and while
 * either is up, paging and ending are refused.
 */
#include "plugins/prefdeck/Prefdeck.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/EditTextField.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/ThemeText.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

#include "frameworks/upcheck/Upcheck.h"
#include "plugins/prefdeck/PrefdeckChecks.h"
#include "plugins/prefdeck/PrefdeckIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <dlfcn.h>

using namespace plat;

namespace prefdeck {

namespace {

// The user's decimal separator.
std::string decimalSeparator() {
    // The separator is copied into a string at once, because a later localeconv or setlocale call
    // may overwrite the storage it points to. A null or empty entry falls back to a full stop.
    const std::lconv* l = std::localeconv();
    return l && l->decimal_point && *l->decimal_point ? l->decimal_point : ".";
}

// The interval as the field shows it.
std::string shownInterval(double value) {
    // The %g form drops trailing zeros, so 5.0 shows as "5" and 2.5 keeps its one decimal.
    // takeTypedInterval compares the field with this same form to tell whether anything was typed,
    // so the two must stay in step.
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    return shown;
}


// Controls are looked up by this signature together with a number: the small numbers are tags from
// the tag table, those from 9000 up are the window's own parts and carry no preference.
constexpr uint32_t kSignature = osType("Pdck");
constexpr int32_t kPagesID = 9000, kEndID = 9100;
constexpr uint32_t kPagesCommand = osType("Ppag"), kEndCommand = osType("Pend");
// The Updates page's check button and busy indicator; the sheet's pane,
// its title, its message lines and its buttons.
constexpr int32_t kCheckID = 9010, kChasingID = 9011;
// The message lines take consecutive numbers from kSheetLineID, here 9203 to 9206 for four lines.
// Raising kSheetLines needs matching controls in the interface file and must stay below
// kSheetButtonsID.
constexpr int32_t kSheetID = 9200, kSheetTitleID = 9202, kSheetLineID = 9203, kSheetLines = 4,
                  kSheetButtonsID = 9210;
constexpr uint32_t kCheckCommand = osType("Pchk"), kSheetCommand = osType("Pshe");
// An address the update check uses instead of the program's own, for a
// test's local server (Upcheck still fetches only https, or http on this
// machine's loopback).
constexpr const char* kUpdateAddressVariable = "DAUBERY_UPDATE_URL";
constexpr uint8_t kKeyEscape = 53, kKeyW = 13;

// The five page classes and the pane of the window each one shows.
struct PageClass {
    const char* name;
    int32_t pane;
};
constexpr PageClass kPageClasses[] = {
    {"PreferencesGeneralPage", 9001}, {"PreferencesDrawingPage", 9002},
    {"PreferencesSlideShowPage", 9003}, {"PreferencesHelpPage", 9004},
    {"PreferencesUpdatePage", 9005},
};

// Returns 0 for a class that is not in the table. No pane has that number, so callers use it as
// "not one of ours".
int32_t paneOfClass(const std::string& name) {
    for (const PageClass& c : kPageClasses)
        if (name == c.name) return c.pane;
    return 0;
}

// A null dictionary, a missing key and a value that is not text all give an empty string, so
// callers cannot tell them apart and test only for emptiness.
std::string text(const ValueRef& dictionary, const char* key) {
    ValueRef v = dictionary ? dictionary->get(key) : nullptr;
    auto s = v ? v->asUTF8() : std::nullopt;
    return s ? *s : std::string();
}

// The Resources folder of the bundle holding this code.
std::filesystem::path ownResources() {
    // Looks up the image that contains this very function, so the answer is the plug-in's binary
    // and not the host program's. From Contents/MacOS/Name, two steps up give Contents, and
    // Resources lies beside MacOS. A failed lookup gives an empty path.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&ownResources), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path().parent_path() / "Resources";
}

// The pop-ups whose items are titles: the titles stored (sizes and delays
// are the preference's text), or their index (the background colour).
struct TitledPopup {
    // The tag must match the number of the pop-up's control in the interface file; fillPopups
    // drops the menu when no such control exists.
    int tag;
    std::vector<const char*> titles;
};
const TitledPopup kTitledPopups[] = {
    {104, {"18", "24", "36", "48", "60", "72"}},
    {405, {"1", "2", "3", "5", "10", "15"}},
    {406, {"0", "1", "2", "3", "5", "10"}},
    {310, {"White", "Cream", "Sky Blue", "Sunshine", "Mint", "Pink", "Black"}},
};
// The slide-show background colours' swatches, in the items' order.
constexpr RGB kBackgroundSwatches[] = {{255, 255, 255}, {255, 248, 231}, {135, 206, 250},
                                       {255, 221, 87},  {170, 240, 200}, {255, 182, 213},
                                       {0, 0, 0}};
// The transitions are numbered 0 to 29; 30 is none.
constexpr int kTransitionNone = 30;
// Seconds a slide may stay, and the step of the stepper beside them.
constexpr int kIntervalLow = 1, kIntervalHigh = 60;

// A swatch: the colour framed in a darker line, premultiplied and opaque.
std::shared_ptr<const MenuIcon> swatch(RGB colour) {
    auto icon = std::make_shared<MenuIcon>();
    icon->width = 28;
    icon->height = 16;
    // Four bytes a pixel with no padding: 28 pixels make a row of 112 bytes, and 16 rows make
    // 1792.
    icon->rowBytes = size_t(icon->width) * 4;
    icon->pixels.resize(icon->rowBytes * size_t(icon->height));
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x) {
            const bool edge = x == 0 || y == 0 || x == icon->width - 1 || y == icon->height - 1;
            uint8_t* p = icon->pixels.data() + size_t(y) * icon->rowBytes + size_t(x) * 4;
            p[0] = edge ? 90 : colour.r;
            p[1] = edge ? 90 : colour.g;
            p[2] = edge ? 90 : colour.b;
            p[3] = 255;
        }
    return icon;
}

// A font name's picture from an entry of "Font Data Array"; null when the
// entry's data does not cover its sides.
std::shared_ptr<const MenuIcon> fontImage(const ValueRef& entry) {
    ValueRef data = entry->get("Image Raw Data");
    ValueRef width = entry->get("Image Width"), height = entry->get("Image Height");
    const Data* bytes = data ? data->asData() : nullptr;
    // A missing or non-integer side becomes 0 and is left for the size test to judge.
    const int64_t w = width ? width->asInteger().value_or(0) : 0;
    const int64_t h = height ? height->asInteger().value_or(0) : 0;
    // This test must come first: the casts to int and the copy below check nothing themselves and
    // rely on the data covering every padded row.
    if (!bytes || !prefdeck::fontImageFits(w, h, bytes->size())) return nullptr;
    auto icon = std::make_shared<MenuIcon>();
    icon->width = int(w);
    icon->height = int(h);
    // Rows are padded to a multiple of 16 bytes, which is how the incoming pictures are laid out:
    // 50 pixels need 200 bytes and take 208.
    icon->rowBytes = (size_t(w) * 4 + 15) & ~size_t(15);
    icon->pixels.assign(bytes->begin(), bytes->begin() + long(icon->rowBytes * size_t(h)));
    return icon;
}

// The message cut into lines that fit the width, at spaces; the last line
// takes what is left.
std::vector<std::string> wrapText(const std::string& text, int width, int font, size_t lines) {
    // Words are added to the current line while it fits. With lines = 2 and room for "one two"
    // only, "one two three four" gives "one two", then the loop stops and "three four" becomes the
    // last line however wide it is. An empty text gives no lines at all.
    std::vector<std::string> out;
    std::string line, word;
    size_t at = 0;
    // Stops one line short of the limit, since the line still being built takes the last place.
    // After the final word, at is one past the end, which also ends the loop.
    while (at <= text.size() && out.size() + 1 < lines) {
        const size_t space = std::min(text.find(' ', at), text.size());
        word = text.substr(at, space - at);
        const std::string longer = line.empty() ? word : line + ' ' + word;
        // The test for an empty line keeps a single word that is wider than the width whole on a
        // line of its own, instead of pushing an empty line before it.
        if (!line.empty() && themeTextWidth(longer, font) > width) {
            out.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = space + 1;
    }
    // Text remains here only when the line limit ended the loop; it is joined on without
    // measuring.
    if (at < text.size()) line += (line.empty() ? "" : " ") + text.substr(at);
    if (!line.empty()) out.push_back(line);
    return out;
}

// A control's tag from its command "Pnnn".
int tagOfCommand(uint32_t command) {
    // The digits are read from the high byte down: "P104" gives 1, then 10, then 104. Any other
    // letter gives 0, so the window's own commands, such as "Ppag", never read as tags.
    if (command >> 24 != 'P') return 0;
    int tag = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const char c = char(command >> shift & 0xFF);
        if (c < '0' || c > '9') return 0;
        tag = tag * 10 + (c - '0');
    }
    return tag;
}

} // namespace

// Pages come out in the order the dictionary yields them, and an entry whose class has no pane in
// kPageClasses is left out. A missing or malformed table gives an empty list.
std::vector<PageRecord> readPageTable(const ValueRef& table) {
    std::vector<PageRecord> pages;
    ValueRef panels = table ? table->get("Panels") : nullptr;
    if (!panels || !panels->asDictionary()) return pages;
    for (const auto& [identifier, record] : *panels->asDictionary()) {
        PageRecord page{identifier, text(record, "PreferencesClass"), text(record, "PreferencesName"),
                        text(record, "PreferencesItemImage")};
        if (paneOfClass(page.className) == 0) continue; // not a page class of ours
        pages.push_back(std::move(page));
    }
    return pages;
}

// The program's folder is tried before the bundle's, so a program can replace the page table. A
// file that is absent, or does not read as a dictionary, only moves the search on; null means
// neither folder had one. The error_code form keeps a file system failure from throwing.
ValueRef findPageTable(const std::filesystem::path& mainResources,
                       const std::filesystem::path& bundleResources) {
    for (const auto& folder : {mainResources, bundleResources}) {
        if (folder.empty()) continue;
        std::error_code error;
        const auto file = folder / "preferences.pages";
        if (!std::filesystem::is_regular_file(file, error)) continue;
        if (ValueRef table = readPropertyListFile(file).value; table && table->asDictionary()) return table;
    }
    return nullptr;
}

} // namespace prefdeck

using namespace prefdeck;

// resources_ is settled first because the tables are read from it, and mainResources_ must be set
// before findPageTable looks there. items_ holds the pages' identifiers with flexible spaces among
// them, and item numbers elsewhere count those spaces too.
Prefdeck::Prefdeck(std::filesystem::path resources)
    : resources_(resources.empty() ? ownResources() : std::move(resources)) {
    model_.setTagTable(readPropertyListFile(resources_ / "preferences.keyvalue").value);
    if (auto main = Bundle::main()) mainResources_ = main->resourcesPath();
    const ValueRef pageTable = findPageTable(mainResources_, resources_);
    pages_ = readPageTable(pageTable);
    titleKey_ = text(pageTable, "DefaultInspectorTitle");
    titleTable_ = text(pageTable, "LocalTableName");
    std::vector<std::string> ids;
    for (const PageRecord& page : pages_) ids.push_back(page.identifier);
    items_ = toolbarItemIdentifiers(ids);
    // Starts with an empty dictionary, so the model has preferences to work on even before
    // setPanelOptions brings the real ones.
    model_.setUserDefaults(Value::dictionary());

    // Two steps up from Contents/Resources is the bundle itself, which the update check needs for
    // its Info.plist and its localized strings.
    const std::filesystem::path folder = resources_.parent_path().parent_path();
    auto bundle = Bundle::atPath(folder);
    updates_ = std::make_unique<UpdateCheck>(CFUNotificationCenter());
    // The folder is captured by value and the property list is read only when the binder is
    // called, so constructing the panel does no update work.
    updates_->binder = [folder] {
        return bindUpdateFunctions(folder, readPropertyListFile(folder / "Contents" / "Info.plist").value);
    };
    // These callbacks hold a bare this. That holds good because updates_ belongs to this object
    // and is destroyed first in the destructor.
    updates_->setChecking = [this](bool checking) { setChecking(checking); };
    updates_->showSheet = [this](UpdateSheet sheet) { return showSheet(sheet); };
    updates_->localized = [bundle](const std::string& text) {
        return bundle ? bundle->localizedString(text, text) : text;
    };
    updates_->openAddress = [](const std::string& address) { openURL(address); };
}

Prefdeck::~Prefdeck() {
    // The update check goes before the window, since its callbacks reach into this object and its
    // controls.
    updates_.reset();
    disposeWindow();
}

// The window goes with its run, so that the program's own window takes the
// keys again; the next run builds it anew.
void Prefdeck::disposeWindow() {
    // The handlers call back into this object, so they are removed while the targets they sit on
    // still exist; only then do the controls and the window go.
    if (handler_) EventTarget::remove(handler_);
    handler_.reset();
    if (fontHandler_) EventTarget::remove(fontHandler_);
    fontHandler_.reset();
    if (intervalHandler_) EventTarget::remove(intervalHandler_);
    intervalHandler_.reset();
    // The window may already be gone by another route, so the server is asked before it is
    // disposed of.
    if (window_ && windowServer().isWindow(window_)) {
        disposeCustomControls(window_);
        windowServer().disposeWindow(window_);
    }
    // Clearing the pointer is what makes the next buildWindow start afresh. The control records
    // describe the old window and go with it.
    window_ = nullptr;
    controls_.clear();
    // The menus are freed last because the pop-up controls were given references to them.
    for (MenuRef menu : menus_)
        disposeMenu(menu);
    menus_.clear();
}

// The pop-ups get their menus: the font's from the program's font-name
// pictures (or the font's name alone when it sent none), the others their
// titles, the background colours with swatches.
void Prefdeck::fillPopups() {
    // Takes over the menu: it is freed at once when the window has no such control, and otherwise
    // kept in menus_ until disposeWindow. The control's maximum is the item count because pop-up
    // values run from 1.
    auto install = [&](int tag, MenuRef menu, PageControl control) {
        HIControlRef c = findControlByID(window_, {kSignature, tag});
        if (!c) {
            disposeMenu(menu);
            return;
        }
        menus_.push_back(menu);
        setCustomControlData(c, 0, kControlPopupButtonMenuHandleTag, &menu, int32_t(sizeof menu));
        setCustomControlMaximum(c, int32_t(menu->count()));
        control.tag = tag;
        control.kind = ControlKind::Popup;
        controls_[tag] = std::move(control);
    };
    if (findControlByID(window_, {kSignature, kTagFont})) {
        MenuRef menu = newMenu(int16_t(30000 + kTagFont), "");
        PageControl control;
        fillFontMenu(menu, control, model_.userDefaults());
        install(kTagFont, menu, std::move(control));
        // The first opening of the pop-up in each showing asks the program
        // for fresh font pictures.
        if (HIControlRef font = findControlByID(window_, {kSignature, kTagFont}))
            fontHandler_ = font->target().install({{kClassControl, kControlKindHit}},
                                                  [this](EventHandlerCall&, CarbonEvent&) {
                                                      if (!fontsFetched_) {
                                                          fontsFetched_ = true;
                                                          updateFontPopUp();
                                                      }
                                                      // Reporting the hit as not handled lets it travel
                                                      // on, so the pop-up still opens. The flag is set
                                                      // before the fetch, so there is one attempt in each
                                                      // showing even if the program sends nothing.
                                                      return kEventNotHandled;
                                                  });
    }
    // The transitions and their sounds by number, named by the program's
    // table of them (a number the table does not name shows as itself);
    // after a line, "None" (stored as 30).
    const ValueRef transitions = readPropertyListFile(mainResources_ / "Transitions.plist").value;
    const std::pair<int, const char*> named[] = {{kTagTransition, "GraphicsTransitions"},
                                                 {kTagTransitionAlt, "SoundTransitions"},
                                                 {kTagTransitionSound, "SoundTransitions"}};
    for (const auto& [tag, list] : named) {
        if (!findControlByID(window_, {kSignature, tag})) continue;
        const ValueRef names = transitions ? transitions->get(list) : nullptr;
        const Array* array = names ? names->asArray() : nullptr;
        MenuRef menu = newMenu(int16_t(30000 + tag), "");
        PageControl control;
        // Runs over 32 positions: 0 to 29 are the transitions, 30 is the dividing line and 31 is
        // "None".
        for (int i = 0; i <= kTransitionNone + 1; ++i) {
            MenuItem item;
            if (i < kTransitionNone) {
                // The table may be missing or shorter than 30 names. An entry without a usable
                // name gets its position counted from one, so i = 4 shows as "5".
                const ValueRef name = array && size_t(i) < array->size() ? (*array)[size_t(i)] : nullptr;
                item.text = name && name->asUTF8() && !name->asUTF8()->empty() ? *name->asUTF8()
                                                                                : std::to_string(i + 1);
            } else if (i == kTransitionNone) {
                item.text = "\u2015\u2015\u2015\u2015";
                item.enabled = false;
            } else {
                item.text = "None";
            }
            // The dividing line gets its entries too, so that a position in titles and objects is
            // the same as the position in the menu.
            control.titles.push_back(item.text);
            control.objects.push_back(item.text);
            menu->appendItem(std::move(item));
        }
        install(tag, menu, std::move(control));
    }
    for (const TitledPopup& popup : kTitledPopups) {
        MenuRef menu = newMenu(int16_t(30000 + popup.tag), "");
        PageControl control;
        for (size_t i = 0; i < popup.titles.size(); ++i) {
            MenuItem item;
            item.text = popup.titles[i];
            if (popup.tag == kTagBackground && i < std::size(kBackgroundSwatches))
                item.icon = swatch(kBackgroundSwatches[i]);
            control.titles.push_back(item.text);
            control.objects.push_back(item.text);
            menu->appendItem(std::move(item));
        }
        install(popup.tag, menu, std::move(control));
    }
}

// The font pop-up's items: the pictures of "Font Data Array" in the given
// preferences, each with its font's name (or the font's name alone when
// there are none).
void Prefdeck::fillFontMenu(MenuRef menu, PageControl& control, const ValueRef& defaults) {
    // Fills the menu and the control's titles and objects side by side; the three must stay the
    // same length, because a choice is known only by its position. The menu and the two lists are
    // expected to be empty on entry.
    ValueRef list = defaults ? defaults->get("Font Data Array") : nullptr;
    if (const Array* entries = list ? list->asArray() : nullptr)
        for (const ValueRef& entry : *entries) {
            if (!entry || !entry->asDictionary()) continue;
            const std::string name = text(entry, "Font Name");
            auto image = fontImage(entry);
            // A bad entry is skipped before anything is added, which keeps the menu and the lists
            // in step.
            if (name.empty() || !image) continue;
            MenuItem item;
            item.icon = image;
            // Leaves four pixels around the picture but never goes below 18: a picture 12 high
            // gets 18, one 20 high gets 24.
            item.height = int16_t(std::max(image->height + 4, 18));
            menu->appendItem(std::move(item));
            // The picture stands in for the text, so the title is empty; the font's name is kept
            // in objects.
            control.titles.emplace_back();
            control.objects.push_back(name);
        }
    // With no usable picture the menu still gets one item. The name comes from the model's own
    // preferences and not from the ones passed in, since a reply from the delegate need not carry
    // it.
    if (control.objects.empty()) {
        const std::string current = text(model_.userDefaults(), "Default Font Name");
        MenuItem item;
        item.text = current.empty() ? "Andika" : current;
        control.titles.push_back(item.text);
        control.objects.push_back(item.text);
        menu->appendItem(std::move(item));
    }
}

// Asks the delegate for "Font Data Array" and fills the font pop-up anew
// from its answer, keeping the chosen font.
void Prefdeck::updateFontPopUp() {
    // Gives up quietly at each step that fails, leaving the present menu as it is; nothing is
    // cleared until a readable dictionary has come back.
    UPPanelDelegate* d = delegate();
    auto found = controls_.find(kTagFont);
    HIControlRef c = window_ ? findControlByID(window_, {kSignature, kTagFont}) : nullptr;
    if (!d || found == controls_.end() || !c) return;
    std::vector<uint8_t> request;
    if (writePropertyList(*Value::array({Value::string("Font Data Array")}), PropertyListFormat::XML, &request) != kStatusOK)
        return;
    const std::optional<Data> reply = d->requestPanelOptions(request);
    if (!reply) return;
    ValueRef answer = readPropertyList(*reply).value;
    if (!answer || !answer->asDictionary()) return;
    MenuRef menu = popupButtonMenu(c);
    if (!menu) return;
    // Items are numbered from 1, so deleting the one at count() removes the last. The menu is
    // emptied and refilled in place, so the control and menus_ keep a valid reference.
    while (menu->count() > 0)
        menu->deleteItem(menu->count());
    PageControl& control = found->second;
    control.titles.clear();
    control.objects.clear();
    fillFontMenu(menu, control, answer);
    setCustomControlMaximum(c, int32_t(menu->count()));
    logf(LogLevel::Info, "preferences: %zu fonts fetched", control.objects.size());
    // The chosen font may now stand at another position, so its selection is worked out again from
    // the model.
    showValues();
}

// Expects control.selected to hold the new choice already. A pop-up without a case of its own has
// its title stored as the preference.
void Prefdeck::popupChanged(PageControl& control) {
    switch (control.tag) {
    case kTagFont:
        model_.storeFontName(control);
        break;
    case kTagTransition:
    case kTagTransitionAlt:
        model_.storeTransition(control, controls_);
        break;
    case kTagTransitionSound:
        model_.storeTransitionSound(control);
        break;
    case kTagBackground:
        model_.storeSelectedIndex(control);
        break;
    default:
        model_.storeSelectedTitle(control);
        break;
    }
}

// Options without "DBXPreferences" leave the current preferences in place. This may be called
// before a window exists: pushValues then does nothing, and runModal shows the values later.
void Prefdeck::setPanelOptions(ValueRef options) {
    ValueRef preferences = options ? options->get("DBXPreferences") : nullptr;
    if (preferences) model_.setUserDefaults(preferences);
    showValues();
}

// The item is a position in items_, spaces included; a negative one asks for the last page used.
// Nothing happens for a space, a position out of range or the page already shown.
void Prefdeck::switchToItem(int item) {
    if (updates_->checking() || sheetShown_) return; // refused while checking
    if (item < 0) item = firstPageItem(items_, model_.lastActivePage());
    if (item < 0 || size_t(item) >= items_.size() || items_[size_t(item)] == kFlexibleSpace) return;
    const std::string& identifier = items_[size_t(item)];
    if (identifier == selected_) return;
    // Recorded before the window test, so the choice is kept even when there is no window to show
    // it in.
    selected_ = identifier;
    if (!window_) return;
    auto page = std::find_if(pages_.begin(), pages_.end(),
                             [&](const PageRecord& p) { return p.identifier == identifier; });
    for (const PageClass& c : kPageClasses)
        if (HIControlRef pane = findControlByID(window_, {kSignature, c.pane}))
            setCustomControlVisible(pane, page != pages_.end() && paneOfClass(page->className) == c.pane);
    // Pages stand at the odd positions with spaces between them, so item 1 is button 1, item 3 is
    // button 2 and item 5 is button 3. handle applies the reverse, 2 * value - 1.
    if (HIControlRef pages = findControlByID(window_, {kSignature, kPagesID}))
        setCustomControlValue(pages, (item + 1) / 2);
    showValues();
    windowServer().invalidate(window_, window_->port().surface().bounds());
}

// Values move in two steps: the model fills the records in controls_, then pushValues copies those
// to the window. Changing a record alone does not last unless the model has stored it.
void Prefdeck::showValues() {
    model_.updatePreferencesView(controls_);
    pushValues();
}

void Prefdeck::pushValues() {
    if (!window_) return;
    for (const auto& [tag, control] : controls_) {
        HIControlRef c = findControlByID(window_, {kSignature, tag});
        if (!c) continue;
        switch (control.kind) {
        case ControlKind::Button:
            setCustomControlValue(c, control.state);
            setCustomControlEnabled(c, control.enabled);
            break;
        case ControlKind::Popup:
            // The record counts from 0 and the control from 1, so a selection of -1 shows as value
            // 0, no item.
            setCustomControlValue(c, control.selected + 1);
            setCustomControlEnabled(c, control.enabled);
            break;
        case ControlKind::Stepper:
            // The stepper holds whole numbers only: for 2.4 seconds it stands at 2, while the text
            // field beside it shows 2.4.
            setCustomControlValue(c, int32_t(std::lround(control.floatValue)));
            break;
        case ControlKind::TextField:
            setControlTitle(c, shownInterval(control.floatValue));
            break;
        }
    }
}

// The field handles the key first and the result is judged afterwards, which covers typing,
// deleting and replacing a selection alike. A refused text is put back as it was before the key,
// and the field's own status is returned either way.
OSStatus Prefdeck::intervalKey(EventHandlerCall& next, CarbonEvent& e) {
    HIControlRef field = window_ ? findControlByID(window_, {kSignature, kTagInterval}) : nullptr;
    if (!field) return next.callNext(e);
    const std::string before = editTextFieldText(field);
    const OSStatus status = next.callNext(e);
    const std::string after = editTextFieldText(field);
    if (after == before) return status;
    // At most two digits before the separator and one after it.
    const prefdeck::NumberRefusal refused = prefdeck::checkNumberText(after, 4, 1, decimalSeparator());
    if (refused != prefdeck::NumberRefusal::None) {
        logf(LogLevel::Info, "preferences: interval \"%s\" refused: %s", after.c_str(),
             prefdeck::refusalReason(refused));
        setEditTextFieldText(field, before);
        events().beep();
    }
    return status;
}

// Returns true only when the field differs from the value last shown. It changes just the record
// in controls_; the callers pass it on to the model with changeSlideShowInterval.
bool Prefdeck::takeTypedInterval() {
    auto found = controls_.find(kTagInterval);
    HIControlRef field = window_ ? findControlByID(window_, {kSignature, kTagInterval}) : nullptr;
    if (found == controls_.end() || !field || !editTextOf(field)) return false;
    std::string text = editTextFieldText(field);
    if (text == shownInterval(found->second.floatValue)) return false;
    const std::string separator = decimalSeparator();
    if (const size_t at = text.find(separator); at != std::string::npos) text.replace(at, separator.size(), ".");
    found->second.floatValue = std::strtod(text.c_str(), nullptr);
    logf(LogLevel::Info, "preferences: interval typed %g", found->second.floatValue);
    return true;
}

// Brings one changed control into the model and then redraws them all, since storing one value may
// alter what others show. A tag without a record or a control is ignored.
void Prefdeck::controlChanged(int tag) {
    auto found = controls_.find(tag);
    HIControlRef c = window_ ? findControlByID(window_, {kSignature, tag}) : nullptr;
    if (found == controls_.end() || !c) return;
    PageControl& control = found->second;
    // What was typed into the interval field counts first: the stepper
    // steps from it, any other control ends its editing.
    if (takeTypedInterval() && control.kind != ControlKind::Stepper)
        model_.changeSlideShowInterval(controls_, false);
    if (control.kind == ControlKind::Popup) {
        // The control counts its items from 1, the record from 0.
        control.selected = int(c->value()) - 1;
        popupChanged(control);
        showValues();
        return;
    }
    if (control.kind == ControlKind::Stepper) {
        control.floatValue = c->value();
        model_.changeSlideShowInterval(controls_, true);
        showValues();
        return;
    }
    control.state = c->value();
    if (tag == kTagAutoUpdates || tag == kTagManualUpdates) {
        // The two update choices act as one: only turning one on counts.
        if (control.state != 1) return;
        const int partner = tag == kTagAutoUpdates ? kTagManualUpdates : kTagAutoUpdates;
        // The partner is switched off in the window only; the model is told just of the choice
        // that was turned on.
        if (HIControlRef other = findControlByID(window_, {kSignature, partner})) setCustomControlValue(other, 0);
        model_.storeUpdates(control);
    } else if (model_.keyForTag(tag) == "Loginless") {
        model_.storeLoginless(control);
    } else {
        model_.storeState(control);
    }
    showValues();
}

// Does nothing when the window already exists. On failure window_ is left null, and runModal then
// returns without showing anything.
bool Prefdeck::buildWindow() {
    if (window_) return true;
    // The classes must be known before the window is created, because the description creates
    // controls of these kinds.
    registerStandardControlClasses();
    registerPopupButtonClass();
    registerChasingIndicatorClass();
    registerEditTextFieldClass();
    std::unique_ptr<InterfaceFile> file;
    if (InterfaceFile::open(resources_ / "PreferencesWindow.plist", file) != 0) return false;
    const WindowDescription* description = file->window("Preferences");
    if (!description || createWindowFromDescription(*description, &window_) != 0) {
        window_ = nullptr;
        return false;
    }
    // The title from the program's string table, the interface file's own
    // when the table lacks it.
    if (!titleKey_.empty())
        windowServer().setTitle(window_, Bundle::main()->localizedString(titleKey_, window_->title(), titleTable_));
    // The page buttons carry the pages' names, in the toolbar's order.
    std::string names;
    for (const std::string& item : items_) {
        if (item == kFlexibleSpace) continue;
        auto page = std::find_if(pages_.begin(), pages_.end(),
                                 [&](const PageRecord& p) { return p.identifier == item; });
        // One control holds the page buttons: its title is their names parted by tabs, and its
        // value is the button pressed, counted from 1.
        if (!names.empty()) names += '\t';
        names += page->name;
    }
    if (HIControlRef pages = findControlByID(window_, {kSignature, kPagesID})) setControlTitle(pages, names);
    // Every control bound by the tag table.
    for (int tag = 2; tag < 1000; ++tag) {
        // A tag counts only when it has both a key in the tag table and a control in this window.
        // Tags stay below 1000 because a command has room for three digits.
        if (model_.keyForTag(tag).empty() || !findControlByID(window_, {kSignature, tag})) continue;
        PageControl control;
        control.tag = tag;
        if (tag == kTagInterval) control.kind = ControlKind::TextField;
        controls_[tag] = control;
    }
    // The stepper gets its record here with its limits, which are set both in the record and on
    // the control so that the two agree.
    if (HIControlRef stepper = findControlByID(window_, {kSignature, kTagIntervalStepper})) {
        PageControl control;
        control.tag = kTagIntervalStepper;
        control.kind = ControlKind::Stepper;
        control.minimum = kIntervalLow;
        control.maximum = kIntervalHigh;
        control.increment = 1;
        controls_[kTagIntervalStepper] = control;
        setCustomControlMinimum(stepper, kIntervalLow);
        setCustomControlMaximum(stepper, kIntervalHigh);
    }
    // Installed on the text control itself, ahead of its own key handling, and for repeats too, so
    // that holding a key down is checked like single presses.
    if (HIControlRef field = findControlByID(window_, {kSignature, kTagInterval}); field && editTextOf(field))
        intervalHandler_ = editTextOf(field)->target().install(
            {{kClassKeyboard, kKeyKindRawDown}, {kClassKeyboard, kKeyKindRawRepeat}},
            [this](EventHandlerCall& next, CarbonEvent& e) { return intervalKey(next, e); });
    // Must follow the loop over the tags: the records made there for pop-ups are replaced here by
    // ones that carry the kind, the titles and the menu positions.
    fillPopups();
    if (HIControlRef chasing = findControlByID(window_, {kSignature, kChasingID}))
        setChasingFrames(chasing, loadChasingFrames(resources_ / "Chasing.png"));
    sheetShown_ = false;
    handler_ = window_->target().install(
        {{kClassWindow, kWindowKindClose}, {kClassCommand, kCommandKindProcess}, {kClassKeyboard, kKeyKindRawDown}},
        [this](EventHandlerCall&, CarbonEvent& e) { return handle(e); });
    return true;
}

// Receives the window's commands, its close event and raw key presses. Whatever returns kNoErr is
// finished here; other events go on to the next handler.
OSStatus Prefdeck::handle(CarbonEvent& e) {
    if (e.is(kClassCommand, kCommandKindProcess)) {
        HICommand command;
        e.get(kParamDirectObject, &command);
        if (command.commandID == kPagesCommand) {
            HIControlRef pages = findControlByID(window_, {kSignature, kPagesID});
            if (pages) switchToItem(2 * pages->value() - 1);
            return kNoErr;
        }
        if (command.commandID == kEndCommand) {
            HIControlRef end = findControlByID(window_, {kSignature, kEndID});
            // The end control has two buttons: value 2 is OK, anything else counts as Cancel.
            if (end && end->value() == 2) pressOK();
            else pressCancel();
            return kNoErr;
        }
        if (command.commandID == kCheckCommand) {
            checkNow();
            return kNoErr;
        }
        if (command.commandID == kSheetCommand) {
            HIControlRef buttons = findControlByID(window_, {kSignature, kSheetButtonsID});
            const SheetTexts texts = updates_->sheetTexts(updates_->whatSheet());
            // The default button stands last.
            const bool two = !texts.alternateButton.empty();
            // Code 1 means the default button and 0 the alternate. With two buttons, value 1 is
            // the alternate and gives 0, value 2 gives 1; a lone button has value 1 and still
            // gives 1.
            pressSheetButton(buttons && two && buttons->value() == 1 ? 0 : 1);
            return kNoErr;
        }
        if (int tag = tagOfCommand(command.commandID)) {
            controlChanged(tag);
            return kNoErr;
        }
        return kEventNotHandled;
    }
    if (e.is(kClassWindow, kWindowKindClose)) {
        // The window refuses to close while a check runs or a sheet is up.
        if (!updates_->checking() && !sheetShown_) terminate();
        // Counts as handled even when closing is refused, so that nothing further closes the
        // window. The window itself is disposed of by runModal after its loop ends.
        return kNoErr;
    }
    if (e.is(kClassKeyboard, kKeyKindRawDown)) {
        uint32_t code = 0, character = 0, modifiers = 0;
        e.get(kParamKeyCode, &code);
        e.get(kParamKeyCharCode, &character);
        e.get(kParamKeyModifiers, &modifiers);
        // Only these four modifiers count, so Return and Escape still work with Caps Lock on.
        const uint32_t held = modifiers & (kCmdKey | kShiftKey | kOptionKey | kControlKey);
        if (sheetShown_) {
            // The sheet's keys: Return its default button, Escape the other.
            if (held == 0 && (character == '\r' || character == 3)) pressSheetButton(1);
            else if (held == 0 && code == kKeyEscape)
                pressSheetButton(updates_->sheetTexts(updates_->whatSheet()).alternateButton.empty() ? 1 : 0);
            // While the sheet is up every key press ends here, so none reaches the page beneath
            // it.
            return kNoErr;
        }
        // During a check the keys that would end the window are passed over, in line with the
        // dimmed buttons.
        if (updates_->checking()) return kEventNotHandled;
        if (code == kKeyW && (held == kCmdKey || held == kControlKey)) {
            terminate();
            return kNoErr;
        }
        if (held == 0 && (character == '\r' || character == 3)) {
            pressOK();
            return kNoErr;
        }
        if (held == 0 && code == kKeyEscape) {
            pressCancel();
            return kNoErr;
        }
    }
    return kEventNotHandled;
}

// The state of the last showing is reset before the loop: ended_ would otherwise make terminate do
// nothing, and a leftover selected_ would make switchToItem return early and leave the new
// window's panes unset. The loop call returns only once terminate has quit it.
void Prefdeck::runModal() {
    fontsFetched_ = false;
    if (!buildWindow()) return;
    ended_ = false;
    result_.reset();
    selected_.clear();
    switchToItem(-1);
    showValues();
    windowServer().show(window_);
    runAppModalLoopForWindow(window_);
    disposeWindow();
}

void Prefdeck::checkNow() {
    ValueRef defaults = model_.userDefaults();
    if (const char* address = std::getenv(kUpdateAddressVariable); address && *address) {
        // Works on a copy, so that the replaced address serves this check alone and does not enter
        // the preferences sent back when the window ends.
        defaults = defaults ? defaults->deepCopy() : Value::dictionary();
        defaults->set("CFBundleDownloadUrl", Value::string(address));
    }
    updates_->checkNow(defaults);
}

// While checking: the button reads "Cancel", the indicator runs, the page
// buttons, Cancel and OK are dimmed (and the window will not close).
void Prefdeck::setChecking(bool checking) {
    if (!window_) return;
    if (HIControlRef check = findControlByID(window_, {kSignature, kCheckID}))
        setControlTitle(check, updates_->localized(checking ? "Cancel" : "Check Now"));
    if (HIControlRef chasing = findControlByID(window_, {kSignature, kChasingID})) {
        if (checking) startChasing(chasing);
        else stopChasing(chasing);
    }
    for (int32_t id : {kPagesID, kEndID})
        if (HIControlRef c = findControlByID(window_, {kSignature, id})) setCustomControlEnabled(c, !checking);
    windowServer().invalidate(window_, window_->port().surface().bounds());
}

// The sheet drawn over the window: its title, its message as plain text
// over a few lines, its buttons (the default one last); the page under it
// is put aside until it ends.
bool Prefdeck::showSheet(UpdateSheet sheet) {
    // With no live window, or once the showing has ended, the sheet cannot be drawn. That is noted
    // through setSheetWasPresent, and false tells the update check that it is not up.
    if (!window_ || !windowServer().isWindow(window_) || ended_) {
        setSheetWasPresent(true);
        return false;
    }
    const SheetTexts texts = updates_->sheetTexts(sheet);
    if (HIControlRef title = findControlByID(window_, {kSignature, kSheetTitleID})) setControlTitle(title, texts.title);
    std::vector<std::string> lines;
    if (HIControlRef first = findControlByID(window_, {kSignature, kSheetLineID})) {
        const ControlFontStyle& style = first->fontStyle();
        // The message is measured in the font its lines are drawn in: the control's own when its
        // style sets one, otherwise the theme's.
        const int font = (style.flags & ControlFontStyle::kFont) ? style.font : theme::kControlFont;
        lines = wrapText(texts.message, first->bounds().width(), font, kSheetLines);
    }
    // Goes over all the lines, so that those the message does not fill are emptied of an earlier
    // sheet's text.
    for (int i = 0; i < kSheetLines; ++i)
        if (HIControlRef line = findControlByID(window_, {kSignature, kSheetLineID + i}))
            setControlTitle(line, size_t(i) < lines.size() ? lines[size_t(i)] : std::string());
    if (HIControlRef buttons = findControlByID(window_, {kSignature, kSheetButtonsID})) {
        setControlTitle(buttons, texts.alternateButton.empty() ? texts.defaultButton
                                                               : texts.alternateButton + '\t' + texts.defaultButton);
        // The default button shows chosen.
        setCustomControlValue(buttons, texts.alternateButton.empty() ? 1 : 2);
    }
    // The panes are hidden but selected_ is left alone; hideSheet reads it to bring the right page
    // back.
    for (const PageClass& c : kPageClasses)
        if (HIControlRef pane = findControlByID(window_, {kSignature, c.pane})) setCustomControlVisible(pane, false);
    for (int32_t id : {kPagesID, kEndID})
        if (HIControlRef c = findControlByID(window_, {kSignature, id})) setCustomControlEnabled(c, false);
    if (HIControlRef pane = findControlByID(window_, {kSignature, kSheetID})) setCustomControlVisible(pane, true);
    sheetShown_ = true;
    windowServer().invalidate(window_, window_->port().surface().bounds());
    logf(LogLevel::Info, "preferences: sheet %d shown", int(sheet));
    return true;
}

void Prefdeck::hideSheet() {
    sheetShown_ = false;
    if (!window_) return;
    if (HIControlRef pane = findControlByID(window_, {kSignature, kSheetID})) setCustomControlVisible(pane, false);
    // The page comes back as it was.
    const std::string shown = selected_;
    auto page = std::find_if(pages_.begin(), pages_.end(), [&](const PageRecord& p) { return p.identifier == shown; });
    for (const PageClass& c : kPageClasses)
        if (HIControlRef pane = findControlByID(window_, {kSignature, c.pane}))
            setCustomControlVisible(pane, page != pages_.end() && paneOfClass(page->className) == c.pane);
    // The buttons wake only if no check is running, since a sheet may end while the check goes on.
    for (int32_t id : {kPagesID, kEndID})
        if (HIControlRef c = findControlByID(window_, {kSignature, id})) setCustomControlEnabled(c, !updates_->checking());
    windowServer().invalidate(window_, window_->port().surface().bounds());
}

// The sheet is taken down before its end is reported: sheetEnded may put up another one, which
// hiding afterwards would remove. With no sheet up, the press is ignored.
void Prefdeck::pressSheetButton(int code) {
    if (!sheetShown_) return;
    hideSheet();
    updates_->sheetEnded(code);
}

// Ends the sheet from outside with a given code, in the same order as a button press.
void Prefdeck::endAttachedSheet(int code) {
    if (!sheetShown_) return;
    hideSheet();
    updates_->sheetEnded(code);
}

void Prefdeck::restoreSheet() { updates_->restoreSheet(); }

// Interval, result code and end come in this order because terminate sends the model's data to the
// delegate straight away; anything stored after it would be missed.
void Prefdeck::pressOK() {
    if (updates_->checking() || sheetShown_) return;
    // A shown interval is taken as it stands, typed or not.
    takeTypedInterval();
    model_.changeSlideShowInterval(controls_, false);
    result_ = 0;
    terminate();
}

// Edits already stored in the model are not undone here; the code 1 handed to resultData is what
// marks the showing as cancelled.
void Prefdeck::pressCancel() {
    if (updates_->checking() || sheetShown_) return;
    result_ = 1;
    terminate();
}

// Works once in each showing, so the delegate gets one answer even if ending is asked for twice.
// The loop is quit only if it is running for this window.
void Prefdeck::terminate() {
    if (ended_) return;
    ended_ = true;
    if (window_ && isModalLoopRunning(window_)) quitAppModalLoopForWindow(window_);
    windowWillClose();
}

void Prefdeck::windowWillClose() {
    // The page is remembered before the result is built. When the window was closed without OK or
    // Cancel, result_ is still empty and is passed on that way.
    model_.rememberPage(selected_);
    if (UPPanelDelegate* d = delegate()) d->panelDidEndWithData(model_.resultData(result_));
}

UP_DEFINE_PANEL_FACTORY(Prefdeck)
