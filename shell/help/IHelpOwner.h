#pragma once
// The registered items of one kind of help and the one whose help shows.
// Items are not owned: they register themselves when made and leave when
// destroyed. The hit test scans from the back, so among overlapping areas
// the highest layer wins and, within a layer, the last registered.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Pictorion {

template <class Item, bool (Item::*Start)(), void (Item::*Stop)(),
          bool (Item::*CanStartAt)(int32_t) const, int16_t (Item::*Layer)() const>
class IHelpOwner {
  public:
    virtual ~IHelpOwner() = default;

    void AddItem(Item* item) {
        if (item && std::find(items_.begin(), items_.end(), item) == items_.end())
            items_.push_back(item);
    }
    void RemoveItem(Item* item) {
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
        if (current_ == item) current_ = nullptr;
    }
    // Stable, ascending by layer; a missing item sorts first.
    void SortByLayer() {
        std::stable_sort(items_.begin(), items_.end(), [](const Item* a, const Item* b) {
            if (!a || !b) return !a && b;
            return (a->*Layer)() < (b->*Layer)();
        });
    }
    Item* FindAt(int32_t point) const {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (*it && ((*it)->*CanStartAt)(point)) return *it;
        return nullptr;
    }
    // The current item's help stops and it is forgotten.
    void StopCurrent() {
        Item* item = current_;
        current_ = nullptr;
        if (item) (item->*Stop)();
    }
    // The item becomes current and its help starts.
    bool StartItem(Item* item) {
        current_ = item;
        return item && (item->*Start)();
    }

    const std::vector<Item*>& Items() const { return items_; }
    Item* Current() const { return current_; }

  protected:
    std::vector<Item*> items_;
    Item* current_ = nullptr;
};

} // namespace Pictorion
