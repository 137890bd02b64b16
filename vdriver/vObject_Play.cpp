// Stage objects playing their images: starting an image, the per-step
// script interpreter and drawing the image list.

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdChannelService.h"
#include "vdriver/vdCore.h"

#include <cstring>

namespace {

int16_t s16(const uint8_t* p) {
    return int16_t(bmRead16(p));
}

// A 16-bit value as it lies in the file, read in the processor's order.
int16_t asStored(const uint8_t* p) {
    int16_t v;
    // The value is copied bytewise because script records can start at odd addresses.
    std::memcpy(&v, p, 2);
    return v;
}

// The position of the script's first frame entry: the first opcode-16
// record with entries. (0, 0) when none comes before the end.
dcPoint firstEntry(const uint8_t* script, uint32_t size) {
    uint32_t pos = kvoFirstRecord;
    while (pos + 2 <= size) {
        const uint8_t op = script[pos], len = script[pos + 1];
        if (op == kvoOpEnd) break;
        if (op == kvoOpFrames) {
            if (len > 0 && pos + 8 <= size) return {s16(script + pos + 4), s16(script + pos + 6)};
            // A frames record's length byte counts entries of 6 bytes, not bytes: 3 entries make 2
            // + 18 = 20 bytes. For other records the length byte is the size of the whole record,
            // including its first two bytes.
            pos += 2 + 6u * len;
            continue;
        }
        if (len < 2) break;
        pos += len;
    }
    return {};
}

// Help areas of a hidden object become empty so that they cover nothing, while the text companion
// is given the real bounds in either case.
void refreshCompanions(vObject* o) {
    const dcRect r = o->hidden ? dcRect{} : o->bounds;
    if (o->autoHelp) o->autoHelp->SetRect({r.left, r.top}, {r.right, r.bottom});
    if (o->extendedHelp) o->extendedHelp->SetRect({r.left, r.top}, {r.right, r.bottom});
    if (o->text) o->text->TakeRect(o->bounds);
}

// Only marks the end and reports it. Whether the object stops or starts over is decided by
// voUpdate at its next due step.
void endOfScript(vObject* o) {
    if (o->statusWord) *o->statusWord = kvoEventEnd;
    o->finished = 1;
    if (o->onEvent) o->onEvent(o, kvoEventEnd);
}

void playSound(vObject* o, const uint8_t* record) {
    vdState* s = vdGetState();
    vdChannelService* channels = vdGetChannelService();
    const int16_t number = s16(record + 2);
    const int16_t voice = s16(record + 4);
    // Sound numbers in a script are relative to the image: image 1000 with number 5 plays sound
    // 1005. A sum of 0 plays nothing.
    const int16_t soundId = int16_t(o->imageId + number);
    if (!s || !s->soundOn || soundId == 0) return;
    // The two voices are told apart by owner: voice 1 plays under the object's id, any other voice
    // number under the id with kvdSecondVoice added.
    const int16_t owner = voice == 1 ? o->id : int16_t(uint16_t(o->id) | kvdSecondVoice);
    audioPlacement placement = o->sound;
    placement.position = Pictorion::PackPoint(int16_t(o->origin.x + o->offset.x),
                                              int16_t(o->origin.y + o->offset.y));
    placement.hasPosition = true;
    int16_t* done = nullptr;
    if (!(o->flags & kvoNoSoundWait)) {
        done = &o->soundDone[voice == 1 ? 0 : 1];
        *done = 0;
    }
    const bool playing = channels && channels->play(*s, soundId, owner, placement, done);
    // A sound that did not start must count as done at once, or the waits in voUpdate for
    // soundDone would never end.
    if (!playing && done) *done = 1;
}

// Runs the records from scriptPos up to the end of the step. Entries
// beyond 48 in one step are dropped. The new image list's length.
int runScript(vObject* o, const uint8_t* script, uint32_t size) {
    int count = 0;
    uint32_t pos = o->scriptPos;
    for (;;) {
        if (pos + 2 > size) {
            endOfScript(o);
            break;
        }
        const uint8_t op = script[pos], len = script[pos + 1];
        if (op == kvoOpFrames) {
            const uint32_t recordSize = 2 + 6u * len;
            // The subtraction cannot wrap, because the test at the top of the loop has made sure
            // that pos + 2 is within the script.
            if (recordSize > size - pos) {
                endOfScript(o);
                break;
            }
            for (int k = 0; k < len; ++k) {
                const uint8_t* e = script + pos + 2 + 6 * k;
                // Leaves only the entry loop; pos still moves past the whole record, so the
                // records after it are read correctly.
                if (count >= kvoMaxImages) break;
                // The low 12 bits are the frame number, so a stored 0x1234 means frame 0x234. The
                // result is never negative, and a 0 would end the list for the loops that walk it.
                o->images[count++] = {int16_t(bmRead16(e) & 0x0FFF),
                                      int16_t(s16(e + 2) + o->origin.x + o->offset.x),
                                      int16_t(s16(e + 4) + o->origin.y + o->offset.y)};
            }
            pos += recordSize;
            continue;
        }
        if (op == kvoOpEnd) {
            endOfScript(o);
            break;
        }
        // Every other record is at least its opcode and length long and
        // lies inside the script; a length of 0 would never move on, so
        // it ends the script.
        if (len < 2 || len > size - pos) {
            endOfScript(o);
            break;
        }
        const uint8_t* record = script + pos;
        pos += len;
        if (op == kvoOpStepEnd) {
            // Looking ahead for the end record finishes the script together with its last frames.
            // Otherwise the end would be noticed one step later, in a step without images.
            if (pos + 2 <= size && script[pos] == kvoOpEnd) endOfScript(o);
            break;
        }
        switch (op) {
        case kvoOpSound:
            if (len >= 6) playSound(o, record);
            break;
        case kvoOpInterval:
            // savedInterval is set too, so that voRestore after a drag does not bring back an
            // interval the script has since replaced.
            if (len >= 4 && o->scriptSetsInterval)
                o->interval = o->savedInterval = bmRead16(record + 2);
            break;
        case kvoOpEvent:
            // The event value is taken in the byte order it was stored in:
            // the scripts in the files are made for that.
            if (len >= 6 && o->onEvent) o->onEvent(o, asStored(record + 4));
            break;
        case kvoOpWaitSounds:
            // Does not hold up this step: voUpdate looks at it when the script has finished,
            // before starting it over. It stays set until voSetImage clears it.
            o->waitForSounds = 1;
            break;
        case kvoOpValue:
            // As stored, like the event value.
            if (len >= 4) o->transientValue = asStored(record + 2);
            break;
        default:
            break;
        }
    }
    o->scriptPos = pos;
    return count;
}

void newImageList(vObject* o, int count) {
    // The array has one element more than kvoMaxImages, so there is room for the end mark even
    // after a step with 48 entries.
    o->images[count] = {};
    // onFrame runs before frame offsets and bounds are worked out, so changes it makes to the
    // entries are taken into account. It is also the last chance to read transientValue, which is
    // cleared next.
    if (o->onFrame) o->onFrame(o);
    o->transientValue = 0;
    vdState* s = vdGetState();
    const bool registered = s && o->slot >= 0 && o->slot < kvdSlotCount &&
                            (s->xOffsets[o->slot] || s->yOffsets[o->slot]);
    dcRect box{};
    if (o->region && (o->flags & kvoPrivateRegion)) rgnSetEmpty(o->region);
    for (int k = 0; k < count; ++k) {
        voImageEntry& e = o->images[k];
        if (e.frame <= 0) continue;
        if (registered) {
            // The entry itself is changed, so drawing and hit tests use the corrected position: x
            // 200 with a frame offset of 15 becomes 185.
            e.x = int16_t(e.x - vdFrameOffset(o->slot, e.frame, false));
            e.y = int16_t(e.y - vdFrameOffset(o->slot, e.frame, true));
        }
        int16_t w = 0, h = 0;
        if (!vdFrameSize(o->slot, e.frame, &w, &h)) continue;
        const dcRect r{e.x, e.y, int16_t(e.x + w), int16_t(e.y + h)};
        if (o->region && (o->flags & kvoPrivateRegion)) rgnUnionRect(o->region, r);
        rectUnion(box, r);
    }
    // A private region collects the frame rectangles one by one, and its bounds then take the
    // place of the plain union.
    if (o->region && (o->flags & kvoPrivateRegion)) box = vdRegionBounds(o->region);
    if (o->clips) rectSect(box, o->clipRect);
    o->bounds = box;
    o->noNewImage = 0;
}

} // namespace

