/*
 * Builds the set of callbacks through which the alerts reach preferences, text parameters, menus,
 * speech and the application, and keeps one shared copy of it. The callbacks capture nothing and
 * look up their target at each call, so the set can be built before the application object exists.
 * Callers get a mutable reference, so a replaced member stays in force until a reset.
 */
#include "shell/alerts/RAlertSeams.h"
#include "shell/RApplication.h"
#include "shell/window/RDisplayWindow.h"

#include "documents/prefs/RUserFile.h"
#include "framework/text/RParamText.h"

namespace Pictorion {

namespace {
RAlertSeams defaults() {
    RAlertSeams seams;
    // The current user's preference, a number or a switch.
    seams.userNumber = [](const std::string& key) -> std::optional<int64_t> {
        RUserFile user;
        plat::ValueRef v = user.CopyUserValue(key);
        if (!v) return std::nullopt;
        // The test is for presence, not truth: a stored false answers 0 instead of falling through
        // to "not set".
        if (std::optional<bool> b = v->is(plat::ValueKind::Boolean) ? v->asBoolean() : std::nullopt)
            return *b ? 1 : 0;
        // The fraction is cut off, so 1.9 answers 1.
        if (std::optional<double> n = v->isNumber() ? v->asReal() : std::nullopt)
            return int64_t(*n);
        return std::nullopt;
    };
    seams.findParam = [](const std::string& name) -> std::optional<std::string> {
        plat::StringRef value = RParamText::Find(name.c_str());
        if (!value) return std::nullopt;
        return value->utf8();
    };
    seams.setModalMenus = [](bool dialogUp) {
        RApplication* app = GetApplication();
        if (auto* window = app ? dynamic_cast<RDisplayWindow*>(app->GetMainWindow()) : nullptr)
            window->SetModalMenus(dialogUp);
    };
    seams.speechAvailable = [] {
        RApplication* app = GetApplication();
        return app && app->IsSpeechAvailable();
    };
    seams.tellApplication = [](uint32_t message, int16_t value) {
        RApplication* app = GetApplication();
        if (!app) return;
        RMessage m(message, nullptr, value);
        app->ListenToMessage(m, value);
    };
    return seams;
}
} // namespace

RAlertSeams& AlertSeams() {
    static RAlertSeams seams = defaults();
    return seams;
}

void ResetAlertSeams() {
    // Assigns into the same object, so references already taken from AlertSeams() stay valid.
    AlertSeams() = defaults();
}

} // namespace Pictorion
