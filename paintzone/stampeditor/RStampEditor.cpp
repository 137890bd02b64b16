/*
 * Edits a square copy of the panel's stamp and hands the result back through the panel. Open must
 * succeed before SetStamp takes a picture; SetStamp then copies it into working_, and edits act on
 * that copy until MakeResult writes it back. Presses, button commands and the steps of the clear
 * arrive as messages in ListenToMessage, which passes them to the editing methods. An edit first
 * saves the square with pushUndo, then changes pixels, then sets changed_ (is there something to
 * store) and dirty_ (is there something to revert). The undo records point straight into the
 * working pixels, so ForgetStamp drops both together.
 */
#include "paintzone/stampeditor/RStampEditor.h"

#include "documents/undo/StampEditorUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmPalette.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "paintzone/stampeditor/IStampPanel.h"
#include "paintzone/stampeditor/StampEditorHost.h"
#include "paintzone/stampeditor/StampGrid.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

using namespace StampEditorMessages;

namespace {

// The editor's own message: the clear's next step, on the next pass.
constexpr uint32_t kClearStep = fourCC("stCS");
// Tested as a bit of the host's modifiers, so other modifier bits may be set at the same time.
constexpr uint8_t kControlKey = 1;
constexpr uint16_t kFormat32 = bmDepth32; // plain rows, no compression
constexpr uint8_t kKeyReturn = 13, kKeyEnter = 3, kKeyEscape = 27;

// Whether a record is plain 32-bit pixels: no compression, no palette, no
// run rows.
bool isPlain32(const bmHeader& h) {
    // All four tests are needed before pixels are copied with memcpy: a 32-bit record may still be
    // compressed, have run rows or carry a palette flag.
    return bmDepthCode(h.format) == bmDepth32 && bmCompression(h.format) == bmCompressNone &&
           bmEncoding(h.format) == bmRowsPlain && !(h.format & bmPaletteFlag);
}

// Copies the top-left part of a plain 32-bit record of `size` bytes into
// the square; the rest of the square is left as it is.
void copyPlainInto(const uint8_t* record, size_t size, std::span<uint32_t> square, int32_t n) {
    // A record larger than the square is cropped and a smaller one fills only its corner. With n =
    // 32, a record 40 wide and 20 high gives 32 columns and 20 rows.
    const bmHeader h = bmReadHeader(record);
    const int32_t columns = std::min<int32_t>(h.width, n), rows = std::min<int32_t>(h.height, n);
    for (int32_t r = 0; r < rows; ++r) {
        const size_t at = bmHeaderSize + size_t(r) * h.rowBytes;
        const size_t bytes = size_t(columns) * 4;
        // Stops at the first row that does not lie wholly inside the record, or when the rows are
        // shorter than the columns to copy; rows already copied stay.
        if (at + bytes > size || size_t(h.rowBytes) < bytes) return;
        std::memcpy(square.data() + size_t(r) * size_t(n), record + at, bytes);
    }
}

} // namespace

RStampEditor::RStampEditor(IStampPanel* owner, IStampEditorHost* host)
    : RSender(kSenderId), RTextDrawerOwner(kContentName), owner_(owner), host_(host),
      colour_(StampPixel(255, 255, 255, 205)) {
    // The program's colour is shared with the rest of the program, so the old one is kept here for
    // the destructor to put back.
    savedProgramColour_ = host_->GetProgramColour();
    setProgramColour(colour_);
}

RStampEditor::~RStampEditor() {
    // Listening ends before anything is torn down, so no input or window event reaches a
    // half-deleted editor.
    host_->RemoveMainWindowListener(this);
    for (int16_t sound : {kClearSound, kFillSound, kPaintSound, kUndoSound, kPickSound})
        host_->StopSound(sound);
    Unregister();
    deleteScreen();
    // The undo manager goes first, so that forgetting the stamp makes none.
    if (undo_) host_->PopUndoManager();
    undo_ = nullptr;
    ForgetStamp();
    DisposeBitmapData(palette_);
    palette_ = nullptr;
    if (editingActive_ || contentOpen_) host_->RestoreEaselMenus();
    host_->SetProgramColour(savedProgramColour_);
}

