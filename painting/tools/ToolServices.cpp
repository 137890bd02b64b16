/*
 * Keeps one pointer to the installed services and forwards each question to it, or gives a fixed
 * answer while none is installed, so tools can call these without testing first.
 */
#include "painting/tools/ToolServices.h"

namespace Pictorion {

namespace {

// Not owned: nothing here deletes it, so the installer must keep the object alive until it is
// replaced or removed.
RToolServices* gServices = nullptr;

// The content manager's answer when there is none.
constexpr int32_t kNoContentManager = 2;

} // namespace

RToolServices* SetToolServices(RToolServices* services) {
    // Handing back the old pointer lets a caller install services for a while and then restore the
    // earlier ones.
    RToolServices* previous = gServices;
    gServices = services;
    return previous;
}

RToolServices* GetToolServices() {
    return gServices;
}

void ToolTellApplication(uint32_t messageId) {
    if (!gServices) return;
    // The message lives only for this call and carries no data.
    RMessage message(messageId, nullptr, 0);
    gServices->TellApplication(message);
}

uint16_t ToolCanvasPort() {
    return gServices ? gServices->CanvasPort() : 0;
}

dcColor ToolCurrentColor() {
    return gServices ? gServices->CurrentColor() : dcColorBlack;
}

RToolSoundSetting ToolSoundSetting() {
    return gServices ? gServices->SoundSetting() : RToolSoundSetting::NoModeRecord;
}

float ToolDisplayScale() {
    return gServices ? gServices->DisplayScale() : 1.0f;
}

int32_t ToolOpenContentFile(const char* name, int16_t flag) {
    return gServices ? gServices->OpenContentFile(name, flag) : kNoContentManager;
}

int32_t ToolCloseContentFile(const char* name) {
    return gServices ? gServices->CloseContentFile(name) : kNoContentManager;
}

int16_t ToolTextureChoice() {
    return gServices ? gServices->TextureChoice() : 0;
}

} // namespace Pictorion
