/*
 * Keeps a linear history in which position_ splits the undoable records, before it, from the
 * redoable ones, at and after it. Adding cuts off the redoable tail, lets the newest record left
 * settle, appends and then trims to the memory limit. Undoing and redoing apply one record and
 * step the position, except that an undo in single-level mode leaves it. Listeners are told before
 * the history changes; the menu follows afterwards.
 */
#include "documents/undo/UndoManager.h"

#include "framework/global/globals.h"
#include "framework/menus/wkxMenu.h"

namespace Pictorion {

namespace {

tString UndoText(const char* key) {
    tString text;
    GetLocalizedString(text, kUndoStringsTable, key);
    return text;
}

} // namespace

UndoManager::UndoManager(wkxMenu* menu, int16_t undoItem, int16_t redoItem, bool singleLevel)
    : CBroadcaster(kBroadcasterCode), singleLevel_(singleLevel ? 1 : 0),
      undoWord_(UndoText("UndoMenuItem")), redoWord_(UndoText("RedoMenuItem")),
      cantUndo_(UndoText("CantUndo")), cantRedo_(UndoText("CantRedo")), undoItem_(undoItem),
      redoItem_(redoItem), menu_(menu) {
    UpdateMenu();
}

UndoManager::~UndoManager() {
    // position_ keeps its old value while the list is emptied, so the items are set directly:
    // UpdateMenu would index records that are gone.
    records_.clear();
    SetItem(undoItem_, cantUndo_, false);
    SetItem(redoItem_, cantRedo_, false);
}

void UndoManager::Tell(uint32_t message) {
    RMessage m(message, nullptr, 0);
    BroadcastMessage(m, 0);
}

void UndoManager::AddRecord(std::unique_ptr<UndoRecord> record) {
    if (!record || !enabled_) return;
    Tell(kWillAddMessage);
    // With four records and position 2, the records at 2 and 3 go, since the new change replaces
    // what could have been redone.
    const size_t first = singleLevel_ ? 0 : position_;
    if (first < records_.size()) records_.erase(records_.begin() + ptrdiff_t(first), records_.end());
    // Must come after the cut, so that the last record is the change made just before the new one.
    if (!records_.empty()) records_.back()->Settle(record.get());
    records_.push_back(std::move(record));
    position_ = records_.size();
    DropOldestOverLimit();
    UpdateMenu();
}

// The newest record always stays, whatever it holds.
void UndoManager::DropOldestOverLimit() {
    // With a limit of 100 and sizes 60, 30 and 40, the total of 130 drops the first record and
    // stops at 70.
    size_t total = 0;
    for (const auto& r : records_)
        total += r->MemorySize();
    size_t dropped = 0;
    while (total > memoryLimit_ && records_.size() - dropped > 1) {
        total -= records_[dropped]->MemorySize();
        ++dropped;
    }
    if (!dropped) return;
    records_.erase(records_.begin(), records_.begin() + ptrdiff_t(dropped));
    // AddRecord has just put the position at the end, so it moves to the new end.
    position_ = records_.size();
}

void UndoManager::Undo() {
    if (!enabled_ || position_ == 0) return;
    Tell(kWillUndoMessage);
    UndoRecord& record = *records_[position_ - 1];
    // In single-level mode the position stays at 1, so the next Undo applies the same record and
    // brings the change back.
    if (!singleLevel_) --position_;
    record.Apply();
    UpdateMenu();
}

void UndoManager::Redo() {
    if (!enabled_ || position_ == records_.size()) return;
    Tell(kWillRedoMessage);
    UndoRecord& record = *records_[position_];
    ++position_;
    record.Apply();
    UpdateMenu();
}

tString UndoManager::Title(const tString& word, const UndoRecord& record) const {
    const tString* name = record.GetActionName();
    if (!name) return word;
    return word + tString(" ", 0) + *name;
}

void UndoManager::SetItem(int16_t item, const tString& text, bool enabled) {
    if (!menu_) return;
    const uint32_t command = wkxCommandByNumber(uint16_t(item));
    menu_->setItemTextCF(command, text, true);
    menu_->enableItem(command, enabled, true);
}

void UndoManager::UpdateMenu() {
    if (!menu_) return;
    Tell(kWillRetitleMessage);
    if (position_ > 0)
        SetItem(undoItem_, Title(undoWord_, *records_[position_ - 1]), true);
    else
        SetItem(undoItem_, cantUndo_, false);
    if (position_ == records_.size())
        SetItem(redoItem_, cantRedo_, false);
    else
        SetItem(redoItem_, Title(redoWord_, *records_[position_]), true);
}

void UndoManager::ResetMenuTitles() {
    if (!menu_) return;
    menu_->setItemTextCF(wkxCommandByNumber(uint16_t(undoItem_)), undoWord_, true);
    menu_->setItemTextCF(wkxCommandByNumber(uint16_t(redoItem_)), redoWord_, true);
}

} // namespace Pictorion