int16_t voIsDue(vObject* o) {
    vdState* s = vdGetState();
    if (!s || !o) return 0;
    // The signed difference keeps working when the clock wraps: with a planned time of 0xFFFFFFFE
    // and a clock of 5 the difference is 7, so the step is due.
    return int32_t(s->stageClock - o->nextStepTime) >= 0 ? 1 : 0;
}

void voScheduleNext(vObject* o) {
    vdState* s = vdGetState();
    if (!s || !o) return;
    // With kvoStepFromLast a late step does not delay the following ones. Planned for 1000, run at
    // 1030, interval 100: the next step is at 1100 instead of 1130.
    o->nextStepTime =
        ((o->flags & kvoStepFromLast) ? o->nextStepTime : s->stageClock) + o->interval;
}

void voSetImage(vObject* o, int16_t imageId, voEventFn onEvent, bool keepPosition) {
    vdState* s = vdGetState();
    if (!s || !o) return;
    // The interruption is reported before a new onEvent is installed, so it reaches the handler
    // that was following the old image.
    if (o->animating && !o->restartPending && o->poolIndex >= 0 && o->onEvent)
        o->onEvent(o, kvoEventInterrupted);
    if (onEvent) o->onEvent = onEvent;
    o->soundDone[0] = o->soundDone[1] = 1;
    o->waitForSounds = 0;

    const bool sameImage = imageId == 0 || imageId == o->imageId;
    // The pool lookup and the stopping of sounds are skipped when the same image, or image 0,
    // which stands for the current one, is started again and its pool entry is known.
    if (!(sameImage && !o->restartPending && o->poolIndex >= 0)) {
        if (imageId) o->imageId = imageId;
        voStopSounds(o);
        if (o->restartPending) o->bounds = {};
        int16_t pool = -1, slot = -1;
        // Without a pool entry the object ends up stopped with an empty image list. voUpdate
        // checks animating after its call for this reason.
        if (vdFindRange(o->imageId, &pool, &slot) < 0) {
            o->animating = 0;
            o->images[0] = {};
            o->poolIndex = o->slot = -1;
            o->restartPending = 0;
            if (o->onEvent) o->onEvent(o, kvoEventStopped);
            return;
        }
        o->poolIndex = pool;
        o->slot = slot;
    }
    uint32_t size = 0;
    const uint8_t* script = vdPoolScript(o->poolIndex, &size);
    if (!script) {
        o->animating = 0;
        o->images[0] = {};
        o->restartPending = 0;
        if (o->onEvent) o->onEvent(o, kvoEventStopped);
        return;
    }
    o->scriptPos = kvoFirstRecord;
    o->scriptBounds = vdScriptBounds(script);
    o->animating = 1;
    o->needsDrawing = 1;
    o->finished = 0;
    o->nextStepTime = s->stageClock;
    if (o->statusWord) *o->statusWord = kvoStatusStarted;

    const dcPoint e = firstEntry(script, size);
    const dcPoint topLeft{o->scriptBounds.left, o->scriptBounds.top};
    // The object takes its place from the script. With the bounds at x 100 and a first entry at
    // 10, origin is 110 and offset -10, so the entry is drawn at 10 + 110 - 10 = 110.
    if (keepPosition || o->positionGiven == kvoNoPosition) {
        o->origin = {int16_t(topLeft.x + e.x), int16_t(topLeft.y + e.y)};
        o->offset = {int16_t(-e.x), int16_t(-e.y)};
        o->positionGiven = 0;
        rectUnion(o->clipRect, o->scriptBounds);
    } else if (!(s->xOffsets[o->slot] || s->yOffsets[o->slot])) {
        // The origin cancels out when entries are placed: with origin 300 and bounds at 100 the
        // offset is -200, and an entry at 10 lands at 110. Later moves still work, as they change
        // the origin only.
        o->offset = {int16_t(topLeft.x - o->origin.x), int16_t(topLeft.y - o->origin.y)};
    } else {
        // Here the first entry lands on the origin itself, 10 + 300 - 10 = 300, before
        // newImageList subtracts the frame's own offset.
        o->offset = {int16_t(-e.x), int16_t(-e.y)};
    }
    o->restartPending = 0;
}

