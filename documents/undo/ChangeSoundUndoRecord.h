#pragma once
// Pictorion::ChangeSoundUndoRecord: a page sound of one kind replaced or
// deleted. Applying it puts the sound it holds back on the page and takes
// the page's present sound of that kind into the trash, holding that one
// for the next application.

#include "documents/undo/PageUndoRecord.h"

#include <cstdint>

namespace Pictorion {

class ChangeSoundUndoRecord : public PageUndoRecord {
  public:
    // The sound to put back (or none), its kind, and the action code.
    ChangeSoundUndoRecord(RPageData* page, RPageObject* sound, int16_t kind, uint32_t code);
    ~ChangeSoundUndoRecord() override;

    int16_t Apply() override;

    RPageObject* GetSound() const { return sound_; }
    int16_t GetKind() const { return kind_; }

  private:
    RPageObject* sound_;
    int16_t kind_;
};

} // namespace Pictorion
