#pragma once
// Pictorion::UndoManager: the records of the changes in the order they were
// made, with a position: the records before it can be undone, the one at it
// redone. It titles and enables the Undo and Redo items of its menu after
// every change and tells its listeners before it acts (messages below, no
// data, value 0). The records hold at most a memory limit between them: the
// oldest go first when a new one would pass it.

#include "documents/undo/UndoRecord.h"
#include "framework/events/CBroadcaster.h"
#include "framework/text/tString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class wkxMenu;

namespace Pictorion {

class UndoManager : public CBroadcaster {
  public:
    static constexpr uint32_t kBroadcasterCode = fourCC("undo");
    // Before a record is added (before any is dropped).
    static constexpr uint32_t kWillAddMessage = fourCC("umwp");
    static constexpr uint32_t kWillUndoMessage = fourCC("umwu");
    static constexpr uint32_t kWillRedoMessage = fourCC("umwr");
    // Before the menu items are retitled.
    static constexpr uint32_t kWillRetitleMessage = fourCC("umnu");
    // Sent by the application just before it removes a manager.
    static constexpr uint32_t kWillGoMessage = fourCC("umwi");
    // The main window's Edit items.
    static constexpr int16_t kUndoItem = 201;
    static constexpr int16_t kRedoItem = 248;
    static constexpr size_t kDefaultMemoryLimit = size_t(256) << 20;

    // menu may be null: then no menu is touched. In single-level mode only
    // the newest record is kept, and undoing it again redoes it.
    UndoManager(wkxMenu* menu, int16_t undoItem, int16_t redoItem, bool singleLevel);
    // Deletes the records and leaves the items titled "can't" and disabled.
    ~UndoManager() override;

    // Takes the record. Recording: drops every record from the position on
    // (every record in single-level mode), settles the newest one left,
    // appends it and retitles the menu. While disabled the record is deleted and nothing is told.
    void AddRecord(std::unique_ptr<UndoRecord> record);
    void Undo();
    void Redo();

    void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    bool IsEnabled() const { return enabled_ != 0; }
    bool IsSingleLevel() const { return singleLevel_ != 0; }
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < records_.size(); }

    // Titles and enables the two items from the position.
    void UpdateMenu();
    // The plain words "Undo" and "Redo" on the items; enabling stays.
    void ResetMenuTitles();

    void SetMemoryLimit(size_t bytes) { memoryLimit_ = bytes; }
    size_t MemoryLimit() const { return memoryLimit_; }
    size_t RecordCount() const { return records_.size(); }
    size_t Position() const { return position_; }
    const UndoRecord* RecordAt(size_t index) const { return records_[index].get(); }

  private:
    void Tell(uint32_t message);
    void DropOldestOverLimit();
    // "word name", or the word alone for an unnamed record.
    tString Title(const tString& word, const UndoRecord& record) const;
    void SetItem(int16_t item, const tString& text, bool enabled);

    std::vector<std::unique_ptr<UndoRecord>> records_;
    size_t position_ = 0;
    int16_t enabled_ = 1;
    int16_t singleLevel_;
    tString undoWord_, redoWord_, cantUndo_, cantRedo_;
    int16_t undoItem_, redoItem_;
    wkxMenu* menu_;
    size_t memoryLimit_ = kDefaultMemoryLimit;
};

} // namespace Pictorion
