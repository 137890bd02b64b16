// A notification frame's body from another process: decoded, and when it is
// one, encoded and decoded again to the same notification, dates to the
// microsecond.
#include "platform/ipc/DistributedNotificationCenter.h"

#include <cstdlib>
#include <optional>

namespace {

bool sameValue(const plat::ValueRef& a, const plat::ValueRef& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

std::optional<plat::Notification> roundTrip(const plat::Notification& n) {
    std::vector<uint8_t> frame;
    if (plat::encodeNotificationFrame(n.name, std::get<std::string>(n.object), n.userInfo,
                                      &frame) != plat::kStatusOK)
        return std::nullopt; // a decoded value may encode larger than the cap
    auto again = plat::decodeNotificationBody(std::span(frame).subspan(4));
    if (!again) std::abort(); // what was written must read back
    return again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoded = plat::decodeNotificationBody(std::span(data, size));
    if (!decoded) return 0;
    auto again = roundTrip(*decoded);
    if (!again) return 0;
    if (again->name != decoded->name || again->object != decoded->object ||
        !sameValue(again->userInfo, decoded->userInfo))
        std::abort();
    return 0;
}
