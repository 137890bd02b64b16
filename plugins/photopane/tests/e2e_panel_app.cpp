// A small program for the end-to-end test of the import panel window and
// the thumbnail grid. In a home folder of its own it puts a music library
// (two playlists, one a folder with a playlist inside), loads the tests'
// import panel from its PlugIns folder and runs it modally twice through
// Albumport's functions, printing each run's result and URL. Then it shows
// a second window with a 6 x 5 grid over 100 coloured cells. While a window
// runs it prints where the driver should press ("at NAME X Y", screen
// points) and one "panel ..." or "grid ..." line whenever what it shows
// changes. It quits when asked to (the window's close).

#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/iAppsImport.h"
#include "frameworks/albumport/iAppsModelController.h"
#include "frameworks/albumport/iAppsViews.h"
#include "plugins/photopane/XIconBrowser.h"

#include "platform/display/Display.h"
#include "platform/fs/BundlePaths.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
// Runs two modal windows under a hook that the modal loop calls as it turns, and turns their state
// into text lines an outside driver can read and act on. The hook looks up what is on screen, the
// report functions work out press points in screen coordinates, and a cache by key lets only
// changed lines through. One quit flag, set by a high-level event or by the grid window's close,
// ends the current loop and skips whatever has not started. The home folder and its environment
// variables have to be in place before the platform and the panel are started, and the hook must
// be cleared before the grid it reports on is destroyed.
constexpr int kScreenWidth = 640, kScreenHeight = 480;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Standard output may be held back in a buffer when it is not a terminal, and the driver waits
    // for these lines before it acts, so each is pushed out at once.
    std::fflush(stdout);
}

// Lines said once per change of their key.
void sayChanged(const std::string& key, const std::string& line) {
    // Kept for the whole run. A key not seen before starts as the empty string, so an empty line
    // for it prints nothing; for a key already said, an empty line prints a blank and makes its
    // next real line count as new.
    static std::map<std::string, std::string> said;
    if (said[key] == line) return;
    said[key] = line;
    say(line);
}

std::string globalAt(ControlRef c, int x, int y) {
    // A control's coordinates start at the window's content corner, so only that corner is added,
    // not the control's own position.
    const Rect& content = c->window()->contentBounds();
    return std::to_string(content.left + x) + " " + std::to_string(content.top + y);
}

std::string stemOf(const CFURLRef& url) {
    return url ? fs::path(url->path()).stem().string() : "none";
}

// ---- the panel run ----

iAppsWindowController* runningController() {
    // Goes from the modal window to its wrapper and on to the wrapper's owner. The result is null
    // while no such window is modal or when its owner is another kind of controller, so callers
    // must test it.
    XWindow* window = XWindow::XWindowForMacWindow(plat::windowServer().modalWindow());
    return window ? dynamic_cast<iAppsWindowController*>(window->GetOwner()) : nullptr;
}

