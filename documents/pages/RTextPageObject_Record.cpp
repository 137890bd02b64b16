// RTextPageObject: the text record, built from values or from the editor,
// read back into the editor, and the style table taken from the editor.

#include "documents/pages/RTextPageObject.h"

#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "interface/layout/RDocumentTransformer.h"
#include "vdriver/ShellServices.h"
#include "vdriver/sound/soundBytes.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Pictorion {

namespace {

// Offsets of the record's fields.
constexpr size_t kLengthAt = 0;
// Four signed 16-bit values, top, left, bottom and right, at 4, 6, 8 and 10; the font name follows
// at 12.
constexpr size_t kRectAt = 4;
constexpr size_t kFontNameAt = 12;
constexpr size_t kFlagsAt = 44;
constexpr size_t kSizeAt = 46;
constexpr size_t kMarkerAt = 48;
constexpr size_t kColorAt = 50;
constexpr size_t kJustificationAt = 54;

// Kinds of colour word that stand for no colour.
constexpr uint8_t kColorKindSpecial = 0x80;
constexpr uint8_t kColorKindNone = 0xFF;

using vdsound::be16;
using vdsound::be32;
using vdsound::putBE16;
using vdsound::putBE32;

// Made anew for each call, so a conversion uses the canvas rectangle as it is at that moment.
RDocumentTransformer CanvasTransform() {
    return RDocumentTransformer(GetAppCanvasRect());
}

// The style of the record's fields, for the editor.
RTextObjectStyle StyleOf(const RTextRecordFields& fields, int32_t fontId) {
    RTextObjectStyle style;
    std::memcpy(style.fontName, fields.fontName, sizeof style.fontName);
    style.flags = fields.flags;
    style.size = fields.size;
    style.color = fields.color;
    style.fontId = fontId;
    return style;
}

} // namespace

bool ReadTextRecord(const void* record, size_t size, RTextRecordFields* out) {
    // A record of exactly 56 bytes is accepted and gives an empty text.
    if (!record || !out || size < kTextRecordHeaderSize) return false;
    const auto* b = static_cast<const uint8_t*>(record);
    // The fields are gathered in a local and copied out at the end, so a refused record leaves
    // *out untouched.
    RTextRecordFields f;
    f.length = be32(b + kLengthAt);
    // The cast through int16_t keeps the sign: stored bytes FF F6 are read as -10, not 65526.
    f.rect.top = int16_t(be16(b + kRectAt));
    f.rect.left = int16_t(be16(b + kRectAt + 2));
    f.rect.bottom = int16_t(be16(b + kRectAt + 4));
    f.rect.right = int16_t(be16(b + kRectAt + 6));
    // The name is taken only within its field and always ends there.
    std::memcpy(f.fontName, b + kFontNameAt, sizeof f.fontName - 1);
    f.fontName[sizeof f.fontName - 1] = 0;
    f.flags = be16(b + kFlagsAt);
    f.size = int16_t(be16(b + kSizeAt));
    colorFromBytes(b + kColorAt, &f.color);
    f.justification = int16_t(be16(b + kJustificationAt));
    // Points into the record and is not a copy, so the caller must keep the record allocated, or
    // its handle locked, while it uses the text.
    f.text = reinterpret_cast<const char*>(b + kTextRecordHeaderSize);
    // The stored length is not relied on. A record of 100 bytes that claims 500 gives min(500, 100
    // - 56) = 44, while f.length keeps 500.
    f.textLength = std::min<size_t>(f.length, size - kTextRecordHeaderSize);
    *out = f;
    return true;
}

void RTextPageObject::BuildRecord(const dcRect& rect, dcColor color, const RTextObjectStyle& style,
                                  uint16_t flags, int16_t fontSize, int16_t justification,
                                  const char* text, size_t length) {
    // From here on the length alone decides whether text is copied, so null text makes a record of
    // just the 56 fixed bytes.
    if (!text) length = 0;
    const size_t size = kTextRecordHeaderSize + length;
    // Block sizes are 32-bit, and a larger sum would be cut by the cast below. This return and the
    // one after a failed allocation leave the old record in place.
    if (size > UINT32_MAX) return;
    auto* b = static_cast<uint8_t*>(memAllocPtr(uint32_t(size)));
    if (!b) return;
    std::memset(b, 0, kTextRecordHeaderSize);
    putBE32(b + kLengthAt, uint32_t(length));
    // A copy is converted, because the rectangle comes in screen coordinates and the caller's must
    // not change. LoadIntoEditor does the reverse.
    dcRect document = rect;
    CanvasTransform().ScreenToDocument(document);
    putBE16(b + kRectAt, uint16_t(document.top));
    putBE16(b + kRectAt + 2, uint16_t(document.left));
    putBE16(b + kRectAt + 4, uint16_t(document.bottom));
    putBE16(b + kRectAt + 6, uint16_t(document.right));
    std::memcpy(b + kFontNameAt, style.fontName, sizeof style.fontName);
    putBE16(b + kFlagsAt, flags);
    putBE16(b + kSizeAt, uint16_t(fontSize));
    putBE16(b + kMarkerAt, kTextRecordMarker);
    const uint8_t kind = dcColorKindByte(color);
    // Both kinds are stored as the one value dcColorNone, so a colour word of kind 0x80 does not
    // reach the record with its own red, green and blue bytes.
    if (kind == kColorKindSpecial || kind == kColorKindNone) color = dcColorNone;
    b[kColorAt] = dcColorRed(color);
    b[kColorAt + 1] = dcColorGreen(color);
    b[kColorAt + 2] = dcColorBlue(color);
    b[kColorAt + 3] = dcColorKindByte(color);
    putBE16(b + kJustificationAt, uint16_t(justification));
    if (length) std::memcpy(b + kTextRecordHeaderSize, text, length);
    // The old record goes only after the text has been copied, so the text passed in may point
    // into that old record.
    FreeRecord();
    record_ = b;
    recordSize_ = uint32_t(size);
    // Sets the object's flag only; SetChanged touches the editor's flag just for the value 0.
    SetChanged(1, 0);
}

