#include "plugins/prefdeck/Prefdeck.h"

#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <dlfcn.h>

using namespace plat;

namespace prefdeck {

namespace {

constexpr uint32_t kSignature = osType("Pdck");
constexpr int32_t kPagesID = 9000, kEndID = 9100;
constexpr uint32_t kPagesCommand = osType("Ppag"), kEndCommand = osType("Pend");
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

int32_t paneOfClass(const std::string& name) {
    for (const PageClass& c : kPageClasses)
        if (name == c.name) return c.pane;
    return 0;
}

std::string text(const ValueRef& dictionary, const char* key) {
    ValueRef v = dictionary ? dictionary->get(key) : nullptr;
    auto s = v ? v->asUTF8() : std::nullopt;
    return s ? *s : std::string();
}

// The Resources folder of the bundle holding this code.
std::filesystem::path ownResources() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&ownResources), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path().parent_path() / "Resources";
}

// A control's tag from its command "Pnnn".
int tagOfCommand(uint32_t command) {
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

Prefdeck::Prefdeck(std::filesystem::path resources)
    : resources_(resources.empty() ? ownResources() : std::move(resources)) {
    model_.setTagTable(readPropertyListFile(resources_ / "preferences.keyvalue").value);
    std::filesystem::path mainResources;
    if (auto main = Bundle::main()) mainResources = main->resourcesPath();
    pages_ = readPageTable(findPageTable(mainResources, resources_));
    std::vector<std::string> ids;
    for (const PageRecord& page : pages_) ids.push_back(page.identifier);
    items_ = toolbarItemIdentifiers(ids);
    model_.setUserDefaults(Value::dictionary());
}

Prefdeck::~Prefdeck() { disposeWindow(); }

// The window goes with its run, so that the program's own window takes the
// keys again; the next run builds it anew.
void Prefdeck::disposeWindow() {
    if (handler_) EventTarget::remove(handler_);
    handler_.reset();
    if (window_ && windowServer().isWindow(window_)) {
        disposeCustomControls(window_);
        windowServer().disposeWindow(window_);
    }
    window_ = nullptr;
    controls_.clear();
}

void Prefdeck::setPanelOptions(ValueRef options) {
    ValueRef preferences = options ? options->get("DBXPreferences") : nullptr;
    if (preferences) model_.setUserDefaults(preferences);
    showValues();
}

void Prefdeck::switchToItem(int item) {
    if (item < 0) item = firstPageItem(items_, model_.lastActivePage());
    if (item < 0 || size_t(item) >= items_.size() || items_[size_t(item)] == kFlexibleSpace) return;
    const std::string& identifier = items_[size_t(item)];
    if (identifier == selected_) return;
    selected_ = identifier;
    if (!window_) return;
    auto page = std::find_if(pages_.begin(), pages_.end(),
                             [&](const PageRecord& p) { return p.identifier == identifier; });
    for (const PageClass& c : kPageClasses)
        if (HIControlRef pane = findControlByID(window_, {kSignature, c.pane}))
            setCustomControlVisible(pane, page != pages_.end() && paneOfClass(page->className) == c.pane);
    if (HIControlRef pages = findControlByID(window_, {kSignature, kPagesID}))
        setCustomControlValue(pages, (item + 1) / 2);
    showValues();
    windowServer().invalidate(window_, window_->port().surface().bounds());
}

void Prefdeck::showValues() {
    model_.updatePreferencesView(controls_);
    pushValues();
}

void Prefdeck::pushValues() {
    if (!window_) return;
    for (const auto& [tag, control] : controls_) {
        HIControlRef c = findControlByID(window_, {kSignature, tag});
        if (!c || control.kind != ControlKind::Button) continue;
        setCustomControlValue(c, control.state);
        setCustomControlEnabled(c, control.enabled);
    }
}

void Prefdeck::controlChanged(int tag) {
    auto found = controls_.find(tag);
    HIControlRef c = window_ ? findControlByID(window_, {kSignature, tag}) : nullptr;
    if (found == controls_.end() || !c) return;
    PageControl& control = found->second;
    control.state = c->value();
    if (tag == kTagAutoUpdates || tag == kTagManualUpdates) {
        // The two update choices act as one: only turning one on counts.
        if (control.state != 1) return;
        const int partner = tag == kTagAutoUpdates ? kTagManualUpdates : kTagAutoUpdates;
        if (HIControlRef other = findControlByID(window_, {kSignature, partner})) setCustomControlValue(other, 0);
        model_.storeUpdates(control);
    } else if (model_.keyForTag(tag) == "Loginless") {
        model_.storeLoginless(control);
    } else {
        model_.storeState(control);
    }
    showValues();
}

bool Prefdeck::buildWindow() {
    if (window_) return true;
    registerStandardControlClasses();
    std::unique_ptr<InterfaceFile> file;
    if (InterfaceFile::open(resources_ / "PreferencesWindow.plist", file) != 0) return false;
    const WindowDescription* description = file->window("Preferences");
    if (!description || createWindowFromDescription(*description, &window_) != 0) {
        window_ = nullptr;
        return false;
    }
    // The page buttons carry the pages' names, in the toolbar's order.
    std::string names;
    for (const std::string& item : items_) {
        if (item == kFlexibleSpace) continue;
        auto page = std::find_if(pages_.begin(), pages_.end(),
                                 [&](const PageRecord& p) { return p.identifier == item; });
        if (!names.empty()) names += '\t';
        names += page->name;
    }
    if (HIControlRef pages = findControlByID(window_, {kSignature, kPagesID})) setControlTitle(pages, names);
    // Every control bound by the tag table.
    for (int tag = 2; tag < 1000; ++tag) {
        if (model_.keyForTag(tag).empty() || !findControlByID(window_, {kSignature, tag})) continue;
        PageControl control;
        control.tag = tag;
        controls_[tag] = control;
    }
    handler_ = window_->target().install(
        {{kClassWindow, kWindowKindClose}, {kClassCommand, kCommandKindProcess}, {kClassKeyboard, kKeyKindRawDown}},
        [this](EventHandlerCall&, CarbonEvent& e) { return handle(e); });
    return true;
}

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
            if (end && end->value() == 2) pressOK();
            else pressCancel();
            return kNoErr;
        }
        if (int tag = tagOfCommand(command.commandID)) {
            controlChanged(tag);
            return kNoErr;
        }
        return kEventNotHandled;
    }
    if (e.is(kClassWindow, kWindowKindClose)) {
        terminate();
        return kNoErr;
    }
    if (e.is(kClassKeyboard, kKeyKindRawDown)) {
        uint32_t code = 0, character = 0, modifiers = 0;
        e.get(kParamKeyCode, &code);
        e.get(kParamKeyCharCode, &character);
        e.get(kParamKeyModifiers, &modifiers);
        const uint32_t held = modifiers & (kCmdKey | kShiftKey | kOptionKey | kControlKey);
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

void Prefdeck::runModal() {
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

void Prefdeck::pressOK() {
    result_ = 0;
    terminate();
}

void Prefdeck::pressCancel() {
    result_ = 1;
    terminate();
}

void Prefdeck::terminate() {
    if (ended_) return;
    ended_ = true;
    if (window_ && isModalLoopRunning(window_)) quitAppModalLoopForWindow(window_);
    windowWillClose();
}

void Prefdeck::windowWillClose() {
    model_.rememberPage(selected_);
    if (UPPanelDelegate* d = delegate()) d->panelDidEndWithData(model_.resultData(result_));
}

UP_DEFINE_PANEL_FACTORY(Prefdeck)
