// A notification frame's body from another process: decoded, and when it is
// one, encoded and decoded again to the same notification. Binary property
// lists keep dates to the microsecond, so dates may move by that much.
#include "platform/ipc/DistributedNotificationCenter.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

bool sameValue(const plat::ValueRef& a, const plat::ValueRef& b) {
    if (!a || !b) return !a && !b;
    if (a->kind() != b->kind()) return false;
    if (auto da = a->asDate()) return std::fabs(da->seconds - b->asDate()->seconds) <= 2e-6;
    if (auto xa = a->asArray()) {
        const auto* xb = b->asArray();
        if (xa->size() != xb->size()) return false;
        for (size_t i = 0; i < xa->size(); ++i)
            if (!sameValue((*xa)[i], (*xb)[i])) return false;
        return true;
    }
    if (auto ma = a->asDictionary()) {
        const auto* mb = b->asDictionary();
        if (ma->size() != mb->size()) return false;
        for (const auto& [key, value] : *ma) {
            auto other = mb->find(key);
            if (other == mb->end() || !sameValue(value, other->second)) return false;
        }
        return true;
    }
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