void RStampEditor::setProgramColour(uint32_t pixel) {
    host_->SetProgramColour(
        dcColorFromRGB(StampPixelRed(pixel), StampPixelGreen(pixel), StampPixelBlue(pixel)));
}

// ---- opening ---------------------------------------------------------------------------

int16_t RStampEditor::Open() {
    // Listening starts before the screen is built, so it is on even when buildScreen reports the
    // missing palette.
    host_->AddMainWindowListener(this);
    Register(kInputAllEvents);
    const int16_t result = buildScreen();
    if (result == 0) {
        // On a first open undo_ is still null, so this only resets the stamp's state; the undo
        // manager is pushed after it. SetStamp does nothing until editingActive_ is set.
        ForgetStamp();
        undo_ = host_->PushUndoManager();
        editingActive_ = 1;
    }
    host_->SetModalMenus();
    return result;
}

// ---- the stamp ---------------------------------------------------------------------------

std::span<uint32_t> RStampEditor::Pixels() const {
    // The span stays good only while working_ lives. SetStamp keeps that block locked, which lets
    // the undo records hold raw pointers to the same pixels.
    if (!working_) return {};
    auto* block = static_cast<uint8_t*>(memDerefHandle(working_));
    return {reinterpret_cast<uint32_t*>(block + bmHeaderSize), size_t(side_) * size_t(side_)};
}

void RStampEditor::ForgetStamp() {
    for (memObject** picture : {&working_, &backup_}) {
        if (!*picture) continue;
        // SetStamp and StartClear lock these blocks for as long as they are held, so the lock is
        // dropped before the handle is freed.
        memSetLockCount(*picture, 0);
        memFreeHandle(*picture);
        *picture = nullptr;
    }
    // Only the pointer is dropped: the panel owns this picture.
    source_ = nullptr;
    clearRunning_ = 0;
    changed_ = 0;
    // dirty_ is -1 for a stamp loaded and not yet edited, 1 after an edit and 0 right after a
    // revert.
    dirty_ = -1;
    // The records of the stamp point into its pixels: they go with it.
    if (undo_ && undo_->RecordCount()) {
        // Popping and pushing again leaves an empty manager in the same place on top.
        host_->PopUndoManager();
        undo_ = host_->PushUndoManager();
    }
}

void RStampEditor::SetStamp(memObject* picture, bool newStamp) {
    if (!editingActive_) return;
    // Must come before ForgetStamp, because MakeResult reads both working_ and source_. The panel
    // therefore has to keep the previous picture's handle alive until this call.
    if (changed_ && source_) owner_->StoreEditedStamp(true, MakeResult());
    ForgetStamp();
    if (!picture || memGetHandleSize(picture) < bmHeaderSize) return;
    // Only the width sets the side; the height counts later, when the picture is drawn in.
    const int32_t n = bmReadHeader(memDerefHandle(picture)).width;
    if (n <= 0) return;
    // A width of 32 gives 32 x 32 x 4 = 4096 bytes of pixels, and the 8-byte header makes the
    // block 4104.
    const uint32_t pixelBytes = uint32_t(n) * uint32_t(n) * 4;
    working_ = memAllocHandle(pixelBytes + uint32_t(bmHeaderSize));
    if (!working_ || !memLockHandle(working_)) {
        // On failure the editor is left without a stamp, and the editing methods return early
        // while working_ is null.
        if (working_) memFreeHandle(working_);
        working_ = nullptr;
        return;
    }
    newStamp_ = newStamp ? 1 : 0;
    source_ = picture;
    side_ = n;
    bmWriteHeader(memDerefHandle(working_), {uint16_t(n), uint16_t(n), uint16_t(n * 4), kFormat32});
    // Working space of one whole square for Mirror and Rotate, sized here so that it matches the
    // side.
    scratch_.assign(size_t(n) * size_t(n), 0);
    std::span<uint32_t> pixels = Pixels();
    std::fill(pixels.begin(), pixels.end(), kEmptyStampPixel);
    if (!newStamp) drawSourceIntoWorking(picture);
    dirty_ = newStamp ? 1 : -1;
    redraw();
}

