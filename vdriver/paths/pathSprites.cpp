#include "vdriver/paths/pathSprites.h"

#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <map>

namespace Pictorion {

namespace {

// Stage objects carry no pointer of their own: the owner of each is kept
// here, under the object's address, while it lives.
std::map<const vObject*, RStageSpriteOwner*>& owners() {
    static std::map<const vObject*, RStageSpriteOwner*> map;
    return map;
}

RStageSpriteOwner* ownerOf(const vObject* sprite) {
    auto it = owners().find(sprite);
    return it == owners().end() ? nullptr : it->second;
}

void stepSprite(vObject* sprite, memObject* dirty) {
    if (RStageSpriteOwner* owner = ownerOf(sprite)) owner->StepSprite(sprite, dirty);
}

void drawSprite(vObject* sprite) {
    if (sprite->hidden) return;
    if (RStageSpriteOwner* owner = ownerOf(sprite)) owner->DrawSprite(sprite);
}

} // namespace

vObject* CreateOwnedSprite(uint32_t flags, RStageSpriteOwner* owner) {
    const int16_t id = voCreateWithCallback(flags, 0, nullptr, nullptr, stepSprite, drawSprite);
    vObject* sprite = id > 0 ? voFindById(id) : nullptr;
    if (!sprite) return nullptr;
    owners()[sprite] = owner;
    voShow(sprite, false);
    sprite->needsDrawing = 1;
    return sprite;
}

void ReleaseOwnedSprite(vObject** sprite) {
    if (!sprite || !*sprite) return;
    owners().erase(*sprite);
    // A stage shut down meanwhile has deleted its objects already.
    for (vObject* o = vdGetFirstObject(); o; o = o->next)
        if (o == *sprite) {
            voRelease(sprite);
            return;
        }
    *sprite = nullptr;
}

} // namespace Pictorion
