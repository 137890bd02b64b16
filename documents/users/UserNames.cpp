/*
 * Checks that a user name can serve as one folder name and builds the preferences key from a name;
 * MakeUserKey does no checking of its own.
 */
#include "documents/users/UserNames.h"

#include "framework/text/tString.h"
#include "platform/core/Normalize.h"

#include <vector>

namespace Pictorion {

bool IsValidUserName(std::string_view name, std::string* normalized) {
    auto nfc = plat::normalizeNFC(name);
    if (!nfc || nfc->empty() || nfc->size() > kMaxUserNameBytes) return false;
    if (nfc->front() == '.') return false; // also "." and ".."
    if (nfc->find_first_of(std::string_view("/\0", 2)) != std::string::npos) return false;
    if (normalized) *normalized = std::move(*nfc);
    return true;
}

std::string MakeUserKey(std::string_view name) {
    if (name.empty()) return {};
    std::vector<char> buffer(name.begin(), name.end());
    // The call below works in place on a terminated string.
    buffer.push_back('\0');
    wkxPrecomposeUTF8(buffer.data());
    return std::string(buffer.data());
}

} // namespace Pictorion
