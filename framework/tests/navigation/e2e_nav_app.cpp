// A small framework program for the end-to-end test of the open and save
// dialogs: the program's own dialogs are installed, an open dialog starts in
// the folder named by DAUBERY_NAV_E2E_FOLDER, then a save dialog. It prints
// where the rows of each listing are ("at row-NAME X Y", "at folder-NAME X
// Y", global) and then "listed FOLDER", each entry chosen ("selected NAME"),
// what is typed ("typed …"), and the replies ("open chose PATH", "save chose
// PATH", relative to the folder, or "… cancelled"); it quits when its window
// is closed.

#include "framework/controls/wkxTextList.h"
#include "framework/navigation/wkxCustomFile.h"
#include "framework/navigation/wkxNavDialogs.h"
#include "framework/navigation/wkxNavWindow.h"
#include "framework/tests/e2e/E2EApplication.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using e2e::say;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

std::string folder() {
    const char* f = std::getenv("DAUBERY_NAV_E2E_FOLDER");
    return f ? std::filesystem::canonical(f).string() : std::string();
}

// A path below the test's folder, relative to it.
std::string relative(const std::string& path) {
    const std::string base = folder();
    if (path == base) return ".";
    if (path.rfind(base + "/", 0) == 0) return path.substr(base.size() + 1);
    return path;
}

// The place of each visible row of a list of the dialog.
void sayRows(wkxNavWindow& w, uint16_t listId, const char* prefix) {
    auto* list = static_cast<wkxTextList*>(w.findControl(listId));
    const int h = int(list->getCellSize() >> 16);
    const dcRect b = list->getBounds();
    const int first = list->getFirstVisibleRow();
    const int visible = h > 0 ? (b.bottom - b.top) / h : 0;
    for (int row = first; row < first + visible && row <= list->getMaximum(); ++row) {
        const dcPoint g =
            w.localToGlobal({int16_t(b.left + 8), int16_t(b.top + (row - first) * h + h / 2)});
        std::string name = list->getRowText(int16_t(row)).cString();
        if (!name.empty() && name.back() == '/' && name != "/") name.pop_back();
        say(std::string("at ") + prefix + name + " " + std::to_string(g.x) + " " +
            std::to_string(g.y));
    }
}

bool getNotice(wkxGetFileNotice& n, void*) {
    if (n.code == kwkxGetFileSelect && n.file.isValid())
        say("selected " + std::filesystem::path(n.file.path()).filename().string());
    return n.code != kwkxGetFilePreview;
}

bool putNotice(wkxPutFileNotice&, void*) {
    return true;
}

class NavApplication final : public e2e::Application {
  public:
    NavApplication()
        : Application({.title = "Daubery nav e2e",
                       .width = kScreenWidth,
                       .height = kScreenHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent& event) override {
        if (auto text = e2e::typedText(event)) say("typed " + *text);
        return wkxApplication::handleCarbonEvent(event);
    }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        const char c = char(e.message & 0xFF);
        if (e.what == plat::kKeyDown && c > ' ' && c < 0x7F) say(std::string("typed ") + c);
        return 0;
    }

  protected:
    int16_t prepare(plat::Display&) override {
        if (folder().empty()) return 4;
        wkxNavDialogHooks hooks;
        hooks.listed = [](wkxNavWindow& w) {
            sayRows(w, kwkxNavFileList, "row-");
            sayRows(w, kwkxNavFolderList, "folder-");
            say("listed " +
                relative(w.pathOfRow(int16_t(w.findControl(kwkxNavFolderList)->getMaximum()))));
        };
        wkxInstallNavDialogs(std::move(hooks));
        return 0;
    }
    // The dialogs run once the program's loop has started.
    void runOnce() override {
        say("ready");
        runDialogs();
    }

  private:
    void runDialogs() {
        const fileSpec start(folder().c_str(), fileEncodingPOSIX);
        {
            wkxCustomGetFile open(nullptr, 0, &start, &getNotice, nullptr);
            say(open.chosenFile().isValid() ? "open chose " + relative(open.chosenFile().path())
                                            : "open cancelled");
        }
        {
            wkxCustomPutFile save(plat::makeString("picture.png"), 0, &start, &putNotice, nullptr);
            say(save.destination().isValid() ? "save chose " + relative(save.destination().path())
                                             : "save cancelled");
        }
        say("done");
    }
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<NavApplication>(
        argc, argv, {.userLocale = true, .afterApp = [] { plat::setNavService(nullptr); }});
}
