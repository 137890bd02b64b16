#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/RStartupNotices.h"
#include "shell/alerts/RAlertSeams.h"
#include "shell/window/RDisplayWindow.h"
#include "shell/alerts/VDriverAlert.h"
#include "shell/controls/PushButton.h"
#include "shell/controls/ToolboxObjectManager.h"
#include "shell/volumes/VDriverAlertWaitNotification.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "platform/core/Log.h"
#include "platform/core/String.h"
#include "platform/display/Display.h"
#include "platform/display/SystemNotice.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/System.h"

#include <memory>
#include <vector>

namespace Pictorion {

namespace {

constexpr RAlertKind kKinds[] = {
    {5, {"OK", "Cancel", nullptr}, {4, 1, 0}},
    {9, {"RETRY", "Cancel", nullptr}, {8, 1, 0}},
    {18, {"YES", "NO", nullptr}, {16, 2, 0}},
    {19, {"YES", "NO", "Cancel"}, {16, 2, 1}},
    {4095, {"SAVE", "Cancel", "Don't Save"}, {1, 2, 3}},
    {4096, {"SAVE", "Don't Save", nullptr}, {1, 2, 3}},
    {4097, {"Cancel", "ADD ITEM", nullptr}, {2, 16, 0}},
    {4098, {"REPLACE", "Cancel", nullptr}, {16, 2, 0}},
    {4099, {"DELETE", "Cancel", nullptr}, {1, 2, 3}},
    {4100, {"CHANGE", "QUIT", nullptr}, {16, 2, 0}},
    {4101, {"CONTINUE", nullptr, nullptr}, {16, 0, 0}},
    {4102, {"CONTINUE", "Cancel", nullptr}, {16, 1, 0}},
    {4103, {"CONTINUE", "QUIT", nullptr}, {16, 2, 0}},
    {4104, {"SAVE", "Cancel", "Don't Save"}, {16, 1, 2}},
    {4105, {"TRY AGAIN", "QUIT", nullptr}, {8, 2, 0}},
    {4106, {"REMOVE", "FIND", nullptr}, {1, 2, 3}},
    {4107, {"FIND", "Cancel", nullptr}, {16, 1, 0}},
    {4108, {"FIND", "REMOVE", "REMOVE ALL MISSING"}, {1, 2, 3}},
    {4109, {"QUIT", nullptr, nullptr}, {4, 0, 0}},
    {4110, {"Launch iPhoto", "Cancel iPhoto Import", nullptr}, {16, 1, 0}},
    {4111, {"Launch iTunes", "Cancel iTunes Import", nullptr}, {16, 1, 0}},
    {4112, {"QUIT", "Cancel", nullptr}, {16, 2, 0}},
    {4113, {"INSTALL", "Cancel", nullptr}, {4, 1, 0}},
    {4114, {"Update Now", "Update Later", nullptr}, {4, 1, 0}},
    {4116, {"TRY AGAIN", "QUIT", nullptr}, {8, 2, 0}},
    {4117, {"TRY AGAIN", "Cancel", nullptr}, {8, 1, 0}},
    {4118, {"SAVE AS", "Cancel", nullptr}, {4, 1, 0}},
    {4119, {"EXPORT AS", "Cancel", nullptr}, {4, 1, 0}},
    {4120, {"TRY AGAIN", "QUIT", nullptr}, {8, 2, 0}},
    {4121, {"SAVE AS", "Cancel", "Don't Save"}, {16, 1, 2}},
    {4122, {"Open GarageBand", "Cancel", nullptr}, {16, 1, 0}},
};
constexpr RAlertKind kOtherKind{0, {"OK", nullptr, nullptr}, {4, 0, 0}};

constexpr const char* kResourceNotFound = "General.RequestedResourceNotFound";
constexpr const char* kNameAlreadyUsed = "RDlgWarnings.NameAlreadyUsed";

std::string utf8Of(const tString& text) {
    return text.cfString() ? text.cfString()->utf8() : std::string();
}

// The application's handler hears that a modal state begins or ends.
void tellApplication(uint32_t message, int16_t value) {
    if (AlertSeams().tellApplication) AlertSeams().tellApplication(message, value);
}

// The program comes to the front; the framework's loop takes it as active.
void comeToFront(bool markActive) {
    plat::beep();
    if (plat::Display* d = plat::display()) d->raise();
    if (markActive && wkxLoopState() == kwkxLoopRunning && !wkxIsApplicationActive())
        wkxSetApplicationActive(true);
}

// The parameters of a kind and the caller's flags; the labels' texts.
RAlertParams paramsOf(const RAlertKind& k, int16_t movable, int16_t defaultButton) {
    RAlertParams p;
    p.movable = movable != 0;
    auto label = [](const char* keyword) {
        return keyword ? RAlertLabel::Of(NoticeText(keyword)) : RAlertLabel::None();
    };
    p.defaultText = label(k.labels[0]);
    p.cancelText = label(k.labels[1]);
    p.otherText = label(k.labels[2]);
    // A default outside 1..3 would leave Return without a button.
    p.defaultButton = defaultButton >= 1 && defaultButton <= 3 ? defaultButton : 1;
    p.cancelButton = AlertCancelButton(k.kind, p.defaultButton);
    return p;
}

std::unique_ptr<VDriverAlert> makeAlert(RAlertWindowKind kind, const std::string& title,
                                        const std::optional<std::string>& message,
                                        const RAlertParams& params) {
    switch (kind) {
    case RAlertWindowKind::AskSave:
        return std::make_unique<VDriverAlertAskSave>(title, message, &params, kAlertPictureID);
    case RAlertWindowKind::SilentButtons:
        return std::make_unique<VDriverAlertSilentButtons>(title, message, &params,
                                                           kAlertPictureID);
    case RAlertWindowKind::InsertDisc:
        return std::make_unique<VDriverAlertInsertDauberyDisc>(title, message, &params,
                                                               kAlertPictureID);
    case RAlertWindowKind::Plain:
        break;
    }
    return std::make_unique<VDriverAlert>(title, message, &params, kAlertPictureID);
}

// The check box of an alert, when it has one: its title, and its value
// once the standard alert has answered in the window's place.
struct RFallbackBox {
    std::string title;
    bool ticked = false;
};

// The same texts and buttons in the system's standard alert, buttons from
// left to right 3, 2, 1 as the alert lays them out; the button number
// chosen, or none when it could not be shown. A check box goes with its
// alert when the buttons are no more than the default and one other.
std::optional<int16_t> standardFallback(const std::string& title,
                                        const std::optional<std::string>& message,
                                        const RAlertParams& p, RFallbackBox* box) {
    plat::Notice notice;
    notice.level = plat::Notice::Level::Caution;
    notice.title = title;
    notice.message = message.value_or("");
    notice.iconPath = CopyAppIconURL();
    const RAlertLabel* labels[3] = {&p.defaultText, &p.cancelText, &p.otherText};
    std::vector<int16_t> numbers;
    for (int16_t n = 3; n >= 1; --n) {
        if (labels[n - 1]->kind == RAlertLabel::Kind::None) continue;
        notice.buttons.push_back(labels[n - 1]->text);
        if (n == p.defaultButton) notice.defaultIndex = int(numbers.size());
        if (n == p.cancelButton) notice.cancelIndex = int(numbers.size());
        numbers.push_back(n);
    }
    if (box && numbers.size() <= 2 && !numbers.empty()) {
        // The default and other form, which alone carries a check box.
        const int other = numbers.size() == 2 ? 1 - notice.defaultIndex : -1;
        notice.defaultButton = notice.buttons[size_t(notice.defaultIndex)];
        if (other >= 0) notice.otherButton = notice.buttons[size_t(other)];
        notice.checkBox = box->title;
        notice.buttons.clear();
        const plat::NoticeAnswer answer = plat::showNotice(notice);
        if (!answer.shown) return std::nullopt;
        box->ticked = answer.checked;
        const bool otherChosen = answer.button == plat::NoticeAnswer::Other && other >= 0;
        return numbers[size_t(otherChosen ? other : notice.defaultIndex)];
    }
    const plat::NoticeAnswer answer = plat::showNotice(notice);
    if (!answer.shown || numbers.empty()) return std::nullopt;
    int index = answer.index;
    if (index < 0) {
        // Told only default or other: the other is the cancel button, else
        // the first that is not the default.
        index = notice.defaultIndex;
        if (answer.button == plat::NoticeAnswer::Other) {
            index = notice.cancelIndex;
            for (int i = 0; index < 0 && i < int(numbers.size()); ++i)
                if (i != notice.defaultIndex) index = i;
        }
    }
    if (index < 0 || size_t(index) >= numbers.size()) return std::nullopt;
    return numbers[size_t(index)];
}

// The alert shown and where its buttons stand on the screen (the log).
void logShown(const VDriverAlert& alert) {
    if (!plat::logEnabled()) return;
    plat::logf(plat::LogLevel::Info, "alert: %s", alert.Title().c_str());
    const plat::WindowRef w = alert.Live();
    for (int n = 1; w && n <= 3; ++n) {
        const PushButton* b = alert.Button(n);
        if (!b) continue;
        const plat::Rect& r = b->GetControlRef()->bounds();
        const plat::Rect& c = w->contentBounds();
        plat::logf(plat::LogLevel::Info, "alert: button %d \"%s\" at %d,%d", n,
                   b->GetLabel().value_or("").c_str(), c.left + (r.left + r.right) / 2,
                   c.top + (r.top + r.bottom) / 2);
    }
}

// Runs the alert window of the kind, or the standard alert in its place;
// the button number chosen (0: none), or none when nothing could be shown.
std::optional<int16_t> runWindow(VDriverAlert& alert, const std::string& title,
                                 const std::optional<std::string>& message,
                                 const RAlertParams& params, RFallbackBox* box) {
    // A window needs the program's screen to be seen on, and someone there
    // to answer it.
    plat::Display* screen = plat::display();
    if (screen && screen->isOpen() && screen->takesInput() && alert.CreateAlertWindow() == 0) {
        logShown(alert);
        return alert.RunModal();
    }
    plat::logf(plat::LogLevel::Warning, "alert: no alert window for \"%s\"; the standard alert instead",
               title.c_str());
    return standardFallback(title, message, params, box);
}

// One alert between its brackets: its texts split and filled, its
// parameters, the program in front, the menus limited and the modal state
// told (and the reverse when it goes).
class AlertRun {
  public:
    AlertRun(const tString& text, const tString* second, int16_t kind, int16_t movable,
             int16_t defaultButton, bool markActive)
        : kind(AlertKindOf(kind)), params(paramsOf(this->kind, movable, defaultButton)) {
        const std::string secondText = second ? utf8Of(*second) : std::string();
        VDriverSplitAlertText(utf8Of(text), second ? &secondText : nullptr, &title, &message);
        comeToFront(markActive);
        AlertSeams().setModalMenus(true);
        tellApplication(kMsgModalBegins, 0);
    }
    ~AlertRun() {
        tellApplication(kMsgModalEnds, 0);
        AlertSeams().setModalMenus(false);
    }
    AlertRun(const AlertRun&) = delete;
    AlertRun& operator=(const AlertRun&) = delete;

