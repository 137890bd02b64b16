/*
 * Shows an error through the installed presenter, or through a built-in alert when there is none,
 * and repeats the presentation for as long as it reports an interruption.
 */
#include "framework/bridges/RCocoaPresentError.h"

#include "framework/global/globals.h"

namespace {

// The program's plain alert.
constexpr int16_t kErrorAlertKind = 18;

class AlertPresenter final : public RCocoaErrorPresenter {
  public:
    bool present(RCocoaWindowController&, const RCocoaError& error, bool* interrupted) override {
        std::string text = error.description;
        if (!error.recoverySuggestion.empty()) text += "\n" + error.recoverySuggestion;
        ReportError(text.c_str(), nullptr, kErrorAlertKind);
        *interrupted = false; // the program's alert runs to its end
        return false;
    }
};

// Not owned: whoever installs a presenter must keep it alive until another one, or null, takes its
// place.
RCocoaErrorPresenter* installed = nullptr;

} // namespace

RCocoaErrorPresenter* RCocoaSetErrorPresenter(RCocoaErrorPresenter* presenter) {
    RCocoaErrorPresenter* previous = installed;
    installed = presenter;
    return previous;
}

bool RCocoaPresentError(RCocoaWindowController& controller, const RCocoaError& error) {
    static AlertPresenter alert;
    // Chosen once per call, so a presenter installed during a presentation serves only later
    // errors, not the repeats of this one.
    RCocoaErrorPresenter& presenter = installed ? *installed : alert;
    bool recovered;
    bool interrupted;
    do {
        interrupted = false; // cleared for each presentation, so one abort shows it once more
        recovered = presenter.present(controller, error, &interrupted);
    } while (interrupted);
    return recovered;
}
