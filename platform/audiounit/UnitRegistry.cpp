/*
 * One table, made on first use and guarded by one mutex, holds the registered descriptions with
 * their factories. Opening by description takes the first result of findNextUnit() and opens that
 * id. Callers hold ids rather than positions, since entries move when others are erased, and the
 * public functions take the lock themselves, so none of them may be called with it held.
 */
#include "platform/audiounit/UnitRegistry.h"

#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace plat {

namespace {

struct Entry {
    ComponentId id;
    UnitDescription description;
    UnitFactory factory;
    uint16_t defaultFlags = 0;
    bool isDefault = false;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries; // in the order searches find them
    ComponentId next = 1;

    // Ids count up from 1 and are not handed out again after an erase, so an old id cannot come to
    // mean another unit. The caller holds the lock, except in the constructor.
    ComponentId add(const UnitDescription& d, UnitFactory f) {
        entries.push_back({next, d, f});
        return next++;
    }

    Registry() {
        add(stereoMixerDescription(), makeStereoMixerUnit);
        // Both mixer descriptions lead to the same factory.
        add(spatialMixerDescription(), makeStereoMixerUnit);
        add(defaultOutputDescription(), makeDefaultOutputUnit);
    }

    std::vector<Entry>::iterator find(ComponentId id) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return e.id == id; });
    }
};

Registry& registry() {
    // The language makes this initialisation happen once even when several threads arrive
    // together, so the constructor needs no lock.
    static Registry r;
    return r;
}

bool fieldMatches(uint32_t have, uint32_t want) {
    return want == 0 || have == want;
}

} // namespace

bool unitMatches(const UnitDescription& c, const UnitDescription& q) {
    // The component's own flagsMask plays no part. Flags 6 against a query of flags 2 under mask 2
    // match (2 == 2); a query of flags 1 under mask 1 does not (0 != 1).
    return fieldMatches(c.type, q.type) && fieldMatches(c.subType, q.subType) &&
           fieldMatches(c.manufacturer, q.manufacturer) &&
           (c.flags & q.flagsMask) == (q.flags & q.flagsMask);
}

ComponentId registerUnit(const UnitDescription& description, UnitFactory factory) {
    if (!factory) return 0;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.add(description, factory);
}

UnitStatus unregisterUnit(ComponentId id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(id);
    if (it == r.entries.end()) return kUnitNoObject;
    r.entries.erase(it);
    return kUnitOK;
}

uint32_t unregisterMatchingUnits(const UnitDescription& description) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const size_t before = r.entries.size();
    // Zeros are wildcards here too, so an all-zero description empties the table, the engine's own
    // units included.
    std::erase_if(r.entries,
                  [&](const Entry& e) { return unitMatches(e.description, description); });
    return uint32_t(before - r.entries.size());
}

ComponentId findNextUnit(ComponentId previous, const UnitDescription& looking) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The defaults of the type come first, then the rest in their order.
    std::vector<ComponentId> order;
    for (const Entry& e : r.entries)
        if (e.isDefault && unitMatches(e.description, looking)) order.push_back(e.id);
    for (const Entry& e : r.entries)
        if (!e.isDefault && unitMatches(e.description, looking))
            order.push_back(e.id);
    auto it = order.begin();
    if (previous) {
        // A previous id that was unregistered or does not match the query ends the walk with 0
        // instead of starting it over.
        it = std::find(order.begin(), order.end(), previous);
        if (it != order.end()) ++it;
    }
    return it == order.end() ? 0 : *it;
}

uint32_t countUnits(const UnitDescription& looking) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return uint32_t(std::count_if(r.entries.begin(), r.entries.end(), [&](const Entry& e) {
        return unitMatches(e.description, looking);
    }));
}

UnitStatus getUnitDescription(ComponentId id, UnitDescription& out) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(id);
    if (it == r.entries.end()) return kUnitNoObject;
    out = it->description;
    return kUnitOK;
}

UnitStatus setDefaultUnit(ComponentId id, uint16_t flags) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(id);
    if (it == r.entries.end()) return kUnitNoObject;
    // Clears the mark throughout the type first, so a type has one default at most.
    for (Entry& e : r.entries)
        if (e.description.type == it->description.type) e.isDefault = false;
    it->isDefault = true;
    it->defaultFlags = flags;
    return kUnitOK;
}

std::unique_ptr<UnitBase> openUnit(ComponentId id) {
    UnitFactory factory = nullptr;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.find(id);
        if (it == r.entries.end()) return nullptr;
        factory = it->factory;
    }
    // Called after the lock is released: the mutex is not recursive, and a factory that used the
    // registry itself would otherwise deadlock.
    return factory();
}

std::unique_ptr<UnitBase> openUnit(const UnitDescription& looking) {
    const ComponentId id = findNextUnit(0, looking);
    // The lock is let go between search and opening, so a unit unregistered in that gap gives null
    // as well.
    return id ? openUnit(id) : nullptr;
}

} // namespace plat
