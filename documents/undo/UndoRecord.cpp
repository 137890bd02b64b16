/*
 * Builds action names from four-character codes and runs grouped records as one step whose
 * direction flips at each application.
 */
#include "documents/undo/UndoRecord.h"

#include "framework/global/globals.h"

namespace Pictorion {

UndoRecord::~UndoRecord() = default;

void UndoRecord::SetActionName(uint32_t code) {
    // The high byte comes first: 0x67726678 gives the key "grfx".
    const char key[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    tString name;
    GetLocalizedString(name, kUndoStringsTable, key);
    actionName_ = name;
}

CompositeUndoRecord::~CompositeUndoRecord() = default;

int16_t CompositeUndoRecord::Apply() {
    if (backwards_) {
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
            (*it)->Apply();
    } else {
        for (auto& part : parts_)
            part->Apply();
    }
    // A new group starts at 1, so its first Apply runs last to first, as parts may build on
    // earlier ones, and answers 0.
    backwards_ = backwards_ ? 0 : 1;
    return backwards_;
}

size_t CompositeUndoRecord::MemorySize() const {
    size_t total = 0;
    for (const auto& part : parts_)
        total += part->MemorySize();
    return total;
}

void CompositeUndoRecord::AddRecord(std::unique_ptr<UndoRecord> record) {
    if (record) parts_.push_back(std::move(record));
}

} // namespace Pictorion
