#pragma once
// Classic resources (strings, dialogs, menus) by type and id, from whatever
// source the program installs (its resource archives).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace plat {

class ResourceSource {
  public:
    virtual ~ResourceSource() = default;
    // The resource's bytes, or nothing when it is missing.
    virtual std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const = 0;
    // A resource by its name (compared as the source stores names); none by
    // default.
    virtual std::optional<std::vector<uint8_t>> getNamed(uint32_t /*type*/,
                                                         std::string_view /*name*/) const {
        return std::nullopt;
    }
};

// The installed source, or none.
const ResourceSource* resourceSource();
void setResourceSource(const ResourceSource* source);

inline std::optional<std::vector<uint8_t>> getResource(uint32_t type, int16_t id) {
    const ResourceSource* s = resourceSource();
    return s ? s->get(type, id) : std::nullopt;
}
inline std::optional<std::vector<uint8_t>> getNamedResource(uint32_t type, std::string_view name) {
    const ResourceSource* s = resourceSource();
    return s ? s->getNamed(type, name) : std::nullopt;
}

} // namespace plat
