/*
 * Keeps the registered components in one process-wide list behind a mutex. Numbers only grow and
 * new entries go to the end, so list order is number order, and a search can resume after a given
 * number even if that component has since been removed.
 */
#include "platform/core/foundation/Components.h"

namespace plat {

namespace {

struct Entry {
    Component id;
    ComponentDescription description;
    std::string name;
    std::string info;
};

// Guards both the list and lastId; each public function holds it for its whole run.
std::mutex registryMutex;
std::vector<Entry> registry;
Component lastId = 0;

bool matches(const ComponentDescription& c, const ComponentDescription& looking) {
    // Zero is a wildcard on the wanted side only: a component registered with code 0 is not found
    // by a search for 5.
    auto codeMatches = [](uint32_t want, uint32_t have) { return want == 0 || want == have; };
    return codeMatches(looking.componentType, c.componentType) &&
           codeMatches(looking.componentSubType, c.componentSubType) &&
           codeMatches(looking.componentManufacturer, c.componentManufacturer) &&
           (c.componentFlags & looking.componentFlagsMask) ==
               (looking.componentFlags & looking.componentFlagsMask);
}

} // namespace

Component registerComponent(const ComponentDescription& description, std::string name,
                            std::string info) {
    std::lock_guard guard(registryMutex);
    // Numbering starts at 1 because lastId is raised first, which leaves 0 free to mean none.
    registry.push_back({++lastId, description, std::move(name), std::move(info)});
    return lastId;
}

void unregisterComponent(Component component) {
    std::lock_guard guard(registryMutex);
    std::erase_if(registry, [&](const Entry& e) { return e.id == component; });
}

Component findNextComponent(Component after, const ComponentDescription& looking) {
    std::lock_guard guard(registryMutex);
    for (const Entry& e : registry)
        if (e.id > after && matches(e.description, looking)) return e.id;
    return 0;
}

bool getComponentInfo(Component component, ComponentDescription* description, std::string* name,
                      std::string* info) {
    std::lock_guard guard(registryMutex);
    for (const Entry& e : registry) {
        if (e.id != component) continue;
        // Each output is optional; a null pointer skips it. On failure none is written.
        if (description) *description = e.description;
        if (name) *name = e.name;
        if (info) *info = e.info;
        return true;
    }
    return false;
}

} // namespace plat
