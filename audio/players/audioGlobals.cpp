/*
 * Keeps the sound layer's process-wide state in one record reached through globals(). The flags
 * and the centre pointer are atomics read without a lock, while the pointer source and the
 * listener area span several words and share a mutex. A change of the spatial switch goes out
 * through audioPostDistributed, which tries the distributed centre and falls back to the process's
 * own. An observation picks its centre when constructed, so that centre has to be set beforehand
 * and outlive it. Status translation holds no state.
 */
#include "audio/players/audioGlobals.h"

#include "audio/engine/AUDeviceMonitors.h"

#include "framework/files/FileException.h"
#include "frameworks/soundbed/AUSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/ipc/DistributedNotificationCenter.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int32_t kDrms = int32_t(0x64726D73); // 'drms'

struct Globals {
    std::mutex lock; // the pointer source and the listener area
    std::atomic<plat::DistributedNotificationCenter*> center{nullptr};
    std::atomic<int32_t> spatial{0};
    std::atomic<bool> forced{false};
    std::atomic<bool> vectorUnitIgnored{false};
    audioPointerSource pointer;
    float area[4] = {0, 0, 800, 600};
};

// Built on the first call, so code running during static initialisation can use it too.
Globals& globals() {
    static Globals g;
    return g;
}

} // namespace

int32_t audioTranslateStatus(int32_t status) {
    switch (status) {
    case 0: return 0;
    case -10000: return audioCodePlaying;
    case -9999: return audioCodeNotPlaying;
    case -9998: return audioCodeOpen;
    case -9997: return audioCodeNotOpen;
    case -9995: return audioCodeEngineFailed;
    case kDrms: return audioCodeProtected;
    case -10868: return audioCodeUnsupported;
    case -10851: return audioCodeEngineFailed;
    default: break;
    }
    // -10868 is left out of the two ranges because it has its own code above: -10877 becomes
    // 10700, -10868 becomes 10705, and -9996 falls through unchanged.
    if ((status >= -10879 && status <= -10869) || (status >= -10867 && status <= -10860))
        return audioCodeEngineFailed;
    return status;
}

int32_t audioCodeOfCurrentException() {
    try {
        // Rethrows the exception in flight to sort it by type; with none in flight this would end
        // the program. Handlers match without integer promotion, hence one for each width.
        throw;
    } catch (const CAException& e) {
        return audioTranslateStatus(e.status());
    } catch (long n) {
        return int32_t(n);
    } catch (int n) {
        return n;
    } catch (short n) {
        return n;
    } catch (...) {
        return -1;
    }
}

void audioSetDistributedCenter(plat::DistributedNotificationCenter* center) {
    globals().center = center;
}

plat::DistributedNotificationCenter* audioDistributedCenter() {
    return globals().center.load();
}

std::string audioBundleIdentifier() {
    std::shared_ptr<plat::Bundle> main = plat::Bundle::main();
    return main ? main->identifier() : std::string();
}

void audioPostDistributed(const std::string& name, const std::string& object) {
    if (plat::DistributedNotificationCenter* center = audioDistributedCenter()) {
        if (center->post(name, object) == plat::kStatusOK) return;
        plat::logf(plat::LogLevel::Warning, "sound: %s could not be told to other processes",
                   name.c_str());
    } else {
        plat::logf(plat::LogLevel::Info,
                   "sound: no distributed notification centre; %s stays in this process",
                   name.c_str());
    }
    // Reached without a centre and also after a failed post, so observers on the process's centre
    // still hear of the change.
    plat::NotificationCenter::defaultCenter().post(name, object);
}

audioDistributedObservation::audioDistributedObservation(
    const std::string& name, const std::string& object, plat::NotificationCenter::Observer observer)
    : mDistributed(audioDistributedCenter()) {
    mToken = mDistributed ? mDistributed->addObserver(name, object, std::move(observer))
                          : plat::NotificationCenter::defaultCenter().addObserver(
                                name, object, std::move(observer));
}

audioDistributedObservation::~audioDistributedObservation() {
    // The token belongs to the centre that issued it, so the one remembered at construction is
    // used, whatever has been set since.
    if (mDistributed) mDistributed->removeObserver(mToken);
    else plat::NotificationCenter::defaultCenter().removeObserver(mToken);
}

int32_t audioSetSpatialEnabled(int32_t on) {
    const int32_t value = on ? 1 : 0;
    // Exchange stores and compares in one step, so two threads setting the same value post once. 5
    // counts as 1.
    if (globals().spatial.exchange(value) != value)
        audioPostDistributed(kQVSpatialEnableDidChange, audioBundleIdentifier());
    return 0;
}

int32_t audioSpatialEnabled() {
    return globals().spatial.load();
}

int32_t audioSpatialForcedPlain() {
    const Globals& g = globals();
    if (g.forced.load()) return 1;
    if (!g.vectorUnitIgnored.load() && CAVectorUnit::CheckVectorUnit() <= 0) return 1;
    return 0;
}

void audioSetSpatialForced(bool forced) {
    globals().forced = forced;
}

void audioSetVectorUnitIgnoredForTesting(bool ignored) {
    globals().vectorUnitIgnored = ignored;
}

int32_t audioSetPointerSource(const audioPointerSource* record) {
    Globals& g = globals();
    std::lock_guard lock(g.lock);
    g.pointer = record ? *record : audioPointerSource{};
    return 0;
}

int32_t audioGetPointerPosition(int32_t* out) {
    Globals& g = globals();
    audioPointerSource source;
    {
        std::lock_guard lock(g.lock);
        source = g.pointer;
    }
    // Called on a copy after the lock is released, so the function may itself call back into these
    // setters without deadlock.
    if (source.function && out) *out = source.function(source.value);
    return 0;
}

int32_t audioSetListenerArea(const int32_t* twoPoints) {
    if (!twoPoints) return 0;
    // Each half is a signed 16-bit number: 0x012C0064 gives x 100 and y 300, and a half of 0xFFFF
    // gives -1.
    auto x = [](int32_t p) { return float(int16_t(uint32_t(p) & 0xFFFF)); };
    auto y = [](int32_t p) { return float(int16_t(uint32_t(p) >> 16)); };
    Globals& g = globals();
    std::lock_guard lock(g.lock);
    g.area[0] = x(twoPoints[0]);
    g.area[1] = y(twoPoints[0]);
    g.area[2] = std::abs(x(twoPoints[1]) - x(twoPoints[0]));
    g.area[3] = std::abs(y(twoPoints[1]) - y(twoPoints[0]));
    return 0;
}

void audioGetListenerArea(float out[4]) {
    Globals& g = globals();
    std::lock_guard lock(g.lock);
    for (int i = 0; i < 4; ++i)
        out[i] = g.area[i];
}

bool audioOutputDeviceAlive() {
    return AUIODeviceMonitor::GetSharedInstance().output.DevicePresent();
}

void audioResetGlobals() {
    Globals& g = globals();
    std::lock_guard lock(g.lock);
    // Stored directly rather than through the setter, which would post. The distributed centre is
    // left as it was set.
    g.spatial = 0;
    g.forced = false;
    g.vectorUnitIgnored = false;
    g.pointer = {};
    g.area[0] = 0;
    g.area[1] = 0;
    g.area[2] = 800;
    g.area[3] = 600;
}