    // The kind's code of the button chosen; without a window or a standard
    // alert, the failure's answer (logged).
    int16_t Answer(std::optional<int16_t> chosen) const {
        if (!chosen) {
            plat::logf(plat::LogLevel::Error, "alert %d could not be shown: %s", int(kind.kind),
                       title.c_str());
            return AlertFailureAnswer(kind.kind);
        }
        return *chosen >= 1 && *chosen <= 3 ? kind.codes[size_t(*chosen - 1)] : 0;
    }
    std::optional<int16_t> Run(VDriverAlert& alert, RFallbackBox* box = nullptr) const {
        return runWindow(alert, title, message, params, box);
    }

    const RAlertKind& kind;
    const RAlertParams params;
    std::string title;
    std::optional<std::string> message;
};

} // namespace

const RAlertKind& AlertKindOf(int16_t kind) {
    for (const RAlertKind& k : kKinds)
        if (k.kind == kind) return k;
    return kOtherKind;
}

int16_t AlertCancelButton(int16_t kind, int16_t defaultButton) {
    if (kind == 19) return 3;
    if (kind == 4095 || kind == 4096) return 2;
    if (kind == 4106 || kind == 4108 || kind == 4109 || &AlertKindOf(kind) == &kOtherKind) return 0;
    return defaultButton != 2 ? 2 : 0;
}

RAlertWindowKind AlertWindowKindOf(int16_t kind) {
    if (kind == 4095 || kind == 4096) return RAlertWindowKind::AskSave;
    if (kind == 4116 || kind == 4117) return RAlertWindowKind::InsertDisc;
    if (kind == 4120) return RAlertWindowKind::SilentButtons;
    return RAlertWindowKind::Plain;
}

int16_t AlertFailureAnswer(int16_t kind) {
    const RAlertKind& k = AlertKindOf(kind);
    if (!k.answersNumber()) return kAlertCancel;
    for (int16_t n = 1; n <= 3; ++n)
        if (k.labels[n - 1] && std::string(k.labels[n - 1]) == "Cancel") return n;
    return 0;
}

int16_t RShellAlerts::RunAlert(const tString& text, int16_t kind, int32_t, const tString* second,
                               int16_t movable, int16_t defaultButton) {
    AlertRun run(text, second, kind, movable, defaultButton, true);
    std::unique_ptr<VDriverAlert> alert =
        makeAlert(AlertWindowKindOf(kind), run.title, run.message, run.params);
    const std::optional<int16_t> chosen = run.Run(*alert);
    alert.reset();
    return run.Answer(chosen);
}

void InstallShellAlerts() {
    static RShellAlerts alerts;
    TheToolboxObjectManager();
    SetAlertService(&alerts);
    // Inside an alert the framework's timed tasks go on, and the other
    // windows are drawn and activated by the framework as ever. A quit
    // reaches the application too: the system's request to end the program
    // must not wait for an answer nobody may give.
    plat::setModalLoopHook([](const plat::EventRecord& record, bool got) {
        wkxRunTasks(wkxMilliseconds(), !got);
        if (!got) return;
        const uint32_t highLevelID =
            uint32_t(uint16_t(record.where.v)) << 16 | uint16_t(record.where.h);
        const bool quit =
            record.what == plat::kHighLevelEvent && highLevelID == plat::kAEQuitApplication;
        if (record.what == plat::kUpdateEvent || record.what == plat::kActivateEvent || quit) {
            plat::EventRecord r = record;
            wkxDispatchEvent(r);
        }
    });
}

int16_t ShowStandardAlert(int16_t id) {
    const char* key = id == 7550 ? kResourceNotFound : id == 7551 ? kNameAlreadyUsed : nullptr;
    if (!key) return 0;
    const std::string text = NoticeText(key);
    plat::Notice notice;
    notice.level = plat::Notice::Level::Note;
    const size_t blank = text.find("\n\n");
    notice.title = text.substr(0, blank);
    notice.message = blank == std::string::npos ? std::string() : text.substr(blank + 2);
    notice.defaultButton = id == 7550 ? NoticeText("NotCapitalizedQuit") : NoticeText("OK");
    notice.iconPath = CopyAppIconURL();
    comeToFront(false);
    tellApplication(kMsgModalBegins, 0);
    plat::showNotice(notice);
    tellApplication(kMsgModalEnds, 0);
    return 1;
}

} // namespace Pictorion