// Performs one step: checks whether it is due, restarts or rewinds the script if needed, plans the
// next step and then runs the script up to its next step end. An object without isDue is due at
// every call.
void voUpdate(vObject* o, memObject* dirty) {
    vdState* s = vdGetState();
    if (!s || !o || o->paused || !o->animating) return;
    if (o->isDue && !o->isDue(o)) {
        refreshCompanions(o);
        return;
    }
    if (o->restartPending) {
        voSetImage(o, o->imageId, nullptr, false);
        if (!o->animating) return;
        // Clearing animating here does not cancel the current step. The script below still runs
        // once, and later calls return at the top.
        if (o->flags & (kvoStopAfterRestart | kvoOneStep)) o->animating = 0;
        o->needsDrawing = 1;
        voScheduleNext(o);
    } else {
        const bool finishedStop = o->finished && (o->flags & kvoStopAtEnd);
        // The old area has to be added now, because newImageList replaces the bounds. An object
        // about to stop keeps its last images, so nothing of it needs erasing.
        if (!(o->flags & kvoNoOldArea) && !finishedStop) voAddArea(o, dirty);
        voScheduleNext(o);
        if (finishedStop) {
            // The stop is put off until both voices are done. The next step was already planned
            // above, so the sounds are checked again one interval later.
            if (!(o->flags & kvoNoSoundWait) && (o->soundDone[0] == 0 || o->soundDone[1] == 0))
                return;
            o->animating = 0;
            if (o->statusWord) *o->statusWord = kvoEventStopped;
            if (o->onEvent) o->onEvent(o, kvoEventStopped);
            return;
        }
        if (o->finished) {
            if (o->waitForSounds && (o->soundDone[0] == 0 || o->soundDone[1] == 0)) {
                refreshCompanions(o);
                return;
            }
            // Without kvoStopAtEnd a finished script starts over from its first record, which
            // makes the image loop.
            o->scriptPos = kvoFirstRecord;
            o->finished = 0;
        }
        o->needsDrawing = 1;
        if (o->flags & kvoOneStep) o->animating = 0;
    }

    uint32_t size = 0;
    const uint8_t* script = vdPoolScript(o->poolIndex, &size);
    const int count = script ? runScript(o, script, size) : 0;
    if (count > 0) {
        newImageList(o, count);
    } else {
        // A step without frames leaves the previous image list and bounds in place.
        o->noNewImage = 1;
    }
    refreshCompanions(o);
}