void reportPanel(iAppsWindowController* controller) {
    iAppsOutlineView* outline = controller->GetFolderView();
    auto* table = dynamic_cast<iAppsFileTableView*>(controller->GetFileView());
    // The hook can run at a moment when a view is not there; nothing is said then and the next
    // call tries again.
    if (!outline || !table) return;
    ControlRef o = outline->MacControl();
    const Rect rows = plat::dataBrowserRowsRect(o);
    uint16_t h = 0;
    plat::getDataBrowserTableViewRowHeight(o, &h);
    DataBrowserItemID id = 0;
    std::string folders;
    // The number of rows is not known and changes as folders open and close, so the walk goes on
    // until a row has no item.
    for (uint32_t row = 0; plat::getDataBrowserTableViewItemID(o, row, &id) == noErr; ++row) {
        iAppsFolderView::Folder* folder = iAppsFolderView::ItemToFolder(XDataBrowser::ItemIDToItem(id));
        CFStringRef name = folder ? folder->GetFolderName() : nullptr;
        const std::string text = name ? name->utf8() : "?";
        // The middle of the row: with rows 20 high, row 2 is pressed at 50 below the top of the
        // rows. The same height h also serves the file table below, so both lists have to use
        // equal rows.
        const int y = rows.top + int(row) * h + h / 2;
        // Two points on the same row: 60 in for the name, which selects, and 8 in for the
        // triangle, which opens the folder.
        sayChanged("folder-" + text, "at folder-" + text + " " + globalAt(o, rows.left + 60, y));
        sayChanged("triangle-" + text, "at triangle-" + text + " " + globalAt(o, rows.left + 8, y));
        folders += text + ",";
    }
    ControlRef t = table->MacControl();
    const Rect fileRows = plat::dataBrowserRowsRect(t);
    std::string files;
    for (uint32_t row = 0; plat::getDataBrowserTableViewItemID(t, row, &id) == noErr; ++row) {
        iAppsFileTableView::FileItem* file = iAppsFileTableView::ItemToFile(XDataBrowser::ItemIDToItem(id));
        const std::string stem = stemOf(file ? file->GetFileURL() : nullptr);
        sayChanged("file-" + stem,
                   "at file-" + stem + " " + globalAt(t, fileRows.left + 40, fileRows.top + int(row) * h + h / 2));
        files += stem + ",";
    }
    sayChanged("name-header", "at name-header " + globalAt(t, fileRows.left + 40, fileRows.top - 8));
    ControlRef ok = controller->GetOKButton()->MacControl();
    ControlRef cancel = controller->GetCancelButon()->MacControl();
    sayChanged("ok", "at ok " + globalAt(ok, (ok->bounds().left + ok->bounds().right) / 2,
                                         (ok->bounds().top + ok->bounds().bottom) / 2));
    sayChanged("cancel", "at cancel " + globalAt(cancel, (cancel->bounds().left + cancel->bounds().right) / 2,
                                                 (cancel->bounds().top + cancel->bounds().bottom) / 2));
    iAppsFolderView::Folder* shown =
        iAppsFolderView::ItemToFolder(XDataBrowser::ItemIDToItem(outline->GetSelectedItem()));
    CFStringRef shownName = shown ? shown->GetFolderName() : nullptr;
    // The folder and file lists are part of the line, so opening a folder or changing the sort
    // order gives a new line even when the selection stays the same. The flags print as 0 or 1.
    sayChanged("panel", "panel folder=" + (shownName ? shownName->utf8() : std::string("none")) +
                            " file=" + stemOf(table->GetSelectedFileURL()) +
                            " ok=" + std::to_string(ok->isEnabled()) +
                            " sort=" + std::to_string(table->GetSortProperty() != 0) +
                            " order=" + std::to_string(table->GetSortOrder()) + " folders=" + folders +
                            " files=" + files);
}

void writeSong(const fs::path& path) {
    // Song folders become the playlists, so the parents are created here: the path
    // Music/Calm/Night/Moon.ogg is what puts Night inside Calm.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// ---- the grid ----

class Cells : public XIconBrowser::XDataSource,
              public XIconBrowser::XRenderer,
              public XIconBrowser::XDelegate {
  public:
    bool IsIconEnabled(int) override { return true; }
    void IconSelectionDidChange() override {}
    int GetIconCount() override { return 100; }
    const void* GetIconAtIndex(int index) override { return reinterpret_cast<const void*>(intptr_t(index)); }
    void DrawIcon(plat::DrawContext& cg, const plat::CGRect& cell, XIconBrowser::IconState state,
                  const void* item) override {
        const int i = int(reinterpret_cast<intptr_t>(item));
        // A colour wheel by index; the selected cell gets a dark border.
        const double hue = (i % 10) / 10.0, light = 0.45 + 0.05 * (i / 10 % 5);
        auto channel = [&](double shift) {
            double t = std::fmod(hue + shift, 1.0);
            return light + 0.4 * std::cos(6.2831853 * t);
        };
        // The whole cell is filled dark first, and the coloured square, inset by 5 on each side,
        // then covers all but the border. The order of the two fills matters.
        if (state == XIconBrowser::kIconSelected) {
            cg.setFillColor(0.1, 0.1, 0.3, 1);
            cg.fillRect(cell);
        }
        cg.setFillColor(channel(0), channel(0.33), channel(0.66), 1);
        cg.fillRect({{cell.origin.x + 5, cell.origin.y + 5}, {cell.size.width - 10, cell.size.height - 10}});
    }
};

class GridOwner : public XController {
  public:
    // Only records the wish to close; the modal loop's hook sees the flag on its next call and
    // ends the loop from there.
    void TryToClose() override { quit = true; }
    bool quit = false;
};

void reportGrid(XIconBrowser& grid) {
    ControlRef c = grid.MacControl();
    const plat::CGRect items = grid.GetItemsRect();
    // The 6 here must match the items per row set in main. Cell 14 is column 2 of row 2. The
    // document's origin is part of the height, so scrolling moves the points and they are said
    // again.
    for (int i : {0, 1, 2, 9, 14})
        sayChanged("cell-" + std::to_string(i),
                   "at cell-" + std::to_string(i) + " " +
                       globalAt(c, int(items.origin.x + (i % 6 + 0.5) * grid.GetCellWidth()),
                                int(items.origin.y + (i / 6 + 0.5) * grid.GetCellHeight() +
                                    grid.GetDocumentRect().origin.y)));
    sayChanged("grid", "grid current " + std::to_string(grid.GetCurrentIndex()) + " top " +
                           std::to_string(int(-grid.GetDocumentRect().origin.y)));
}

void endDisplay() {
    // The window server is taken off the screen first, so that it does not present to a display
    // that has been removed.
    plat::presentWindowServer(plat::windowServer(), nullptr, kScreenWidth, kScreenHeight);
    plat::installDisplay(nullptr);
}

} // namespace

