#pragma once
// The process's table of audio units: each registered description maps to
// a factory that makes the unit. Units are linked into the program and
// registered in-process; nothing is loaded at run time.
//
// Finding: a zero type, subtype or manufacturer in the query matches any,
// and the flags are compared under the query's mask. Among the units of a
// type the default one (setDefaultUnit) is found first.
//
// The engine's own units (the stereo mixer and the default output) are in
// the table from its first use on.

#include "platform/audiounit/UnitBase.h"

#include <cstdint>
#include <memory>

namespace plat {

struct UnitDescription {
    uint32_t type = 0;
    uint32_t subType = 0;
    uint32_t manufacturer = 0;
    uint32_t flags = 0;
    uint32_t flagsMask = 0;
    bool operator==(const UnitDescription&) const = default;
};

// Whether `component` is one that the query `looking` asks for.
bool unitMatches(const UnitDescription& component, const UnitDescription& looking);

using UnitFactory = std::unique_ptr<UnitBase> (*)();
using ComponentId = uint32_t; // 0: none

// Default-component flags: what a search of the type may leave out and
// still find the default (7: flags, manufacturer and subtype).
inline constexpr uint16_t kDefaultComponentIdentical = 0;
inline constexpr uint16_t kDefaultComponentAnyFlags = 1;
inline constexpr uint16_t kDefaultComponentAnyManufacturer = 2;
inline constexpr uint16_t kDefaultComponentAnySubType = 4;
inline constexpr uint16_t kDefaultComponentAnything = 7;

// Registers the description for the whole process; 0 when the factory is null.
ComponentId registerUnit(const UnitDescription& description, UnitFactory factory);
UnitStatus unregisterUnit(ComponentId id);
// Unregisters every component matching `description`; answers how many went.
uint32_t unregisterMatchingUnits(const UnitDescription& description);
// The next match after `previous` (0: the first); 0 when there is none.
ComponentId findNextUnit(ComponentId previous, const UnitDescription& looking);
uint32_t countUnits(const UnitDescription& looking);
UnitStatus getUnitDescription(ComponentId id, UnitDescription& out);
// Makes `id` the first found of its type for searches that leave out what
// `flags` says.
UnitStatus setDefaultUnit(ComponentId id, uint16_t flags);
// A new unit of the component; null for an unknown id.
std::unique_ptr<UnitBase> openUnit(ComponentId id);
// A new unit of the first match; null when none matches.
std::unique_ptr<UnitBase> openUnit(const UnitDescription& looking);

} // namespace plat
