#pragma once
// The record the slide-show builder's scrollers post to their owner when a
// slide or a picture is dropped, moved, copied, deleted or selected. The
// scroller makes it and posts it as the message's owned payload, so a
// message dropped before delivery frees it; a receiver that keeps it past
// its handler keeps the shared pointer.

#include "framework/files/filePath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Pictorion {

class CListener;
class RSender;

struct DragRecord {
    // kind
    static constexpr int16_t kCopy = 4;
    static constexpr int16_t kMove = 5;
    static constexpr int16_t kDropped = 6; // on a drop target, or deleted
    static constexpr int16_t kSelection = 8;
    // origin
    static constexpr int16_t kFromStrip = 2;
    static constexpr int16_t kFromPictureButtons = 3;
    // Names keep at most this many bytes.
    static constexpr size_t kMaxName = 511;
    // The strip's name and flavour for a dropped or deleted slide.
    static constexpr const char* kThumbnail = "Thumbnail";

    const void* source = nullptr; // the scroller that made it
    int16_t kind = 0;
    int16_t origin = 0;
    int16_t sourceIndex = -1;
    std::string name;
    fileSpec file; // the picture's, for a copy or a move
    int16_t destinationKind = 0;
    int16_t destinationIndex = -1;
    std::string flavour;
    fileSpec secondFile;
    const void* entry = nullptr; // the picture button's entry reference

    // The name cut to kMaxName bytes.
    void SetName(std::string_view text);
};

// At most `limit` bytes of UTF-8 text, never ending inside a character.
std::string CutOnCharacter(std::string_view text, size_t limit);

// A picture button dragged onto a drop target.
std::shared_ptr<DragRecord> PictureDroppedRecord(const void* scroller, std::string_view name,
                                                 const void* entry);
// A slide of the strip dropped on a drop target or deleted by key.
std::shared_ptr<DragRecord> SlideDroppedRecord(const void* strip, int16_t slide);
// A slide copied (kCopy) or moved (kMove) from one place of the strip to
// another, with its picture's name and file.
std::shared_ptr<DragRecord> SlideMovedRecord(const void* strip, int16_t kind, int16_t from,
                                             int16_t to, std::string_view name,
                                             const fileSpec& file);
// The strip's selection.
std::shared_ptr<DragRecord> SelectionRecord(const void* strip, int16_t slide);

// Posts the record to `target` as message `id`, the queue keeping it alive
// until delivery.
void PostDragRecord(RSender* sender, CListener* target, uint32_t id,
                    std::shared_ptr<DragRecord> record);

} // namespace Pictorion
