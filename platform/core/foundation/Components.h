#pragma once
// The component registry: pieces of code registered under a description
// (type, subtype and manufacturer codes, flags) and found again by a
// description in which 0 codes match anything and only the masked flags
// count. Components are numbered from 1 in registration order.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

struct ComponentDescription {
    uint32_t componentType = 0;
    uint32_t componentSubType = 0;
    uint32_t componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
};

using Component = uint32_t; // 0: none

// Registers a component; its number.
Component registerComponent(const ComponentDescription& description, std::string name,
                            std::string info);
void unregisterComponent(Component component);

// The next component after `after` (0: from the first) that matches.
Component findNextComponent(Component after, const ComponentDescription& looking);

// A registered component's description, name and information; false when
// there is no such component.
bool getComponentInfo(Component component, ComponentDescription* description, std::string* name,
                      std::string* info);

} // namespace plat