void VDriverSplitAlertText(const std::string& text, const std::string* second, std::string* title,
                           std::optional<std::string>* message) {
    std::string t = text;
    std::optional<std::string> m;
    if (second) {
        m = *second;
    } else if (const size_t blank = text.find("\n\n"); blank != std::string::npos) {
        t = text.substr(0, blank);
        m = text.substr(blank + 2);
    }
    VDriverSubstituteParams(t);
    if (m) VDriverSubstituteParams(*m);
    if (title) *title = std::move(t);
    if (message) *message = std::move(m);
}

void VDriverSubstituteParams(std::string& text) {
    std::vector<size_t> dollars;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '$') dollars.push_back(i);
    if (dollars.size() < 2) return;
    std::string out;
    size_t copied = 0; // the end of the last replaced pair
    for (size_t p = 0; p + 1 < dollars.size(); p += 2) {
        const size_t open = dollars[p], close = dollars[p + 1];
        const std::string name = text.substr(open + 1, close - open - 1);
        const size_t characters = plat::String::fromUTF8(name).length();
        if (characters > 99 || name.size() > 98) continue;
        std::optional<std::string> value = Pictorion::AlertSeams().findParam(name);
        if (!value) continue;
        plat::String joined = plat::String::fromUTF8(*value);
        wkxPrecomposeString(&joined);
        out += text.substr(copied, open - copied);
        out += joined.utf8();
        copied = close + 1;
    }
    out += text.substr(copied);
    text = std::move(out);
}

