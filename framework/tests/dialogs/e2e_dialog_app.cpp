// A small framework program for the end-to-end test of dialogs: the "About
// you" dialog of the bundle's resource file runs modally, its list filled
// from the dialog's string list. It prints where its fields are ("at NAME X
// Y", global), the notices it sees ("notice CODE ID DATA"), and on OK the
// values it reads back ("values name=… words=… colour=…"); it quits when
// its window is closed.

#include "archive/resArchive.h"
#include "framework/controls/wkxControl.h"
#include "framework/controls/wkxEditor.h"
#include "framework/controls/wkxTextList.h"
#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxStartup.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"

#include "platform/display/Display.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"

#include <clocale>
#include <cstdio>
#include <string>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int16_t kAboutYou = 200;
constexpr uint16_t kName = 2, kWords = 4, kColours = 6, kOK = 1000, kCancel = 1001;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ArchiveResources final : public plat::ResourceSource {
  public:
    explicit ArchiveResources(resArchive archive) : archive_(archive) {}
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        resObject h = resFind(type, uint16_t(id), archive_);
        if (!resIsValid(h)) return std::nullopt;
        std::vector<uint8_t> bytes(resGetSize(h));
        uint32_t count = uint32_t(bytes.size());
        if (resReadPartial(h, bytes.data(), &count, 0) != 0 || count != bytes.size())
            return std::nullopt;
        return bytes;
    }

  private:
    resArchive archive_;
};

std::string textOf(wkxDialog& d, uint16_t id) {
    wkxControl* c = d.findControl(id);
    return c ? c->getText().cString() : "";
}

// A global point inside a control, `dy` below its top.
void sayAt(wkxDialog& d, const char* name, uint16_t id, int dy) {
    const dcRect b = d.findControl(id)->getBounds();
    const dcPoint g = d.localToGlobal({int16_t(b.left + 12), int16_t(b.top + dy)});
    say(std::string("at ") + name + " " + std::to_string(g.x) + " " + std::to_string(g.y));
}

class DialogApplication final : public wkxApplication {
  public:
    DialogApplication() : wkxApplication("Daubery dialog e2e", 0) {}
    ~DialogApplication() override {
        if (archive_) resCloseArchive(archive_, false, true);
    }
    wkxEventWindow* eventWindow() override { return dialog_; }
    wkxEventWindow* mainWindow() override { return dialog_; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override {
        plat::Display* screen = plat::display();
        if (!screen || screen->isHeadless() ||
            !screen->open(kScreenWidth, kScreenHeight, "Daubery dialog e2e"))
            return 2;
        memInit();
        fileSpec path(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX);
        archive_ = resOpenArchive(&path, true);
        if (!archive_) return 3;
        resources_ = std::make_unique<ArchiveResources>(archive_);
        plat::setResourceSource(resources_.get());
        plat::presentWindowServer(plat::windowServer(), screen, kScreenWidth, kScreenHeight);
        return 0;
    }
    // The modal loop runs once the program's loop has started.
    void idle() override {
        if (started_) return;
        started_ = true;
        runDialog();
    }
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent& event) override {
        std::string text;
        if (event.eventClass() == plat::kClassTextInput && event.get(plat::kParamText, &text) == 0)
            say("text " + text);
        return wkxApplication::handleCarbonEvent(event);
    }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        if (e.what == plat::kKeyDown)
            say("key " + std::to_string((e.message >> 8) & 0xFF) + " " +
                std::to_string(e.message & 0xFF));
        return 0;
    }
    int16_t quitApplication(const plat::AppleEvent& e, plat::AppleEvent* r, long ref) override {
        say("quit");
        return wkxApplication::quitApplication(e, r, ref);
    }

  private:
    void runDialog() {
        dialog_ = new wkxModalDialog(nullptr, kAboutYou);
        auto* colours = static_cast<wkxTextList*>(dialog_->findControl(kColours));
        if (auto bytes = plat::getResource(plat::kStringListResourceType, kAboutYou))
            if (auto strings = plat::parseStringListResource(*bytes))
                for (const std::string& s : *strings)
                    colours->insertRow(-1, s.c_str());
        dialog_->showAndSelect();
        const int h = colours->record().cellHeight();
        sayAt(*dialog_, "name", kName, 10);
        sayAt(*dialog_, "words", kWords, 10);
        sayAt(*dialog_, "green", kColours, 3 * h + h / 2);
        say("ready");
        wkxControlNotice n;
        for (;;) {
            if (wkxLoopState() == kwkxLoopQuitting) break;
            n.code = -1;
            if (dialog_->nextNotice(n) != 0) {
                say("cancelled");
                break;
            }
            if (n.code < 0) continue;
            say("notice " + std::to_string(n.code) + " " + std::to_string(n.id) + " " +
                std::to_string(n.data));
            if (n.code == kwkxNoticeButtonPressed && n.id == kCancel) {
                say("cancelled");
                break;
            }
            if (n.code == kwkxNoticeButtonPressed && n.id == kOK) {
                const auto* list = static_cast<wkxTextList1*>(dialog_->findControl(kColours));
                say("values name=" + textOf(*dialog_, kName) + " words=" +
                    textOf(*dialog_, kWords) + " colour=" +
                    list->getRowText(int16_t(list->getValue())).cString());
                break;
            }
        }
    }

    resArchive archive_ = nullptr;
    std::unique_ptr<ArchiveResources> resources_;
    wkxModalDialog* dialog_ = nullptr;
    bool started_ = false;
};

} // namespace

int main(int argc, char** argv) {
    // The X input method gives UTF-8 text only under a UTF-8 locale.
    std::setlocale(LC_CTYPE, "");
    plat::installDisplay(plat::makeSDLDisplay());
    int status;
    {
        DialogApplication app;
        status = wkxMain(argc, argv);
    }
    plat::setResourceSource(nullptr);
    plat::presentWindowServer(plat::windowServer(), nullptr, kScreenWidth, kScreenHeight);
    plat::installDisplay(nullptr);
    return status;
}