// The picture drawn over the square from its top-left corner as it is, any
// kind of record (decoded first); what it does not cover stays as it is.
void RStampEditor::drawSourceIntoWorking(memObject* source) {
    const uint32_t size = memGetHandleSize(source);
    const auto* record = static_cast<const uint8_t*>(memDerefHandle(source));
    if (!record || size < bmHeaderSize) return;
    if (isPlain32(bmReadHeader(record))) return copyPlainInto(record, size, Pixels(), side_);
    // The picture belongs to the caller and may still be in use, so the decoding is done on a
    // copy.
    memObject* copy = memAllocHandle(size);
    if (!copy) return;
    std::memcpy(memDerefHandle(copy), record, size);
    if (DecompressImageHandle(copy, 32) == kDecompressImageDone) {
        const auto* decoded = static_cast<const uint8_t*>(memDerefHandle(copy));
        // Checked again after decoding: copyPlainInto reads the rows as raw 32-bit pixels and
        // cannot handle anything else.
        if (isPlain32(bmReadHeader(decoded)))
            copyPlainInto(decoded, memGetHandleSize(copy), Pixels(), side_);
    }
    memFreeHandle(copy);
}

// Has a side effect on the panel's picture: when source_ has the right shape, the edit is written
// into it and null is returned. Otherwise the caller gets a new handle that it owns.
memObject* RStampEditor::MakeResult() {
    if (!changed_ || !source_ || !working_) return nullptr;
    const uint32_t sourceSize = memGetHandleSize(source_);
    auto* source = static_cast<uint8_t*>(memDerefHandle(source_));
    const size_t rowBytes = size_t(side_) * 4;
    if (source && sourceSize >= bmHeaderSize) {
        const bmHeader h = bmReadHeader(source);
        // In place only over n rows of n plain 32-bit pixels.
        if (isPlain32(h) && h.width == side_ && h.height == side_ && h.rowBytes >= rowBytes &&
            bmHeaderSize + size_t(h.rowBytes) * size_t(side_) <= sourceSize) {
            const std::span<uint32_t> pixels = Pixels();
            // Goes row by row because the source's rows may be longer than the square's. With n =
            // 32 and rows of 136 bytes, 128 are copied and the last 8 of each row are left alone.
            for (int32_t r = 0; r < side_; ++r)
                std::memcpy(source + bmHeaderSize + size_t(r) * h.rowBytes,
                            pixels.data() + size_t(r) * size_t(side_), rowBytes);
            return nullptr;
        }
    }
    const uint32_t size = memGetHandleSize(working_);
    memObject* result = memAllocHandle(size);
    if (!result) return nullptr;
    std::memcpy(memDerefHandle(result), memDerefHandle(working_), size);
    return result;
}

void RStampEditor::markEdited() {
    changed_ = 1;
    dirty_ = 1;
}

// Call this before changing pixels and before markEdited: it saves the whole square and the values
// of dirty_ and changed_ as they stand at this moment.
void RStampEditor::pushUndo(uint32_t action) {
    if (!undo_ || !working_) return;
    auto record =
        std::make_unique<StampEditorUndoRecord>(int16_t(side_), int16_t(side_), int16_t(side_ * 4));
    auto* pixels = reinterpret_cast<uint8_t*>(Pixels().data());
    record->SetTargetPixels(pixels);
    record->SaveFrom(pixels);
    // Entries 1 and 2 are the grid and the actual-size view, in the order of the Sprite list in
    // the screen's code. Without such an object the record gets a member byte to mark instead, so
    // its pointer is never null.
    vObject* grid = sprites_[1] ? voFindById(sprites_[1]) : nullptr;
    vObject* view = sprites_[2] ? voFindById(sprites_[2]) : nullptr;
    record->SetChangeMarks(grid ? &grid->needsDrawing : &gridMark_,
                           view ? &view->needsDrawing : &viewMark_);
    record->SetValueWord(&dirty_);
    record->SetResultWord(&changed_);
    record->SetToggleWord(&undoPending_);
    record->SetStoredValue(dirty_);
    record->SetMode(changed_);
    undoPending_ = 0;
    record->SetActionName(action);
    undo_->AddRecord(std::move(record));
}

