#include "shell/alerts/RAlertSeams.h"
#include "shell/RApplication.h"

namespace Pictorion {

namespace {
RAlertSeams defaults() {
    RAlertSeams seams;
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
    AlertSeams() = defaults();
}

} // namespace Pictorion
