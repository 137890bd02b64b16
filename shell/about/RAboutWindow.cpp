/*
 * Builds the about box from an interface description, fills its controls from the bundle,
 * resources and notice texts, and runs it as a modal window. ShowAboutWindow makes the object on
 * the stack, calls Build and, if that succeeds, Run, which blocks until the modal loop ends.
 * Meanwhile HandleEvent receives the window's events: the switch command leads to ShowPane, and
 * the closing events only quit the loop. Hiding is left to Run and disposal to the destructor.
 * Controls are looked up by number through Control, which may give null.
 */
#include "shell/about/RAboutWindow.h"
#include "shell/RStartupNotices.h"
#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/alerts/RAlertSeams.h"
#include "shell/window/RDisplayWindow.h"
#include "shell/controls/ToolboxObjectManager.h"

#include "framework/cursors/dcCursor.h"
#include "frameworks/widgetry/PictureControl.h"
#include "frameworks/widgetry/ScrollTextBox.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/FileRef.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"

#include <cstring>

namespace Pictorion {

namespace {

using namespace plat;

// A virtual key code, to be compared with kParamKeyCode and not with the character.
constexpr uint8_t kKeyEscape = 53;
constexpr uint32_t kTextTag = osType("text");
constexpr uint32_t kStyleTag = osType("font");
constexpr uint32_t kJustTag = osType("just");
constexpr uint32_t kVisibleTag = osType("visb");
constexpr uint32_t kCaretTag = osType("dcrt");
constexpr uint32_t kTextType = osType("TEXT");
constexpr uint32_t kStyleType = osType("styl");
// One stored run: a 4-byte start, seven 2-byte words and two single bytes, 4 + 14 + 2 = 20.
constexpr size_t kStyleRunBytes = 20;

// Null for a null control, for one without a linked object and for an object of another class, so
// callers need only one test.
template <class T> T* objectOf(HIControlRef c) {
    if (!c) return nullptr;
    Widgetry::CustomControl* object = nullptr;
    Widgetry::GetObjectLink(*c, &object);
    return dynamic_cast<T*>(object);
}

ControlFontStyle titleStyle() {
    ControlFontStyle s;
    s.flags = ControlFontStyle::kFont | ControlFontStyle::kFace | ControlFontStyle::kSize |
              ControlFontStyle::kJustification;
    s.face = kFontBold;
    s.size = 14;
    s.justification = 1;
    return s;
}

ControlFontStyle smallStyle() {
    ControlFontStyle s;
    s.flags = ControlFontStyle::kFont | ControlFontStyle::kSize | ControlFontStyle::kJustification;
    s.size = 10;
    s.justification = 1;
    return s;
}

// The style on a static text, over the colours its description gave.
void applyStyle(HIControlRef c, const ControlFontStyle& style) {
    auto* text = objectOf<Widgetry::StaticText>(c);
    if (!text) return;
    // Starting from the control's own style and adding flags keeps the colours and their flags.
    // Font, face, size and justification are copied without a look at the style's flags, so a
    // style must hold usable values in all four.
    ControlFontStyle merged = c->fontStyle();
    merged.flags |= style.flags;
    merged.font = style.font;
    merged.face = style.face;
    merged.size = style.size;
    merged.justification = style.justification;
    setControlFontStyle(c, merged);
    text->SetTextFont(merged.font);
    text->SetTextFontSize(merged.size);
    text->SetTextFontStyle(merged.face);
    auto rgb = [](RGB c) {
        // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 128
        // becomes 32896.
        return Widgetry::RGBColor{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)};
    };
    if (merged.flags & ControlFontStyle::kForeColor) text->SetTextFontColor(rgb(merged.foreColor));
    if (merged.flags & ControlFontStyle::kBackColor) text->SetBackgroundColor(rgb(merged.backColor));
}

// A style resource as stored (big-endian) in the text box's order.
std::vector<uint8_t> hostStyleRuns(const std::vector<uint8_t>& stored) {
    if (stored.size() < 2) return {};
    const size_t count = size_t(stored[0]) << 8 | stored[1];
    // The count comes from the resource, so it is checked against the real size before any run is
    // read: 2 runs need 2 + 2 * 20 = 42 bytes. Shorter data gives an empty result, and bytes after
    // the last run are dropped.
    if (count == 0 || stored.size() < 2 + count * kStyleRunBytes) return {};
    std::vector<uint8_t> out(2 + count * kStyleRunBytes);
    auto put16 = [&](size_t at, size_t from) {
        // The value is put together from its high and low bytes and then stored in the machine's
        // own order. memcpy is used because the position need not be aligned for the type.
        const uint16_t v = uint16_t(stored[from] << 8 | stored[from + 1]);
        std::memcpy(&out[at], &v, 2);
    };
    put16(0, 0);
    for (size_t i = 0; i < count; ++i) {
        // Runs follow the 2-byte count, so they begin at 2, 22, 42 and so on.
        const size_t r = 2 + i * kStyleRunBytes;
        const uint32_t start = uint32_t(stored[r]) << 24 | uint32_t(stored[r + 1]) << 16 |
                               uint32_t(stored[r + 2]) << 8 | stored[r + 3];
        std::memcpy(&out[r], &start, 4);
        for (size_t w : {4u, 6u, 8u, 12u, 14u, 16u, 18u})
            put16(r + w, r + w);
        // Single bytes have no byte order and are copied as they are.
        out[r + 10] = stored[r + 10];
        out[r + 11] = stored[r + 11];
    }
    return out;
}

void setWord(HIControlRef c, uint32_t tag, uint32_t value) {
    setCustomControlData(c, 0, tag, &value, int32_t(sizeof value));
}

// A text box given its text and style resources, left-justified, hidden.
void fillTextBox(HIControlRef box, int16_t id) {
    if (!box) return;
    setCustomControlVisible(box, false);
    // The text goes in before the style runs, whose starts are positions in that text. A missing
    // or empty resource skips only its own step.
    if (auto text = getResource(kTextType, id); text && !text->empty())
        setCustomControlData(box, 0, kTextTag, text->data(), int32_t(text->size()));
    if (auto style = getResource(kStyleType, id)) {
        std::vector<uint8_t> runs = hostStyleRuns(*style);
        if (!runs.empty()) setCustomControlData(box, 0, kStyleTag, runs.data(), int32_t(runs.size()));
    }
    setWord(box, kJustTag, 1);
    setWord(box, kVisibleTag, 1);
    setWord(box, kCaretTag, 0);
    // Comes last, so that the filled box is left inactive with an empty frame until ShowPane
    // brings up its pane.
    ShowScrollText(box, true);
}

std::string bundleString(const char* key) {
    ValueRef v = Bundle::main()->infoValue(key);
    std::optional<std::string> s = v ? v->asUTF8() : std::nullopt;
    return s.value_or("");
}

// "Version %@" filled with the short version and the build; empty when the
// bundle or the table lacks one of them.
std::string versionLine() {
    const std::string shortVersion = bundleString("CFBundleShortVersionString");
    const std::string build = bundleString("CFBundleVersion");
    // A control character stands for "not found", which tells a missing entry from any ordinary
    // text, even an empty one.
    constexpr const char* kMissing = "\x1F";
    const std::string format = Bundle::main()->localizedString("Version %@", kMissing);
    if (shortVersion.empty() || build.empty() || format == kMissing) return {};
    std::string line = format;
    size_t at = line.find("%@");
    line.replace(at, 2, shortVersion);
    // The search goes on after the inserted version, so its own characters are never taken for a
    // placeholder. "Version %@ (%@)" with 3.1 and 45 becomes "Version 3.1 (45)"; a text with one
    // placeholder shows only the short version.
    at = line.find("%@", at + shortVersion.size());
    if (at != std::string::npos) line.replace(at, 2, build);
    return line;
}

std::string fileURLOf(const std::filesystem::path& path) {
    FileURLRef url = FileURL::fromPath(path.string());
    return url ? url->string() : std::string();
}

} // namespace

