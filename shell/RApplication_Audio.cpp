// The audio guard: the program does not run without a sound output. The
// no-audio alert repeats until an output works, the child quits or the
// system asks the program to end, and a screen switch asked for while it is
// open waits until it closes. The sound devices' notices reach the
// application here.

#include "shell/RApplication.h"

#include "audio/audioLayer.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "interface/modules/RModule.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/TerminationSignals.h"

namespace Pictorion {

namespace {

constexpr int16_t kAlertPlain = 4;
constexpr int16_t kAlertNoAudio = 4120;
constexpr int16_t kAnswerQuit = 2;

int16_t hardwareAlert(const char* key, int16_t kind) {
    tString text;
    GetLocalizedString(text, "HardwareStrings", key);
    return VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

bool outputUsable() {
    return audioOutputDeviceExists() && audioEnable(1) == 0;
}

} // namespace

int16_t RApplication::CheckAudioOutput() {
    while (!outputUsable()) {
        // Nobody may be there to answer; where the alert cannot even be
        // shown (headless) it would be asked again for ever.
        if (plat::terminationRequested()) {
            mNoAudioAlert = 0;
            mPendingSwitch = 0;
            QuitWithoutQuestions(plat::kQuitReasonTerminate);
            return 1;
        }
        mNoAudioAlert = 1;
        if (hardwareAlert("CantStart_NoAudio", kAlertNoAudio) == kAnswerQuit &&
            (!mCurrentModule || mCurrentModule->RequestQuit())) {
            mNoAudioAlert = 0;
            mPendingSwitch = 0;
            wkxRequestQuit();
            return 1;
        }
    }
    // The held-back switch runs while it is still pending, so that the
    // guard lets it through.
    if (const uint32_t pending = mPendingSwitch) {
        SwitchModule(pending);
        mPendingSwitch = 0;
    }
    mNoAudioAlert = 0;
    return 0;
}

void RApplication::RegisterAudioDeviceNotices() {
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, const char* object, std::function<void()> reaction) {
        mAudioNotices.emplace_back(
            center, center.addObserver(name, std::string(object),
                                       [reaction](const plat::Notification&) { reaction(); }));
    };
    mAudioNotices.clear();
    observe(kAudioDidDieNotification, kAudioInputDeviceObject,
            [] { hardwareAlert("MicrophoneDisconnected", kAlertPlain); });
    observe(kAudioDidReviveNotification, kAudioInputDeviceObject, [] { SetAudioRevived(1); });
    observe(kAudioDidDieNotification, kAudioOutputDeviceObject, [this] { CheckAudioOutput(); });
    observe(kAudioDidReviveNotification, kAudioOutputDeviceObject, [] { SetAudioRevived(1); });
}

} // namespace Pictorion
