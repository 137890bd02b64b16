#pragma once
// Stage objects carry no pointers of their own. The button a sprite shows,
// the hot-spot item whose hover animation it plays and the user pointer
// given to it are kept here under the object's address, from when its owner
// makes it until the owner deletes it. Also the stage helpers buttons and
// hot spots share: finding a sprite by id, deleting it, and laying an image
// out silently to learn its bounds.

#include "framework/graphics/rects.h"

#include <cstdint>

class vObject;

namespace Pictorion {

class RButton;
class RHotSpotItem;

struct RSpriteLink {
    RButton* button = nullptr;
    RHotSpotItem* hoverItem = nullptr;
    void* userData = nullptr;
};

// The link of a sprite, made when it has none.
RSpriteLink& LinkSprite(const vObject* sprite);
RSpriteLink* FindSpriteLink(const vObject* sprite);
void UnlinkSprite(const vObject* sprite);

// The sprite of that id while it is on the stage, else none.
vObject* LiveSprite(int16_t id);
// Unlinks and deletes the sprite of the id (its area redrawn) and clears
// the id; nothing for 0.
void DeleteSprite(int16_t* id);

// Runs the sprite's step once on a scratch region with the stage's sound
// off, so that it lays its image out without a sound.
void LayOutSilently(vObject* sprite);
// Lays a temporary sprite of the image out (stage flags as given) and
// answers its bounds and position; false, with both untouched, when no
// sprite can be made or the image shows nothing.
bool MeasureImage(int16_t imageId, uint32_t flags, dcRect* bounds, dcPoint* position);

} // namespace Pictorion
