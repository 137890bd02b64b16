#pragma once
// The program's resource file as the toolbox's resource source, with an
// optional overlay of resources made by the test, which come first.

#include "archive/resArchive.h"

#include "platform/toolbox/Resources.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

class ArchiveResources final : public plat::ResourceSource {
  public:
    explicit ArchiveResources(resArchive archive) : archive_(archive) {}
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        if (auto it = overlay.find({type, id}); it != overlay.end()) return it->second;
        if (!archive_) return std::nullopt;
        resObject h = resFind(type, uint16_t(id), archive_);
        if (!resIsValid(h)) return std::nullopt;
        std::vector<uint8_t> bytes(resGetSize(h));
        uint32_t count = uint32_t(bytes.size());
        if (resReadPartial(h, bytes.data(), &count, 0) != 0 || count != bytes.size())
            return std::nullopt;
        return bytes;
    }

    std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> overlay;

  private:
    resArchive archive_;
};
