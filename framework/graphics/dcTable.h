#pragma once
// The slot tables behind port indices (and font indices): a growable array
// of entries on two doubly linked lists, the used one and the free one. A
// list's head has its own number as previous; -1 ends a list. The index of
// slot s is s + 1, 0 meaning none.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

template <class Slot, class Object> struct dcSlotTable {
    struct Entry {
        Slot next = -1;
        Slot previous = -1;
        Object* object = nullptr;
    };
    Slot count = 0; // slots ever made
    Slot usedHead = -1;
    Slot freeHead = -1;
    std::vector<Entry> entries;

    // The object at an index, NULL when the index names no object.
    Object* at(uint32_t index) const {
        if (index < 1 || index > uint32_t(count)) return nullptr;
        return entries[index - 1].object;
    }
};

namespace dcTableDetail {

template <class Slot, class Object>
void pushFront(dcSlotTable<Slot, Object>& t, Slot& head, Slot s) {
    auto& e = t.entries[size_t(s)];
    e.next = head;
    e.previous = s;
    if (head != -1) t.entries[size_t(head)].previous = s;
    head = s;
}

} // namespace dcTableDetail

// Stores the object in a free slot (the last freed first) or a new one;
// its index, or 0 when the table cannot grow.
template <class Slot, class Object>
uint32_t dcSlotTableAdd(dcSlotTable<Slot, Object>& t, Object* object) {
    Slot s;
    if (t.freeHead != -1) {
        s = t.freeHead;
        t.freeHead = t.entries[size_t(s)].next;
        if (t.freeHead != -1) t.entries[size_t(t.freeHead)].previous = t.freeHead;
    } else {
        if (t.count == std::numeric_limits<Slot>::max()) return 0;
        try {
            t.entries.emplace_back();
        } catch (const std::bad_alloc&) {
            return 0;
        }
        s = t.count++;
    }
    dcTableDetail::pushFront(t, t.usedHead, s);
    t.entries[size_t(s)].object = object;
    return uint32_t(s) + 1;
}

// Frees the slot of an index. An index that names no object (out of range
// or already free) changes nothing, so freeing twice cannot link a slot
// into the free list a second time.
template <class Slot, class Object>
void dcSlotTableRemove(dcSlotTable<Slot, Object>& t, uint32_t index) {
    if (!t.at(index)) return;
    const Slot s = Slot(index - 1);
    auto& e = t.entries[size_t(s)];
    e.object = nullptr;
    if (t.usedHead == s) {
        t.usedHead = e.next;
        if (e.next != -1) t.entries[size_t(e.next)].previous = e.next;
    } else {
        t.entries[size_t(e.previous)].next = e.next;
        if (e.next != -1) t.entries[size_t(e.next)].previous = e.previous;
    }
    dcTableDetail::pushFront(t, t.freeHead, s);
}

// Deletes every object the table holds and leaves it empty, as new.
template <class Slot, class Object> void dcSlotTableDeleteAll(dcSlotTable<Slot, Object>& t) {
    for (const auto& e : t.entries)
        delete e.object;
    t = dcSlotTable<Slot, Object>{};
}