// ---- edits -----------------------------------------------------------------------------

void RStampEditor::CellAt(int32_t point, int32_t* column, int32_t* row) const {
    *column =
        StampGridCell(PackedX(point) - gridRect_.left, side_, gridRect_.right - gridRect_.left);
    *row = StampGridCell(PackedY(point) - gridRect_.top, side_, gridRect_.bottom - gridRect_.top);
}

// Makes no undo record and sets no marks; pressGrid does both once for the press. It redraws only
// when Set reports true.
void RStampEditor::SetPixel(int32_t column, int32_t row, bool erase) {
    if (!working_) return;
    StampSquare square(Pixels(), side_);
    if (square.Set(column, row, erase ? kEmptyStampPixel : colour_)) redraw();
}

void RStampEditor::Fill(int32_t column, int32_t row) {
    // replaceColour_ must already hold the colour of the clicked cell; pressGrid reads it just
    // before. Filling a colour with itself would change nothing.
    if (!working_ || colour_ == replaceColour_) return;
    StampSquare(Pixels(), side_).Fill(column, row, replaceColour_, colour_);
    redraw();
}

void RStampEditor::Mirror(bool horizontal) {
    if (!working_) return;
    pushUndo(kMirrorAction);
    StampSquare square(Pixels(), side_);
    if (horizontal)
        square.MirrorHorizontally(scratch_);
    else
        square.MirrorVertically(scratch_);
    markEdited();
    redraw();
}

void RStampEditor::Rotate() {
    if (!working_) return;
    pushUndo(kRotateAction);
    StampSquare(Pixels(), side_).Rotate(scratch_);
    markEdited();
    redraw();
}

void RStampEditor::Revert() {
    // The square already shows the installed picture when dirty_ is 0, so a second revert adds no
    // undo record.
    if (dirty_ == 0 || !working_) return;
    pushUndo(kRevertAction);
    memObject* original = owner_->GetOriginalStampBitmap();
    if (!original) return;
    drawSourceIntoWorking(original);
    memFreeHandle(original);
    // The two marks part here: dirty_ 0 says there is nothing left to revert, while changed_ 1
    // makes sure the reverted picture is still handed to the panel.
    dirty_ = 0;
    changed_ = 1;
    redraw();
}

void RStampEditor::pressGrid(int32_t point) {
    if (!working_ || !(paintMode_ || fillMode_)) return;
    int32_t column, row;
    CellAt(point, &column, &row);
    // Control changes the meaning by mode: in paint mode it erases the cell, in fill mode it uses
    // Recolour in place of the fill that starts from the clicked cell.
    const bool control = (host_->Modifiers() & kControlKey) != 0;
    StampSquare square(Pixels(), side_);
    if (fillMode_) {
        // Leaves before pushUndo, so a fill outside the square adds no undo record, and At is not
        // asked for a cell that does not exist.
        if (!square.Contains(column, row)) return;
        replaceColour_ = square.At(column, row);
        pushUndo(kFillAction);
        if (control) {
            square.Recolour(replaceColour_, colour_);
            redraw();
        } else {
            Fill(column, row);
        }
        host_->PlaySound(kFillSound, point);
    } else {
        pushUndo(kPaintAction);
        SetPixel(column, row, control);
        host_->PlaySound(kPaintSound, point);
    }
    // Comes last so that the undo record above has taken the marks from before this press.
    markEdited();
}