void voDrawImages(vObject* o) {
    vdState* s = vdGetState();
    if (!s || !o || o->hidden || o->slot < 0 || o->slot >= kvdSlotCount) return;
    const uint8_t* block = s->frames[o->slot];
    const uint32_t size = s->frameSizes[o->slot];
    if (o->clips) {
        dcGetClipRegion(s->clipSave);
        dcClipRect(o->clipRect);
    }
    const int frameCount = vdFrameCount(block, size);
    for (int k = 0; k < kvoMaxImages && o->images[k].frame != 0; ++k) {
        const voImageEntry& e = o->images[k];
        if (e.frame == -1) continue;
        // A frame number beyond the slot's frame count ends the drawing of the whole list, unlike
        // -1 or a missing record, which are only passed over.
        if (e.frame > frameCount) break;
        if (const uint8_t* record = vdFrameRecord(block, size, e.frame, nullptr))
            dcDrawBitmap(record, e.x, e.y, 8);
    }
    // The clip region is put back before the text is drawn, so the text lies over the images and
    // is not cut by clipRect.
    if (o->clips) dcSetClipRegion(s->clipSave);
    if (o->text) o->text->Draw();
}

namespace {

// A temporary object stepped once for an image; the caller deletes it.
vObject* steppedOnce(int16_t imageId) {
    vdState* s = vdGetState();
    if (!s) return nullptr;
    vObject* o = voNew(nullptr);
    o->imageId = imageId;
    // voUpdate ignores an object that is not animating. With kvoNoPosition the image takes the
    // place given by its script, and without isDue the step runs at once.
    o->animating = 1;
    o->positionGiven = kvoNoPosition;
    o->isDue = nullptr;
    const uint16_t wasUpdating = s->updating;
    s->updating = 1;
    // The driver's clipSave region only serves as a place for dirty areas here and is emptied
    // afterwards.
    voUpdate(o, s->clipSave);
    s->updating = wasUpdating;
    rgnSetEmpty(s->clipSave);
    return o;
}

} // namespace

