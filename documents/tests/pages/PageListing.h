#pragma once
// A page's objects listed for comparison: type, id, rectangle and header
// value of each active object in stacking order.

#include "documents/pages/RPageData.h"
#include "framework/graphics/rects.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace pagetest {

// An object of a page as a test compares it.
using Listed = std::tuple<std::string, int16_t, dcRect, uint32_t>;

// Where two pictures of the canvas first differ, for the failure message.
inline std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                   int width) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + ", " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char text[80];
            std::snprintf(text, sizeof text, "at %d,%d: %08X, %08X", int(i % size_t(width)),
                          int(i / size_t(width)), a[i], b[i]);
            return text;
        }
    return "none";
}

// By type, then id.
inline std::vector<Listed> ByKey(std::vector<Listed> objects) {
    std::sort(objects.begin(), objects.end(), [](const Listed& a, const Listed& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    return objects;
}

inline std::string TypeName(uint32_t t) {
    return {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}

inline std::vector<Listed> ListObjects(const Pictorion::RPageData& page) {
    std::vector<Listed> listed;
    Pictorion::RIterator it;
    Pictorion::RPageObject* o = nullptr;
    while (page.GetNextActiveObject(it, &o, Pictorion::kAnyObjectType))
        listed.emplace_back(TypeName(o->GetType()), o->GetId(), o->GetBounds(),
                            o->GetHeaderValue());
    return listed;
}

} // namespace pagetest