void RStampEditor::pickColour(int32_t point) {
    if (!palette_) return;
    const bmHeader h = bmReadHeader(palette_);
    // An empty picture would give std::clamp an upper bound of -1, below its lower bound of 0.
    if (h.width == 0 || h.height == 0) return;
    // The palette's press area begins 12 rows below the top of its picture, so the margin is added
    // back: a press 5 below the area's top reads row 17. Clamping keeps a press past the edge on
    // the last pixel.
    const int x = std::clamp(PackedX(point) - paletteRect_.left, 0, h.width - 1);
    const int y =
        std::clamp(PackedY(point) - paletteRect_.top + kPaletteTopMargin, 0, h.height - 1);
    const int32_t raw = bmGetPixel(palette_, x, y);
    const uint16_t depth = bmDepthCode(h.format);
    // A 16-bit pixel is never negative: that is a failed read.
    if (depth == bmDepth16 && raw < 0) return;
    const std::optional<uint32_t> picked = StampPaletteColour(depth, uint32_t(raw));
    // A pixel that gives no colour leaves the current colour and the program's colour as they
    // were.
    if (!picked) return;
    colour_ = *picked;
    host_->PlaySound(kPickSound, point);
    redraw();
    setProgramColour(colour_);
}

// ---- the clear -------------------------------------------------------------------------

void RStampEditor::StartClear() {
    if (!working_) return;
    pushUndo(kClearAction);
    const uint32_t size = memGetHandleSize(working_);
    // The backup of an earlier clear of the same stamp is used again; it has the right size
    // because ForgetStamp frees it before the side can change.
    if (!backup_) {
        backup_ = memAllocHandle(size);
        if (backup_ && !memLockHandle(backup_)) {
            memFreeHandle(backup_);
            backup_ = nullptr;
        }
    }
    if (!backup_) {
        PostToListener(this, kClearEnded, nullptr, 0);
        return;
    }
    // The oval eats into the backup only. The working picture keeps its pixels until clearEnded,
    // so the actual-size view still shows the stamp while the grid empties.
    std::memcpy(memDerefHandle(backup_), memDerefHandle(working_), size);
    clearOval_ = StampClearOvalStart(side_);
    // From here GridPicture gives the backup to the grid.
    clearRunning_ = 1;
    markEdited();
    clearStep();
}

// The oval painted empty into the backup, grown; the next step on the next
// pass, until it has passed the square's edges.
void RStampEditor::clearStep() {
    // A step still waiting in the queue when the stamp was forgotten finds the flag at 0 and ends
    // here.
    if (!clearRunning_ || !backup_) return;
    if (StampClearOvalDone(clearOval_, side_)) {
        PostToListener(this, kClearEnded, nullptr, 0);
        return;
    }
    auto* block = static_cast<uint8_t*>(memDerefHandle(backup_));
    std::span<uint32_t> pixels(reinterpret_cast<uint32_t*>(block + bmHeaderSize),
                               size_t(side_) * size_t(side_));
    StampFillOval(pixels, side_, clearOval_, kEmptyStampPixel);
    clearOval_ = StampClearOvalGrown(clearOval_, side_);
    redraw();
    // Posting the next step, rather than looping, gives the screen a chance to draw each size of
    // the oval.
    PostToListener(this, kClearStep, nullptr, 0);
}

void RStampEditor::clearEnded() {
    // Switches the grid back to the working picture, which is emptied below before the redraw. The
    // backup stays allocated for the next clear.
    clearRunning_ = 0;
    if (working_) {
        std::span<uint32_t> pixels = Pixels();
        std::fill(pixels.begin(), pixels.end(), kEmptyStampPixel);
    }
    redraw();
    host_->StopSound(kClearSound);
}

// ---- finishing -------------------------------------------------------------------------

void RStampEditor::done(bool keepChanges) {
    // Cancel works by dropping the mark: MakeResult is then not called, so the panel's picture is
    // not written to.
    if (!keepChanges) changed_ = 0;
    memObject* result = changed_ ? MakeResult() : nullptr;
    // The panel is told even when nothing changed. True with no handle is the normal result of an
    // edit made in place.
    owner_->StoreEditedStamp(changed_ != 0, result);
    // Posted after the result is stored, so the listener closes the editor on a later pass and not
    // while this method is still running in it.
    if (CListener* listener = owner_->GetStampEditorListener())
        PostToListener(listener, kMsgStampEditorDone, nullptr, 0);
}