int16_t vdGetImageRects(int16_t imageId, dcRect* out, int16_t capacity) {
    vObject* o = steppedOnce(imageId);
    if (!o) return 0;
    int16_t n = 0;
    for (int k = 0; k < kvoMaxImages && o->images[k].frame != 0; ++k) {
        const voImageEntry& e = o->images[k];
        int16_t w = 0, h = 0;
        if (e.frame < 0 || !vdFrameSize(o->slot, e.frame, &w, &h)) continue;
        if (out && n < capacity) out[n] = {e.x, e.y, int16_t(e.x + w), int16_t(e.y + h)};
        // Counting goes on past the capacity so that nothing is written beyond it, and the result
        // is cut to capacity at the end. A null out still gives that count.
        ++n;
    }
    delete o;
    return capacity < n ? capacity : n;
}

int16_t vdGetImagePositions(int16_t imageId, dcPoint* out, int16_t capacity) {
    vObject* o = steppedOnce(imageId);
    if (!o) return 0;
    int16_t n = 0;
    for (int k = 0; k < kvoMaxImages && o->images[k].frame != 0; ++k) {
        if (o->images[k].frame < 0) continue;
        if (out && n < capacity) out[n] = {o->images[k].x, o->images[k].y};
        ++n;
    }
    delete o;
    return capacity < n ? capacity : n;
}

// Moves the stored bounds of every pooled script of the image so that its frames, taken over all
// steps together, are centred in r. voSetImage reads these bounds, so the new place applies from
// the next start of the image.
void vdCentreRegions(const dcRect& r, int16_t imageId) {
    vdState* s = vdGetState();
    if (!s) return;
    for (int i = 0; i < kvdScriptPoolSize; ++i) {
        uint8_t* script = s->scripts[i];
        const uint32_t size = s->scriptSizes[i];
        if (!script || size < kvdScriptHeaderSize || s16(script + kvdScriptIdOffset) != imageId)
            continue;
        int16_t slot = -1;
        vdFindRange(imageId, nullptr, &slot);
        // The union of the parts, relative to the bounds' top-left.
        dcRect parts{};
        for (uint32_t pos = kvoFirstRecord; pos + 2 <= size;) {
            const uint8_t op = script[pos], len = script[pos + 1];
            if (op == kvoOpEnd) break;
            if (op != kvoOpFrames) {
                if (len < 2) break;
                pos += len;
                continue;
            }
            if (2 + 6u * len > size - pos) break;
            for (int k = 0; k < len; ++k) {
                const uint8_t* e = script + pos + 2 + 6 * k;
                int16_t w = 0, h = 0;
                vdFrameSize(slot, bmRead16(e) & 0x0FFF, &w, &h);
                const int16_t x = s16(e + 2), y = s16(e + 4);
                rectUnion(parts, {x, y, int16_t(x + w), int16_t(y + h)});
            }
            pos += 2 + 6u * len;
        }
        if (rectIsEmpty(parts)) continue;
        const dcRect b = vdScriptBounds(script);
        // With r from 0 to 640, bounds at 100 and parts from 20 to 60, dx is 320 - (100 + 40) =
        // 180. The bounds move to 280, and 280 + 40 is the wanted centre 320.
        const int dx = (r.left + r.right) / 2 - (b.left + (parts.left + parts.right) / 2);
        const int dy = (r.top + r.bottom) / 2 - (b.top + (parts.top + parts.bottom) / 2);
        vdSetScriptBounds(script, {int16_t(b.left + dx), int16_t(b.top + dy), int16_t(b.right + dx),
                                   int16_t(b.bottom + dy)});
    }
}