void* RTextPageObject::BuildFromEditor(RPageTextEditor* editor) {
    if (!editor) return record_;
    RTextObjectStyle style;
    // Starting values for whatever GetSelectionStyle does not fill in.
    style.size = 0;
    style.flags = 0;
    style.color = dcColorBlack;
    editor->GetSelectionStyle(&style);
    const std::string text = editor->CopyTextUTF8();
    BuildRecord(editor->GetTextRect(), style.color, style, style.flags, style.size,
                editor->GetJustification(), text.data(), text.size());
    // The record now matches the editor, so SyncFromEditor will not build it again until the
    // editor reports another change.
    editor->SetChanged(false);
    CaptureStyles(editor);
    return record_;
}

void RTextPageObject::CaptureStyles(RPageTextEditor* editor) {
    if (!editor) return;
    uint32_t size = 0;
    // A failed measurement returns before anything is touched, so the earlier table survives.
    if (editor->MeasureStyleTable(&size) != 0) return;
    // One run is the record's own style: no table.
    if (size <= RStoredStyleTable::DataSizeFor(1)) {
        styleTable_.Clear();
        styleSize_ = 0;
        return;
    }
    // The measured size is used for both the buffer and the write, so nothing may change the
    // editor's text or styles between the two calls.
    std::vector<uint8_t> table(size);
    editor->WriteStyleTable(table.data(), size);
    styleTable_.SetData(table.data(), table.size());
    styleSize_ = styleTable_.GetDataSize();
}

int32_t RTextPageObject::LoadIntoEditor(RPageTextEditor* editor, bool first, bool justify) {
    if (!editor) return -1;
    // The record wins over the source, since it may hold later edits. recordSize_ is the size for
    // whichever is used.
    const void* data = record_;
    size_t size = recordSize_;
    const bool fromSource = !data && source_;
    if (fromSource) {
        data = memLockHandle(source_);
        size = std::min<size_t>(recordSize_, memGetHandleSize(source_));
    }
    RTextRecordFields f;
    // Covers three cases: neither record nor source, a source that could not be locked, and a
    // record shorter than its fixed part. The editor has not been touched yet.
    if (!data || !ReadTextRecord(data, size, &f)) {
        if (fromSource && data) memUnlockHandle(source_);
        return -1;
    }
    dcRect rect = f.rect;
    CanvasTransform().DocumentToScreen(rect);
    const RTextObjectStyle style = StyleOf(f, loadFontId_);
    editor->Init(rect, style, kTextObjectMaxLines, 0, first);
    editor->SetViewRect(rect, first);
    editor->SetJustification(f.justification, first, justify);
    editor->UpdateLayout();
    editor->SetBoundsRect(GetAppCanvasRect());
    // The text goes in before the styles, because the style runs below are worked out against the
    // editor's text length.
    editor->SetTextUTF8(f.text, f.textLength, first, justify, f.fontName);
    // An empty text has no characters for style runs to cover, so the table is dropped and the
    // record's single style is used.
    if (f.textLength == 0) {
        styleTable_.Clear();
        styleSize_ = 0;
    }
    std::unique_ptr<RTextStyleRuns> runs;
    if (styleTable_.HasRecords())
        runs = editor->StylesFromTable(styleTable_.GetData(), styleTable_.GetDataSize(),
                                       editor->GetTextLength());
    if (runs)
        editor->SetStyles(runs.get(), first, justify, true);
    else
        editor->SetTextStyle(style, first, justify, true);
    // On a first load the sprite is placed too: its bounds become the screen rectangle and its
    // origin that rectangle's top-left corner.
    if (first) {
        if (vObject* sprite = editor->GetSprite()) {
            sprite->bounds = rect;
            sprite->origin = {rect.left, rect.top};
        }
    }
    // Held until here because f.text points into the locked source.
    if (fromSource) memUnlockHandle(source_);
    return 0;
}

int32_t RTextPageObject::CreateFromStyle(RPageTextEditor* editor, const dcRect& rect, dcColor color,
                                         const RTextObjectStyle& style, uint16_t flags,
                                         int16_t fontSize, int16_t justification, const char* text,
                                         size_t length, int32_t fontId, bool first, bool justify) {
    BuildRecord(rect, color, style, flags, fontSize, justification, text, length);
    // Reaches the editor through StyleOf within LoadIntoEditor and is set back to 0 afterwards, so
    // later loads do not reuse this font id.
    loadFontId_ = fontId;
    const int32_t status = LoadIntoEditor(editor, first, justify);
    loadFontId_ = 0;
    return status;
}

} // namespace Pictorion
