// A small program for the end-to-end test of the panel class layer: an
// application object over the interface file AlbumportE2E.plist, whose
// window holds an outline of albums ('BWSR' 0), a four-column table of
// songs ('BWSR' 1) and a pop-up button ('POPB' 1), each wrapped in the
// class layer, on the composed screen in its SDL window. It prints where
// the driver should press ("at NAME X Y", screen points), then one line
// per thing that happened: an album opened, the selection, the table's
// sorting and scrolling, a double click, the pop-up's choice. It quits
// when its window is closed. Its bundle folder, holding the interface
// file, is DAUBERY_ALBUMPORT_E2E_BUNDLE.

#include "frameworks/albumport/XApp.h"
#include "frameworks/albumport/XDataBrowser.h"
#include "frameworks/albumport/XWindow.h"

#include "platform/display/Display.h"
#include "platform/fs/BundlePaths.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Used to open the display, to present to it and to detach it again, so the three calls agree on
// the size.
constexpr int kScreenWidth = 520, kScreenHeight = 340;
constexpr DataBrowserPropertyID kName = plat::osType("name"), kArtist = plat::osType("arts"),
                                kTime = plat::osType("time"), kUse = plat::osType("use ");

void say(const std::string& line) {
    // Output to a pipe is normally buffered in blocks, so without the flush a driver waiting for a
    // line might not see it until much later.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A global point of a control: `dx` right of its left edge, `dy` below its top.
void sayAt(const char* name, ControlRef c, int dx, int dy) {
    // Control bounds count from the window's content area, so the content origin is added to reach
    // the screen. With content at 20, a control at 10 and dx 60, the printed x is 90.
    const Rect& content = c->window()->contentBounds();
    say(std::string("at ") + name + " " + std::to_string(content.left + c->bounds().left + dx) +
        " " + std::to_string(content.top + c->bounds().top + dy));
}

// A node of either tree. It owns its children, so holding the root keeps alive every item the
// browser refers to.
class Entry : public XDataBrowser::Item {
  public:
    Entry(std::string name, std::string artist = "", int seconds = 0, bool use = false)
        : name(std::move(name)), artist(std::move(artist)), seconds(seconds), use(use) {}
    int GetNumberOfSubitems() override { return int(children.size()); }
    Item* GetSubitemAtIndex(int i) override {
        // An index out of range, negative ones included, gives null instead of reading past the
        // vector.
        return i >= 0 && i < int(children.size()) ? children[size_t(i)].get() : nullptr;
    }
    Entry* add(std::unique_ptr<Entry> child) {
        children.push_back(std::move(child));
        // The returned pointer stays good when more children are added: the vector may move its
        // unique_ptrs, but the entries themselves stay where they are on the heap.
        return children.back().get();
    }
    std::string name, artist;
    int seconds;
    bool use;
    std::vector<std::unique_ptr<Entry>> children;
};

// The cast is unchecked. It holds because both trees here are built from Entry alone; another Item
// subclass in a tree would break it.
Entry* entryOf(DataBrowserItemID id) { return static_cast<Entry*>(XDataBrowser::ItemIDToItem(id)); }

// The fixture tree: albums with photos, and a list of songs.
std::unique_ptr<Entry> albums() {
    auto root = std::make_unique<Entry>("Albums");
    // Summer has to stay the first child, since sayPlaces gives the middle of the first row as its
    // place.
    Entry* summer = root->add(std::make_unique<Entry>("Summer"));
    summer->add(std::make_unique<Entry>("Beach"));
    summer->add(std::make_unique<Entry>("Sandcastle"));
    Entry* pets = root->add(std::make_unique<Entry>("Pets"));
    pets->add(std::make_unique<Entry>("Cat"));
    pets->add(std::make_unique<Entry>("Dog"));
    root->add(std::make_unique<Entry>("Trips"));
    return root;
}

std::unique_ptr<Entry> songs() {
    static const char* const names[] = {
        "Morning Song", "Apple Tree",  "Zebra Dance", "Rain Drops",   "Blue Kite",  "Sunny Day",
        "Moon Walk",    "Green Frog",  "Little Star", "Happy Feet",   "Ocean Wave", "Snow Fun",
        "Tiny Train",   "Big Drum",    "Paper Boat",  "Lazy Cat",     "Honey Bee",  "Jelly Jump",
        "Kite Flight",  "Yellow Duck", "Robot Beat",  "Quiet Night",  "Wind Chime", "Forest Path",
        "Candy Cloud",  "Echo Hill",   "Violet Sky",  "Dragon Dream", "Noodle Hop", "Ice Cream"};
    static const char* const artists[] = {"Bea", "Tom", "Ada", "Max"};
    auto root = std::make_unique<Entry>("Songs");
    int i = 0;
    for (const char* name : names) {
        // Values follow from the index, so each run is the same. For i = 5 the artist is Tom, the
        // time is 60 + 185 = 245 seconds and the box is off; for i = 6, 222 % 200 = 22 gives 82
        // seconds and the box is on. The thirty times all differ, so sorting by time has no ties.
        root->add(std::make_unique<Entry>(name, artists[i % 4], 60 + (i * 37) % 200, i % 3 == 0));
        ++i;
    }
    return root;
}

std::string timeText(int seconds) {
    char text[16];
    // Seconds are padded to two digits: 245 becomes 4:05 and 82 becomes 1:22.
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// The part common to both lists: it owns the tree and prints notifications under a label. Each
// override calls the base class first, so its own handling is done before the line is printed.
class Browser : public XDataBrowser {
  public:
    Browser(XWindow* window, UInt32 id, std::unique_ptr<Entry> root, const char* label)
        : XDataBrowser(window, plat::osType("BWSR"), id), root_(std::move(root)), label_(label) {}
    Item* GetRootItem() override { return root_.get(); }
    void SelectionDidChange(DataBrowserItemID item) override {
        XDataBrowser::SelectionDidChange(item);
        // Asks for the current selection instead of using the argument, so that clearing it prints
        // "none" and not the item that was just deselected.
        const DataBrowserItemID selected = GetSelectedItem();
        say(std::string(label_) + " selected " + (selected ? entryOf(selected)->name : "none"));
    }
    void ContainerDidOpen(DataBrowserItemID container) override {
        XDataBrowser::ContainerDidOpen(container);
        // The root is a container too, but not an album the driver opened, so its opening is not
        // printed.
        if (entryOf(container) != root_.get()) say(std::string(label_) + " open " + entryOf(container)->name);
    }
    void ItemNotification(DataBrowserItemID item, DataBrowserItemNotification message) override {
        XDataBrowser::ItemNotification(item, message);
        if (message == plat::kDataBrowserItemDoubleClicked)
            say(std::string(label_) + " double " + entryOf(item)->name);
    }
    // The first row shown and the view's top.
    std::string firstRow() {
        // Stays 0 if the browser has no row to give, which the return line turns into "none".
        DataBrowserItemID id = 0;
        plat::getDataBrowserTableViewItemID(MacControl(), 0, &id);
        return id ? entryOf(id)->name : "none";
    }
    uint32_t top() {
        uint32_t t = 0;
        plat::getDataBrowserScrollPosition(MacControl(), &t, nullptr);
        return t;
    }

  private:
    std::unique_ptr<Entry> root_;
    // Kept as a bare pointer, so the text must outlive the browser; the subclasses pass string
    // literals.
    const char* label_;
};

class Albums final : public Browser {
  public:
    // PostConstructor is called here and not in Browser's constructor because virtual calls made
    // there would not yet reach the overrides of this class. By this point root_ is filled in as
    // well.
    explicit Albums(XWindow* window) : Browser(window, 0, albums(), "albums") { PostConstructor(); }
    void ConfigureUI() override {
        ControlRef c = MacControl();
        plat::addDataBrowserListViewColumn(c, {kName, plat::DataBrowserColumnType::Text, "Albums", 160});
        plat::setDataBrowserListViewDisclosureColumn(c, kName);
        // With one selected item at most, a single name in the "selected" line describes the whole
        // selection.
        plat::setDataBrowserSelectionFlags(c, plat::kDataBrowserSelectOnlyOne);
        uint8_t frame = 1;
        plat::setCustomControlData(c, 0, plat::kControlDataBrowserIncludesFrameAndFocusTag, &frame, 1);
    }
    OSStatus GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override {
        // Answers reads of the name; writes and other properties are left to the base class.
        if (property == kName && !setValue) return plat::setDataBrowserItemDataText(data, entryOf(id)->name);
        return XDataBrowser::GetSetItemData(id, property, data, setValue);
    }
};

class Songs final : public Browser {
  public:
    explicit Songs(XWindow* window) : Browser(window, 1, songs(), "songs") { PostConstructor(); }
    void ConfigureUI() override {
        ControlRef c = MacControl();
        plat::addDataBrowserListViewColumn(c, {kName, plat::DataBrowserColumnType::Text, "Name", 110});
        plat::addDataBrowserListViewColumn(c, {kArtist, plat::DataBrowserColumnType::Text, "Artist", 60});
        plat::addDataBrowserListViewColumn(c, {kTime, plat::DataBrowserColumnType::Text, "Time", 50});
        plat::addDataBrowserListViewColumn(c, {kUse, plat::DataBrowserColumnType::CheckBox, "Use", 40});
        uint8_t frame = 1;
        plat::setCustomControlData(c, 0, plat::kControlDataBrowserIncludesFrameAndFocusTag, &frame, 1);
    }
    OSStatus GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override {
        const Entry* e = entryOf(id);
        // The root is no song and has no column values, so requests for it go to the base class,
        // as do all writes. The check boxes therefore show e->use but do not change it here.
        if (!setValue && e != GetRootItem()) {
            if (property == kName) return plat::setDataBrowserItemDataText(data, e->name);
            if (property == kArtist) return plat::setDataBrowserItemDataText(data, e->artist);
            if (property == kTime) return plat::setDataBrowserItemDataText(data, timeText(e->seconds));
            if (property == kUse) return plat::setDataBrowserItemDataBooleanValue(data, e->use);
        }
        return XDataBrowser::GetSetItemData(id, property, data, setValue);
    }
    // Tells whether a sorts before b, and gives false for equal keys, as a strict ordering must.
    // Songs by the same artist fall back to the name, so Blue Kite comes before Morning Song, both
    // by Bea. The check box column has no rule of its own and sorts by name.
    bool ItemComparison(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID property) override {
        const Entry* x = entryOf(a);
        const Entry* y = entryOf(b);
        if (property == kArtist) return x->artist != y->artist ? x->artist < y->artist : x->name < y->name;
        if (property == kTime) return x->seconds < y->seconds;
        return x->name < y->name;
    }
};

class Sizes final : public XControlListener {
  public:
    void ControlValueChanged(XControl* control) override {
        // The value is the number of the chosen menu item counted from 1, so choosing Large prints
        // "popup 3".
        say("popup " + std::to_string(control->GetValue()));
    }
};

class E2EApp final : public XApp {
  public:
    E2EApp() : XApp("AlbumportE2E") {}

    // Builds the window first, since the browsers and the pop-up are constructed on it, and then
    // reports places once everything is laid out and shown.
    void StartupAction() override {
        window_ = std::make_unique<XWindow>(this, GetNibRef(), "Browsers");
        albums_ = std::make_unique<Albums>(window_.get());
        songs_ = std::make_unique<Songs>(window_.get());
        popup_ = std::make_unique<XControl>(window_.get(), plat::osType("POPB"), 1);
        menu_ = plat::newMenu(300, "Sizes");
        for (const char* item : {"Small", "Medium", "Large", "Huge"})
            menu_->appendItem({item});
        popup_->SetMenuHandle(menu_);
        popup_->SetValue(1);
        // Attached after the initial SetValue, so setting the starting choice does not print a
        // "popup" line that the driver did not cause.
        popup_->SetControlValueChangeListener(&sizes_);

        WindowRef w = window_->MacWindow();
        // After each press and each turn of the wheel: the table's order and view.
        w->target().install({{plat::kClassMouse, plat::kMouseKindUp}, {plat::kClassMouse, plat::kMouseKindWheel}},
                            [this](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
                                // The rest of the handler chain runs first, so the table has
                                // already sorted or scrolled when it is read. Reporting before
                                // this call would describe the state before the event. The chain's
                                // status is passed on unchanged.
                                const OSStatus status = next.callNext(e);
                                reportTable();
                                return status;
                            });
        window_->Show(true);
        sayPlaces();
        // Printed last, so a driver that waits for it already has all the places.
        say("ready");
    }
    bool DoCommand(UInt32 commandID) override {
        if (commandID == kXWindowCloseCommand) {
            QuitApplicationEventLoop();
            return true;
        }
        return XApp::DoCommand(commandID);
    }
    void TryToClose() override { QuitApplicationEventLoop(); }
    // Takes things down in dependency order: the controls before their window, and the menu after
    // the pop-up that uses it. Leaving this to the members' own destruction would reverse the
    // declaration order and destroy sizes_ while popup_ still had it as its listener.
    ~E2EApp() override {
        say("quit");
        popup_.reset();
        songs_.reset();
        albums_.reset();
        window_.reset();
        plat::disposeMenu(menu_);
    }

  private:
    void reportTable() {
        // The comparison prints as 1 when the table is sorted by name and 0 otherwise.
        const std::string line = "table sort " + std::to_string(songs_->GetSortProperty() == kName) +
                                 " order " + std::to_string(songs_->GetSortOrder()) + " first " +
                                 songs_->firstRow() + " top " + std::to_string(songs_->top());
        // Events that change nothing print nothing, so a "table" line means that the sorting, the
        // first row or the scroll position differs from the last one printed.
        if (line != lastTable_) say(line);
        lastTable_ = line;
    }
    void sayPlaces() {
        ControlRef outline = albums_->MacControl();
        const Rect rows = plat::dataBrowserRowsRect(outline);
        uint16_t h = 0;
        plat::getDataBrowserTableViewRowHeight(outline, &h);
        // The rows rectangle and the control's bounds share one origin. Subtracting them leaves an
        // offset inside the control, which is what sayAt expects.
        const int rowTop = rows.top - outline->bounds().top;
        const int left = rows.left - outline->bounds().left;
        // Near the left edge of the first row, to hit the disclosure triangle; the next point lies
        // further right, on the name.
        sayAt("summer-triangle", outline, left + 8, rowTop + h / 2);
        sayAt("summer", outline, left + 60, rowTop + h / 2);
        ControlRef table = songs_->MacControl();
        const Rect tableRows = plat::dataBrowserRowsRect(table);
        const int tableTop = tableRows.top - table->bounds().top;
        const int tableLeft = tableRows.left - table->bounds().left;
        // Eight points above the first row falls in the column header, and 30 from the left is
        // inside the 110-wide Name column.
        sayAt("name-header", table, tableLeft + 30, tableTop - 8);
        // The middle of the third row: with a row height of 18 this is 36 + 9 = 45 below the first
        // row's top. The height was read from the outline, so the point relies on both browsers
        // having the same one.
        sayAt("song-row", table, tableLeft + 30, tableTop + 2 * h + h / 2);
        sayAt("table-middle", table, tableLeft + 100, tableTop + 60);
        ControlRef popup = popup_->MacControl();
        sayAt("popup", popup, 40, 12);
        // Item 3 of the menu as it pops up over the button with item 1 chosen.
        const Rect& content = popup->window()->contentBounds();
        // The layout is asked for with the button's screen position, so its rectangles are screen
        // points already and are printed directly, without sayAt adding the window origin again.
        const plat::MenuLayout layout =
            plat::layoutPopUpMenu(*menu_, content.left + popup->bounds().left,
                                  content.top + popup->bounds().top, 1, popup->bounds().width());
        // Index 2 is the third item, Large. The checked at() throws if the menu ever has fewer
        // than three.
        const Rect& third = layout.items.at(2);
        say("at popup-item3 " + std::to_string(third.left + 20) + " " +
            std::to_string((third.top + third.bottom) / 2));
    }

    std::unique_ptr<XWindow> window_;
    std::unique_ptr<Albums> albums_;
    std::unique_ptr<Songs> songs_;
    std::unique_ptr<XControl> popup_;
    MenuRef menu_ = nullptr;
    Sizes sizes_;
    std::string lastTable_;
};

// The display taken down before the process ends.
void endProcess() {
    // The window server is detached from the display before the display is removed, so it is not
    // left presenting to one that is gone.
    plat::presentWindowServer(plat::windowServer(), nullptr, kScreenWidth, kScreenHeight);
    plat::installDisplay(nullptr);
    std::exit(0);
}

} // namespace

int main() {
    // Must come before the application object is made, since its interface file is looked for in
    // this bundle.
    plat::setMainBundleForTesting(DAUBERY_ALBUMPORT_E2E_BUNDLE);
    XApp::SetProcessEnd(endProcess);
    plat::installDisplay(plat::makeSDLDisplay());
    plat::Display* screen = plat::display();
    // Each failure has its own exit code: 2 for the display, 3 for registering the control classes
    // and 4 for a status thrown by the application.
    if (!screen || !screen->open(kScreenWidth, kScreenHeight, "Daubery albumport e2e")) return 2;
    plat::presentWindowServer(plat::windowServer(), screen, kScreenWidth, kScreenHeight);
    // Both classes have to be registered before StartupAction wraps the window's browsers and
    // pop-up button.
    if (!plat::registerDataBrowserClass() || !plat::registerPopupButtonClass()) return 3;
    try {
        // The application's end ends the process.
        auto* app = new E2EApp();
        app->Initialize();
        app->Run();
        delete app;
    } catch (long status) {
        std::fprintf(stderr, "albumport e2e: status %ld\n", status);
        return 4;
    }
    return 0;
}