void ShowScrollText(HIControlRef control, bool hide) {
    // A null control or one that is no scrolling text box is ignored, which lets ShowPane pass its
    // lookups on untested.
    auto* box = objectOf<Widgetry::ScrollTextBox>(control);
    if (!box) return;
    // The shown frame lies one unit inside the bounds on each side, so a control 100 wide gets a
    // text 98 wide.
    if (Widgetry::TextObject* text = box->GetTextObject())
        text->frame = hide ? Rect{} : Rect{control->bounds().left + 1, control->bounds().top + 1,
                                           control->bounds().right - 1, control->bounds().bottom - 1};
    setCustomControlVisible(control, !hide);
    box->SetTXNObjectActivated(!hide);
}

RAboutWindow::~RAboutWindow() {
    // The handler holds a pointer to this object, so it is removed before the window is taken
    // down. The window is disposed of only if the window server still knows it, and its controls
    // go first.
    if (handler_) EventTarget::remove(handler_);
    if (window_ && windowServer().isWindow(window_)) {
        disposeCustomControls(window_);
        windowServer().disposeWindow(window_);
    }
}

HIControlRef RAboutWindow::Control(int32_t number) const {
    return window_ ? findControlByID(window_, {osType("brim"), number}) : nullptr;
}

OSStatus RAboutWindow::Build() {
    TheToolboxObjectManager();
    std::unique_ptr<InterfaceFile> file;
    if (OSStatus err = InterfaceFile::openNamed("Pictorion", file)) return err;
    const WindowDescription* description = file->window("AboutWindow");
    if (!description) return kInterfaceWindowNotFound;
    if (OSStatus err = createWindowFromDescription(*description, &window_)) return err;
    // The lambda captures this, so the object must stay where it is while the handler is
    // installed; copying is deleted for the class.
    handler_ = window_->target().install(
        {{kClassWindow, kWindowKindClose},
         {kClassCommand, kCommandKindProcess},
         {kClassMouse, kMouseKindMoved},
         {kClassKeyboard, kKeyKindRawDown}},
        [this](EventHandlerCall&, CarbonEvent& e) { return HandleEvent(e); });

    // The program's name, when the bundle gives one.
    const std::string name = bundleString("CFBundleDisplayName");
    for (int32_t n : {kAboutName, kAboutFooterName}) {
        HIControlRef c = Control(n);
        // Without a name the title from the interface description stays, but the style is applied
        // all the same.
        if (!name.empty()) setControlTitle(c, name);
        applyStyle(c, titleStyle());
    }
    fillTextBox(Control(kAboutThanksText), kThanksTextID);
    fillTextBox(Control(kAboutLicenceText), kLicenceTextID);
    for (int32_t n : {kAboutSmallText, kAboutSmallNote})
        applyStyle(Control(n), smallStyle());
    if (const std::string version = versionLine(); !version.empty()) {
        for (int32_t n : {kAboutVersion, kAboutFooterVersion}) {
            setControlTitle(Control(n), version);
            applyStyle(Control(n), smallStyle());
        }
    }
    // The links to the makers' site.
    const std::string caption = NoticeText("WebLinks.HomePageName");
    std::string address = NoticeText("WebLinks.HomePageURL");
    for (int32_t n : {kAboutSiteLink, kAboutLink}) {
        HIControlRef c = Control(n);
        if (!c) continue;
        setControlTitle(c, caption);
        // The data handed over is the std::string object itself, so the size is that of the object
        // and not the length of the text. The picture URL below is passed in the same way.
        setCustomControlData(c, 0, Widgetry::kLinkDataTag, &address, int32_t(sizeof address));
    }
    // The logos.
    const std::filesystem::path resources = Bundle::main()->resourcesPath();
    const std::pair<int32_t, const char*> logos[] = {{kAboutLogo, "Logo.tiff"},
                                                     {kAboutBanner, "About_logo.tiff"}};
    for (const auto& [n, file] : logos) {
        std::string url = fileURLOf(resources / file);
        if (HIControlRef c = Control(n); c && !url.empty())
            setCustomControlData(c, 0, Widgetry::kPictureURLTag, &url, int32_t(sizeof url));
    }
    // The switch starts at 1 to agree with the panes: the thanks and licence panes are hidden just
    // below, and the general one is left as described.
    setCustomControlValue(Control(kAboutSwitch), 1);
    for (int32_t n : {kAboutThanksPane, kAboutLicencePane})
        if (HIControlRef pane = Control(n)) setCustomControlVisible(pane, false);
    return 0;
}

