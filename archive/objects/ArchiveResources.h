#pragma once
// An archive's resources as the toolbox's resource source (strings, menus,
// dialogs and controls by type and id): every resource is read into memory
// when the source is made, so that the archive file can close at once and
// the source stays good whatever the archive layer does later.

#include "archive/resArchive.h"

#include "platform/toolbox/Resources.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class fileSpec;

class ArchiveResources final : public plat::ResourceSource {
  public:
    // Every resource of an open archive (none: an empty source).
    explicit ArchiveResources(resArchive archive);
    // The archive file opened read-only, read and closed again; null when it
    // cannot be opened or read, with the archive layer's code in *error.
    static std::unique_ptr<ArchiveResources> ReadFile(const fileSpec& path,
                                                      int32_t* error = nullptr);

    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override;
    // A resource made in memory, in place of the archive's of that type and id.
    void put(uint32_t type, int16_t id, std::vector<uint8_t> bytes) {
        resources_[{type, id}] = std::move(bytes);
    }
    size_t size() const { return resources_.size(); }
    // False when a resource could not be read whole.
    bool complete() const { return complete_; }

  private:
    std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> resources_;
    bool complete_ = true;
};
