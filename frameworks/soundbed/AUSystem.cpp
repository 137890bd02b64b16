/*
 * Looks up AAC support among the file readers registered at the time of the call, hands out one
 * lock that is made on first use and never freed, and claims unused file names by creating the
 * file. The vector unit check answers 0.
 */
#include "frameworks/soundbed/AUSystem.h"

#include "frameworks/soundbed/AUFileDataProvider.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

bool AUSystem::SupportsAAC() {
    const std::vector<uint32_t> types = AUFileDataProvider::GetSupportedFileTypes();
    return std::find(types.begin(), types.end(), plat::unitCode("M4A ")) != types.end();
}

CAMutex& AUGetGlobalQTGuard() {
    static CAMutex* guard = new CAMutex("AUGetGlobalQTGuard");
    return *guard;
}

plat::String AUCreateUniqueFileName(const plat::String& pathWithoutExtension,
                                    const plat::String& extension) {
    const std::string base = pathWithoutExtension.utf8();
    if (base.empty()) return {};
    const std::string ending = extension.empty() ? "" : "." + extension.utf8();
    constexpr int kMostTries = 10000;
    for (int n = 1; n <= kMostTries; ++n) {
        const std::string path = base + (n == 1 ? "" : " " + std::to_string(n)) + ending;
        // "x": made new or not at all, and never through what is there.
        if (std::FILE* made = std::fopen(path.c_str(), "wbx")) {
            std::fclose(made);
            return plat::String::fromUTF8(path);
        }
        // Only a taken name is worth another try; a missing folder would fail the same way for
        // each number.
        if (errno != EEXIST) return {};
    }
    return {};
}

int CAVectorUnit::sVectorUnitType = 0;

int CAVectorUnit::CheckVectorUnit() {
    sVectorUnitType = 0;
    return sVectorUnitType;
}
