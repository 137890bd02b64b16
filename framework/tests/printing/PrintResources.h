#pragma once
// The resources qrtext made from the program's printing source (and the
// save dialog's), one file per resource named TYPE.ID, in the folder the
// build gives the print tests.

#include "platform/toolbox/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

struct PrintFolderResources final : plat::ResourceSource {
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
        std::ifstream in(std::filesystem::path(DAUBERY_PRINT_RESOURCES) /
                             (std::string(name) + "." + std::to_string(uint16_t(id))),
                         std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};