// ---- messages and input ----------------------------------------------------------------

void RStampEditor::ListenToMessage(RMessage& message, int) {
    // For grid and palette presses the tag is the packed stage point; the other messages do not
    // use it.
    const int32_t point = int32_t(message.tag);
    switch (message.messageId) {
    case kPaintMode:
        // The grid's hot spot is removed and made again to change its cursor, so this is done only
        // when the mode really changes. The two mode flags are then set as a pair, which keeps
        // them from both being on.
        if (!paintMode_) setGridCursor(kPaintCursor);
        paintMode_ = 1;
        fillMode_ = 0;
        return;
    case kFillMode:
        if (!fillMode_) setGridCursor(kFillCursor);
        fillMode_ = 1;
        paintMode_ = 0;
        return;
    case kUndo:
        host_->PlaySound(kUndoSound, 0);
        if (undo_) undo_->Undo();
        // The grid, the view and the swatch are marked for drawing whether or not there was a
        // record to undo.
        redraw();
        return;
    case kClear:
        host_->PlaySound(kClearSound, 0);
        if (hotSpots_) hotSpots_->StopAnimations();
        StartClear();
        return;
    case kMirror:
        Mirror(true);
        return;
    case kRotate:
        Rotate();
        return;
    case kRevert:
        Revert();
        return;
    case kCancel:
        done(false);
        return;
    case kDone:
        done(true);
        return;
    case kPalettePress:
        pickColour(point);
        return;
    case kGridPress:
        pressGrid(point);
        return;
    case kClearStep:
        clearStep();
        return;
    case kClearEnded:
        clearEnded();
        return;
    default:
        return;
    }
}

int16_t RStampEditor::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn) pressButtonWithMessage(kDone);
    if (code == kKeyEscape) pressButtonWithMessage(kCancel);
    return 1;
}

int16_t RStampEditor::TextInput(int8_t character, const uint16_t*, uint8_t) {
    const uint8_t c = uint8_t(character);
    // Enter arrives here as character 3 and counts as done; KeyDown looks only for Return and
    // Escape.
    if (c == kKeyEnter || c == kKeyReturn) pressButtonWithMessage(kDone);
    if (c == kKeyEscape) pressButtonWithMessage(kCancel);
    return 1;
}

int16_t RStampEditor::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                int32_t tripleClick) {
    // buildScreen took the hot spot list off the input chain, so it hears the mouse only through
    // these calls.
    if (hotSpots_) hotSpots_->MouseDown(button, point, doubleClick, tripleClick);
    return 1;
}

int16_t RStampEditor::MouseUp(int16_t button, int32_t point) {
    if (hotSpots_) hotSpots_->MouseUp(button, point);
    // The paint sound started by pressGrid lasts until the button is released at the latest.
    if (paintMode_) host_->StopSound(kPaintSound);
    return 1;
}

// While the button is held in paint mode, the cells the pointer crosses
// are painted (erased with control); the press made the undo record.
int16_t RStampEditor::MouseMoved(int16_t part, int32_t point) {
    if (hotSpots_) hotSpots_->MouseMoved(part, point);
    const int16_t x = PackedX(point), y = PackedY(point);
    // Right and bottom are outside, as in the cell arithmetic: a grid from 10 to 42 takes x from
    // 10 to 41.
    const bool inGrid =
        x >= gridRect_.left && x < gridRect_.right && y >= gridRect_.top && y < gridRect_.bottom;
    // Moves also arrive with no button held, so the host is asked before any cell is painted.
    if (!inGrid || !paintMode_ || !working_ || !host_->IsMouseButtonDown()) return 1;
    int32_t column, row;
    CellAt(point, &column, &row);
    SetPixel(column, row, (host_->Modifiers() & kControlKey) != 0);
    return 1;
}

} // namespace Pictorion