int main() {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/daubery-panel-e2e-XXXXXX";
    if (!::mkdtemp(pattern)) return 5;
    const fs::path home = pattern;
    writeSong(home / "Music/Fun/Jump.ogg");
    writeSong(home / "Music/Fun/Hop.ogg");
    writeSong(home / "Music/Calm/Night/Moon.ogg");
    writeSong(home / "Music/Calm/Night/Star.ogg");
    fs::create_directories(home / "Pictures");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);

    plat::installDisplay(plat::makeSDLDisplay());
    plat::Display* screen = plat::display();
    if (!screen || !screen->open(kScreenWidth, kScreenHeight, "Daubery panel e2e")) return 2;
    plat::presentWindowServer(plat::windowServer(), screen, kScreenWidth, kScreenHeight);
    if (!plat::registerDataBrowserClass() || !plat::registerStandardControlClasses()) return 3;

    const fs::path plugIns = DAUBERY_TEST_PLUGINS;
    if (iAppsImportLoadImportPanelsFromURL(plat::FileURL::fromPath(plugIns.string(), true)) != noErr) return 4;
    iAppsImportPanelRef panel = iAppsImportPanelNew(plat::makeString("TestTableImportPanel"));
    if (!panel) return 4;

    int runs = 0;
    bool quit = false;
    // The hook is also called when no event came, which keeps the report up to date between
    // presses. A high-level event is the request to quit: the panel is cancelled like a press on
    // its Cancel button, and the flag stops the loop below from starting another run.
    plat::setModalLoopHook([&](const plat::EventRecord& record, bool got) {
        iAppsWindowController* controller = runningController();
        if (got && record.what == plat::kHighLevelEvent) {
            quit = true;
            if (controller) controller->DoCommand(kiAppsCommandCancel);
            return;
        }
        if (controller) reportPanel(controller);
    });
    say("ready");
    // The same panel object is run both times, so the second run also shows what the first one
    // left in it.
    for (runs = 1; runs <= 2 && !quit; ++runs) {
        say("start run " + std::to_string(runs));
        const int result = iAppsImportPanelRunModal(panel);
        CFURLArrayRef urls = iAppsImportPanelCopyURLs(panel);
        // A run that ends without a choice may give no array or an empty one, and both print as
        // "none".
        say("run " + std::to_string(runs) + " result " + std::to_string(result) + " url " +
            stemOf(urls && !urls->empty() ? urls->front() : nullptr));
        // The next run reports its places afresh.
        sayChanged("panel", "");
    }
    iAppsImportPanelDispose(panel);

    std::unique_ptr<plat::InterfaceFile> nib;
    if (plat::InterfaceFile::open(DAUBERY_PANEL_E2E_NIB, nib) != noErr) return 6;
    GridOwner owner;
    {
        // This block ends before the display is closed, so the window and grid are gone by then.
        // The owner is declared outside it because the window holds a pointer to it.
        XWindow window(&owner, nib.get(), "Grid");
        XIconBrowser grid(&window, plat::osType("GRID"), 1);
        Cells cells;
        grid.SetItemsPerRow(6);
        // Set before the reload, which then selects the first item by itself, so the grid starts
        // with a current cell.
        grid.SetAllowsEmptySelection(false);
        grid.AttachDataSource(&cells);
        grid.AttachRenderer(&cells);
        grid.AttachDelegate(&cells);
        grid.ReloadIcons();
        WindowRef w = window.MacWindow();
        window.Show(true);
        // Replaces the panel's hook. It ends the loop on a quit request or after the owner was
        // asked to close, and still reports the grid's last state in that same call.
        plat::setModalLoopHook([&](const plat::EventRecord& record, bool got) {
            if ((got && record.what == plat::kHighLevelEvent) || owner.quit) {
                quit = true;
                plat::quitAppModalLoopForWindow(w);
            }
            reportGrid(grid);
        });
        say("start grid");
        // If the quit came during a panel run, no further event would end this loop, so it is not
        // entered.
        if (!quit) plat::runAppModalLoopForWindow(w);
        // The hook refers to the grid and the window, which are destroyed at the end of this
        // block.
        plat::setModalLoopHook(nullptr);
    }
    say("quit");
    endDisplay();
    fs::remove_all(home);
    // Ends the process without destroying main's remaining locals, so whatever must be undone has
    // to be done before this.
    std::exit(0);
}
