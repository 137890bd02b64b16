#pragma once
// How alike two sounds are: the normalised cross-correlation of their first
// n samples (1 for the same sound, about 0 for unrelated ones).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::testing {

inline double correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n && i < a.size() && i < b.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

} // namespace plat::testing
