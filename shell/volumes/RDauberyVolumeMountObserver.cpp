/*
 * Turns a volume-mounted event into two signals, the disc's root given to the current offer
 * function and a notification posted to the default centre. Get makes the single observer and
 * installs its handler, and each event then passes a chain of checks that ends in IsDiscName.
 * Replacing the offer function changes only the first signal, and Reset leaves that function as it
 * is.
 */
#include "shell/volumes/RDauberyVolumeMountObserver.h"

#include "shell/RApplication.h"

#include "documents/content/ContentServices.h"
#include "documents/folders/Paths.h"
#include "framework/files/files.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/VolumeEvents.h"

#include <cstring>
#include <memory>

namespace Pictorion {

namespace {

std::unique_ptr<RDauberyVolumeMountObserver>& instance() {
    static std::unique_ptr<RDauberyVolumeMountObserver> observer;
    return observer;
}

void offerToFolderLayout(const std::string& root) {
    if (RApplication* app = GetApplication())
        if (Paths* paths = app->GetPaths()) paths->SetDiscLibraryVolume(root.c_str());
}

RDauberyVolumeMountObserver::DiscOffer& discOffer() {
    static RDauberyVolumeMountObserver::DiscOffer offer = offerToFolderLayout;
    return offer;
}

} // namespace

RDauberyVolumeMountObserver* RDauberyVolumeMountObserver::Get() {
    if (!instance()) {
        // The constructor is protected, so std::make_unique could not call it; a member function
        // can use new.
        instance().reset(new RDauberyVolumeMountObserver());
        instance()->Install();
    }
    return instance().get();
}

void RDauberyVolumeMountObserver::Reset() {
    instance().reset();
}

void RDauberyVolumeMountObserver::SetDiscOffer(DiscOffer offer) {
    // An empty function puts the default back, so the stored one can be called in HandleEvent
    // without a test.
    discOffer() = offer ? std::move(offer) : DiscOffer(offerToFolderLayout);
}

void RDauberyVolumeMountObserver::Install() {
    // A second call does nothing, which keeps one mount from being handled twice.
    if (handler_) return;
    // The handler captures this, so it must not outlive the observer; the destructor removes it
    // through handler_.
    handler_ = plat::events().applicationTarget().install(
        {{plat::kClassVolume, plat::kVolumeKindMounted},
         {plat::kClassVolume, plat::kVolumeKindUnmounted}},
        [this](plat::EventHandlerCall& call, plat::CarbonEvent& event) {
            return HandleEvent(call, event);
        });
    plat::startVolumeWatcher();
}

RDauberyVolumeMountObserver::~RDauberyVolumeMountObserver() {
    if (handler_) plat::EventTarget::remove(handler_);
}

plat::NotificationCenter& RDauberyVolumeMountObserver::GetNotificationCenter() {
    return plat::NotificationCenter::defaultCenter();
}

const char* RDauberyVolumeMountObserver::GetNotificationName() {
    return kVolumeMountedNotification;
}

const char* RDauberyVolumeMountObserver::GetNotificationObject() {
    return kVolumeMountObserverObject;
}

bool RDauberyVolumeMountObserver::IsDiscName(const std::string& name) {
    const std::string full = kDauberyDiscName;
    if (name.empty()) return false;
    // Only the shorter length is compared: "Dau" is checked on 3 characters, and a longer name on
    // the full length of the disc's name. An empty name would compare 0 characters and match,
    // hence the early return above.
    const size_t compared = std::min(name.size(), full.size());
    return name.compare(0, compared, full, 0, compared) == 0;
}

plat::OSStatus RDauberyVolumeMountObserver::HandleEvent(plat::EventHandlerCall&,
                                                        plat::CarbonEvent& event) {
    if (!event.is(plat::kClassVolume, plat::kVolumeKindMounted)) return plat::kEventNotHandled;
    int32_t number = 0;
    if (event.get(plat::kParamDirectObject, &number) != plat::kNoErr) return plat::kEventNotHandled;
    fileSpec root;
    if (fileSpecFromVolume(&root, plat::VolumeRefNum(number)) != 0 || fileExists(root) != 0)
        return plat::kEventNotHandled;
    char name[fileVolumeNameBytes] = {};
    if (fileGetVolumeName(&root, name) != 0 || !IsDiscName(name)) return plat::kEventNotHandled;
    // The root is offered before the notification is posted, so an observer that reacts to it
    // finds the offer already made.
    discOffer()(root.path());
    GetNotificationCenter().post(GetNotificationName(), std::string(GetNotificationObject()));
    return plat::kEventNotHandled;
}

} // namespace Pictorion
