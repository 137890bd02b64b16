// The splash's stage in the program: sprites, animations and backdrops of
// the media driver, content files through the screens' host, and the
// application for the log-in request.

#include "shell/modules/RSplash.h"

#include "documents/folders/Paths.h"
#include "shell/RApplication.h"

#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "interface/modules/RScreenParts.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <utility>

namespace Pictorion {

namespace {

// The splash whose sprites report their events; one exists at a time.
RSplash* gListeningSplash = nullptr;

// Passes the sprite's id and event code to whichever splash is listening at that moment; an event
// that comes with none listening, or without an object, is dropped.
void spriteEvent(vObject* object, int16_t code) {
    if (gListeningSplash && object) gListeningSplash->SpriteEvent(object->id, code);
}

// Keeps no state of its own. Sprites are known by object id and looked up again when shown or
// started, so an id that no longer finds an object is passed over without an effect.
class DriverSplashStage : public RSplashStage {
  public:
    int16_t CreateSprite(uint32_t flags, int16_t imageId, bool callback) override {
        return voCreateWithData(flags, imageId, callback ? spriteEvent : nullptr, 0, 0);
    }
    void Show(int16_t sprite) override {
        if (vObject* object = voFindById(sprite)) voShow(object, false);
    }
    void StartImage(int16_t sprite, int16_t imageId) override {
        // spriteEvent is handed over here whatever CreateSprite was told about the callback.
        if (vObject* object = voFindById(sprite)) voSetImage(object, imageId, spriteEvent, true);
    }
    void PlaceNextTo(int16_t sprite, int16_t other) override {
        voMoveRelativeById(sprite, true, other);
    }
    void Release(int16_t sprite) override { voRemoveById(sprite, true, true); }
    void LoadAnimation(int16_t animationId) override { vdAnimLoad(animationId, 1, 0, false, -1); }
    void UnloadAnimation(int16_t animationId) override { vdAnimUnload(animationId); }
    void DrawBackdrop(int16_t backdropId) override { vdDrawBackdrop(backdropId, -1); }
    void InvalidateStage() override { vdInvalidateStage(); }
    int16_t OpenContent(const char* name) override { return ScreenOpenContent(name); }
    void CloseContent(const char* name) override { ScreenCloseContent(name); }
    uint16_t SetSoundSwitch(uint16_t on) override {
        vdState* state = vdGetState();
        if (!state) return 0;
        // Sets the new value and answers the old one in one step, so that the caller can put it
        // back later. Without a driver state nothing is set and the answer is 0.
        return std::exchange(state->soundOn, on);
    }
    bool IsLoginless() override {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        return paths && paths->IsLoginless();
    }
    bool StartInPicker() override {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        if (!paths) return false;
        const fileSpec resources = paths->GetBundleItemPath(Paths::kApplicationResourcesPath);
        if (!resources.isValid()) return false;
        const fileSpec ini(resources, "DBSX.ini", fileEncodingPOSIX);
        uint16_t value = 0;
        // profileGetBool answers 0 for success, so a failed read counts as false, as do a missing
        // application, paths or resources folder above.
        return profileGetBool(&ini, "GeneralSettings", "StartInPicker", &value) == 0 && value;
    }
    CListener* Application() override { return GetApplication(); }
};

} // namespace

// The stage is built on the first call and lasts until the program ends, so a splash can hold the
// reference for its whole life.
RSplashStage& DefaultSplashStage() {
    static DriverSplashStage stage;
    return stage;
}

// The pointer is not owned: it has to be replaced or set to null before that splash is destroyed,
// since spriteEvent calls through it.
void ListenToSplashSprites(RSplash* splash) {
    gListeningSplash = splash;
}

} // namespace Pictorion