void RAboutWindow::Run() {
    if (!window_ || !Control(kAboutLicencePane)) return;
    RAlertSeams& seams = AlertSeams();
    // Menus are limited first and released last, with the application told in between, so the two
    // states nest. tellApplication may be unset and is tested before both calls.
    seams.setModalMenus(true);
    if (seams.tellApplication) seams.tellApplication(kMsgModalBegins, 1);
    windowServer().setLevel(window_, kModalLevel);
    windowServer().show(window_);
    runAppModalLoopForWindow(window_);
    // The window may have gone while the loop ran, so it is looked up again before it is hidden.
    if (windowServer().isWindow(window_)) windowServer().hide(window_);
    if (seams.tellApplication) seams.tellApplication(kMsgModalEnds, 0);
    seams.setModalMenus(false);
}

void RAboutWindow::ShowPane(int32_t pane) {
    HIControlRef general = Control(kAboutGeneralPane), thanks = Control(kAboutThanksPane),
                 licence = Control(kAboutLicencePane);
    HIControlRef thanksText = Control(kAboutThanksText), licenceText = Control(kAboutLicenceText);
    // Panes the description lacks are passed over.
    auto show = [](HIControlRef c, bool on) {
        if (c) setCustomControlVisible(c, on);
    };
    // The other panes are hidden before the chosen one is shown. A scrolling pane takes two calls,
    // one for the pane and one for its text box, whose frame and active state are set by
    // ShowScrollText. For pane 2, general and licence go, the licence text is emptied and
    // deactivated, then the thanks pane and its text appear. Any other number changes nothing.
    switch (pane) {
    case 1:
        show(thanks, false);
        ShowScrollText(thanksText, true);
        show(licence, false);
        ShowScrollText(licenceText, true);
        show(general, true);
        break;
    case 2:
        show(general, false);
        show(licence, false);
        ShowScrollText(licenceText, true);
        show(thanks, true);
        ShowScrollText(thanksText, false);
        break;
    case 3:
        show(general, false);
        show(thanks, false);
        ShowScrollText(thanksText, true);
        show(licence, true);
        ShowScrollText(licenceText, false);
        break;
    default:
        return;
    }
    if (HIControlRef s = Control(kAboutSwitch)) drawCustomControl(s);
}

