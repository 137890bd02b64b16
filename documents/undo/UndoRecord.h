#pragma once
// Pictorion::UndoRecord: one change the child can take back. A record holds
// the state before (or after) the change and exchanges it with the present
// state each time it is applied, so one operation serves undo and redo.
// Pictorion::CompositeUndoRecord: several records taken back as one step.

#include "framework/text/tString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Pictorion {

// The string table of the action names and of the Edit menu's words.
constexpr const char* kUndoStringsTable = "UndoStrings";

class UndoRecord {
  public:
    UndoRecord() = default;
    virtual ~UndoRecord();
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;

    // Exchanges the state the record holds with the present state.
    virtual int16_t Apply() = 0;
    // The bytes the record keeps alive, counted against the undo manager's
    // limit; 0 unless the record holds something big.
    virtual size_t MemorySize() const { return 0; }
    // The change the record holds is over: the undo manager calls it when
    // `next` is added after it. A record may shrink what it keeps then.
    virtual void Settle(const UndoRecord* next) { (void)next; }

    // Names the record by a four-character action code: the text of the
    // key made of the code's characters in "UndoStrings".
    void SetActionName(uint32_t code);
    // Null while unnamed.
    const tString* GetActionName() const { return actionName_ ? &*actionName_ : nullptr; }

  private:
    std::optional<tString> actionName_;
};

class CompositeUndoRecord : public UndoRecord {
  public:
    CompositeUndoRecord() = default;
    ~CompositeUndoRecord() override;

    // Applies the parts last to first when backwards, else first to last,
    // then turns the direction round; answers the new direction (1
    // backwards). The first application undoes the group, the next redoes it.
    int16_t Apply() override;
    size_t MemorySize() const override;
    void AddRecord(std::unique_ptr<UndoRecord> record);

    bool IsBackwards() const { return backwards_ != 0; }
    size_t PartCount() const { return parts_.size(); }

  private:
    int16_t backwards_ = 1;
    std::vector<std::unique_ptr<UndoRecord>> parts_;
};

} // namespace Pictorion
