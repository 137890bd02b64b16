/*
 * Keeps one map for the whole program from a stage object's address to its link, and wraps the
 * stage calls that buttons and hot spots need. DeleteSprite and MeasureImage find their sprite
 * through LiveSprite, which answers null without a stage.
 */
#include "interface/hotspots/RSpriteLinks.h"

#include "framework/graphics/regions.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <map>

namespace Pictorion {

namespace {

std::map<const vObject*, RSpriteLink>& links() {
    static std::map<const vObject*, RSpriteLink> map;
    return map;
}

} // namespace

RSpriteLink& LinkSprite(const vObject* sprite) {
    // The entry is made empty on first use, and the reference stays valid while other sprites are
    // linked or unlinked.
    return links()[sprite];
}

RSpriteLink* FindSpriteLink(const vObject* sprite) {
    auto it = links().find(sprite);
    return it == links().end() ? nullptr : &it->second;
}

void UnlinkSprite(const vObject* sprite) {
    links().erase(sprite);
}

vObject* LiveSprite(int16_t id) {
    return id > 0 && vdGetState() ? voFindById(id) : nullptr;
}

void DeleteSprite(int16_t* id) {
    if (!id || *id == 0) return;
    if (vObject* sprite = LiveSprite(*id)) {
        // Unlinked first: a later sprite at the same address would otherwise inherit this link.
        UnlinkSprite(sprite);
        voRemoveById(*id, true, true);
    }
    *id = 0;
}

void LayOutSilently(vObject* sprite) {
    vdState* state = vdGetState();
    if (!state || !sprite || !sprite->onStep) return;
    memObject* scratch = rgnNew();
    if (!scratch) return;
    const uint16_t sound = state->soundOn;
    state->soundOn = 0;
    sprite->onStep(sprite, scratch);
    // Puts back the saved value, so sound that was already off stays off.
    state->soundOn = sound;
    rgnDispose(scratch);
}

bool MeasureImage(int16_t imageId, uint32_t flags, dcRect* bounds, dcPoint* position) {
    int16_t id = voCreate(flags, imageId, nullptr);
    vObject* sprite = LiveSprite(id);
    if (!sprite) return false;
    LayOutSilently(sprite);
    const bool shown = !rectIsEmpty(sprite->bounds);
    if (shown) {
        if (bounds) *bounds = sprite->bounds;
        if (position) *position = sprite->origin;
    }
    voRemoveById(id, true, false);
    return shown;
}

} // namespace Pictorion