int16_t VDriverRunAlertP(const unsigned char* text, int16_t kind, int32_t level,
                         const unsigned char* second, int16_t movable, int16_t defaultButton) {
    const tString message =
        text ? tString(reinterpret_cast<const char*>(text + 1), text[0]) : tString("", 0);
    if (!second) return VDriverRunAlert(message, kind, level, nullptr, movable, defaultButton);
    const tString other(reinterpret_cast<const char*>(second + 1), second[0]);
    return VDriverRunAlert(message, kind, level, &other, movable, defaultButton);
}

int32_t VDriverRunAlertWithCheckBox(const tString* checkBoxTitle, const tString& text,
                                    int16_t kind, int32_t, const tString* second, int16_t movable,
                                    int16_t defaultButton) {
    using namespace Pictorion;
    std::optional<std::string> boxTitle;
    if (checkBoxTitle) boxTitle = utf8Of(*checkBoxTitle);
    AlertRun run(text, second, kind, movable, defaultButton, false);
    std::optional<int16_t> chosen;
    int16_t ticked = 0;
    {
        VDriverAlertWithCheckBox alert(boxTitle, run.title, run.message, &run.params,
                                       kAlertPictureID);
        RFallbackBox box{alert.CheckBoxTitle()};
        chosen = run.Run(alert, &box);
        // The window's box, or the standard alert's in its place.
        ticked = box.ticked ? 1 : alert.CheckBoxValue();
    }
    const int16_t code = run.Answer(chosen);
    if (!chosen) return code;
    return int32_t(uint32_t(uint16_t(ticked)) << 16 | uint16_t(code));
}