OSStatus RAboutWindow::HandleEvent(CarbonEvent& e) {
    if (e.is(kClassCommand, kCommandKindProcess)) {
        HICommand command;
        e.get(kParamDirectObject, &command);
        // Other commands are reported as not handled, so that they can go on to other handlers.
        if (command.commandID != kCommandSwitch) return kEventNotHandled;
        HIControlRef s = Control(kAboutSwitch);
        // Without a switch the value is 0, which ShowPane ignores.
        ShowPane(s ? s->value() : 0);
        return kNoErr;
    }
    if (e.is(kClassWindow, kWindowKindClose)) {
        // Only ends the loop; Run then hides the window, which stays valid until the destructor.
        quitAppModalLoopForWindow(window_);
        return kNoErr;
    }
    if (e.is(kClassMouse, kMouseKindMoved)) {
        Point where;
        e.get(kParamMouseLocation, &where);
        const Rect& content = window_->contentBounds();
        // From screen to window coordinates: a mouse at v 150, h 220 over content with top 100 and
        // left 200 gives v 50, h 20.
        const Point local{int16_t(where.v - content.top), int16_t(where.h - content.left)};
        int16_t part = 0;
        HIControlRef under = findControlUnderMouse(window_, local, &part);
        // The arrow is set again wherever no control sets a cursor, or the last control's cursor
        // would stay after the mouse has left it.
        if (!under || !handleCustomControlSetCursor(under, local, 0))
            dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 0);
        return kNoErr;
    }
    if (e.is(kClassKeyboard, kKeyKindRawDown)) {
        uint32_t code = 0, character = 0, modifiers = 0;
        e.get(kParamKeyCode, &code);
        e.get(kParamKeyCharCode, &character);
        e.get(kParamKeyModifiers, &modifiers);
        // Only these four modifiers count, so Caps Lock does not get in the way; that is why a
        // capital W is accepted too. Command-Shift-W does not close the box, since the held keys
        // must be Command alone.
        const uint32_t held = modifiers & (kCmdKey | kShiftKey | kOptionKey | kControlKey);
        const bool command = held == kCmdKey;
        if ((code == kKeyEscape && held == 0) ||
            (command && (character == '.' || character == 'w' || character == 'W'))) {
            quitAppModalLoopForWindow(window_);
            return kNoErr;
        }
        return kEventNotHandled;
    }
    return kEventNotHandled;
}

void ShowAboutWindow() {
    RAboutWindow about;
    // A failed Build shows nothing, and the destructor clears up whatever was made so far.
    if (about.Build() != 0) return;
    about.Run();
}

} // namespace Pictorion
