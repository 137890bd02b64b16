#pragma once
// Pictorion::StampEditorUndoRecord: an edit of the stamp in the stamp
// editor. It keeps a copy of the stamp's pixels and the editor's value;
// applying it exchanges the copy with the stamp's pixels, marks both of the
// editor's changes, gives the editor its value back and turns its toggle
// round.

#include "documents/undo/UndoRecord.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class StampEditorUndoRecord : public UndoRecord {
  public:
    // The row size is kept at most 4 x width by the caller.
    StampEditorUndoRecord(int16_t width, int16_t height, int16_t rowBytes);
    ~StampEditorUndoRecord() override;

    void SetTargetPixels(uint8_t* pixels) { target_ = pixels; }
    void SetChangeMarks(uint8_t* first, uint8_t* second) {
        firstMark_ = first;
        secondMark_ = second;
    }
    void SetValueWord(int16_t* word) { valueWord_ = word; }
    void SetResultWord(int16_t* word) { resultWord_ = word; }
    void SetToggleWord(int16_t* word) { toggleWord_ = word; }
    void SetStoredValue(int16_t value) { storedValue_ = value; }
    void SetMode(int16_t mode) { mode_ = mode; }
    // Copies row size x height bytes of the pixels.
    void SaveFrom(const uint8_t* pixels);
    // Nothing without a target or when no scratch block can be had.
    int16_t Apply() override;
    size_t MemorySize() const override { return PixelBytes(); }

    const uint8_t* GetSavedPixels() const { return saved_.get(); }

  private:
    size_t PixelBytes() const;
    size_t CopyBytes() const;

    uint8_t* target_ = nullptr;
    std::unique_ptr<uint8_t[]> saved_;
    int16_t width_, height_, rowBytes_;
    uint8_t* firstMark_ = nullptr;
    uint8_t* secondMark_ = nullptr;
    int16_t* valueWord_ = nullptr;
    int16_t* resultWord_ = nullptr;
    int16_t* toggleWord_ = nullptr;
    int16_t storedValue_ = -1;
    int16_t mode_ = 0;
};

} // namespace Pictorion
