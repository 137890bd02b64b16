/*
 * Builds the drag records for picture buttons and for slides of a strip, and posts them to a
 * listener through the global message queue. Each builder returns a fresh shared record with its
 * source, kind, origin and index filled in; the slide builders share StripRecord for these.
 * PostDragRecord then hands the record to a message, which holds it until delivery.
 */
#include "interface/scrollers/DragRecord.h"

#include "framework/events/RMessage.h"
#include "framework/events/wkMessageQueue.h"

#include <utility>

namespace Pictorion {

std::string CutOnCharacter(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Bytes 0 to limit - 1 are kept, so the test looks at the first byte cut off. With limit 511
    // and a two-byte character at bytes 510 and 511, end steps back from 511 to 510 and the whole
    // character is dropped.
    size_t end = limit;
    // Back over continuation bytes (10xxxxxx) to the start of the character
    // the limit falls in.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void DragRecord::SetName(std::string_view text) {
    name = CutOnCharacter(text, kMaxName);
}

std::shared_ptr<DragRecord> PictureDroppedRecord(const void* scroller, std::string_view name,
                                                 const void* entry) {
    auto record = std::make_shared<DragRecord>();
    record->source = scroller;
    record->kind = DragRecord::kDropped;
    record->origin = DragRecord::kFromPictureButtons;
    // A picture button has no strip index, so the receiver identifies it by entry and name.
    record->sourceIndex = -1;
    record->SetName(name);
    record->entry = entry;
    return record;
}

namespace {
// A record of the strip: the scroller, the kind, origin 2 and the slide.
std::shared_ptr<DragRecord> StripRecord(const void* strip, int16_t kind, int16_t slide) {
    auto record = std::make_shared<DragRecord>();
    record->source = strip;
    record->kind = kind;
    record->origin = DragRecord::kFromStrip;
    record->sourceIndex = slide;
    return record;
}
} // namespace

std::shared_ptr<DragRecord> SlideDroppedRecord(const void* strip, int16_t slide) {
    auto record = StripRecord(strip, DragRecord::kDropped, slide);
    record->SetName(DragRecord::kThumbnail);
    record->flavour = DragRecord::kThumbnail;
    return record;
}

std::shared_ptr<DragRecord> SlideMovedRecord(const void* strip, int16_t kind, int16_t from,
                                             int16_t to, std::string_view name,
                                             const fileSpec& file) {
    auto record = StripRecord(strip, kind, from);
    record->SetName(name);
    record->file = file;
    record->destinationKind = DragRecord::kFromStrip;
    record->destinationIndex = to;
    record->flavour = DragRecord::kThumbnail;
    return record;
}

std::shared_ptr<DragRecord> SelectionRecord(const void* strip, int16_t slide) {
    return StripRecord(strip, DragRecord::kSelection, slide);
}

void PostDragRecord(RSender* sender, CListener* target, uint32_t id,
                    std::shared_ptr<DragRecord> record) {
    // The raw pointer is read here, before the move below empties record; message.owned then keeps
    // that same object alive.
    RMessage message(id, record.get(), 0);
    message.sender = sender;
    message.target = target;
    message.owned = std::move(record);
    wkMessageQueue::Global().Post(std::move(message));
}

} // namespace Pictorion
