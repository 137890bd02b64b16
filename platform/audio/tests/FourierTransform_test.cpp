// The transform against the sum that defines it, on a small signal.

#include "platform/audio/FourierTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace plat {
namespace {

TEST(FourierTransform, EqualsTheDefiningSumAndRefusesOddSizes) {
    // 0 and 1 are too small, 3 and 1000 are no powers of two, and 2^17 is one but too large.
    for (size_t bad : {size_t(0), size_t(1), size_t(3), size_t(1000), size_t(1) << 17})
        EXPECT_EQ(nullptr, FourierTransform::create(bad)) << bad;

    constexpr size_t n = 64;
    auto t = FourierTransform::create(n);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(n, t->points());
    for (size_t i = 0; i < n; ++i)
        t->input()[i] = {float(std::sin(0.3 * double(i)) + 0.25 * double(i % 5)),
                         float(0.1 * double(i % 3))};
    // Copied before run(), so the reference sum does not depend on what the transform does to its
    // input buffer. Doubles keep its own rounding far below the tolerance.
    std::vector<std::complex<double>> x(t->input(), t->input() + n);
    t->run();
    // The expected output uses the negative exponent and is not divided by n.
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += x[i] * std::polar(1.0, -2 * std::numbers::pi * double(k * i) / n);
        EXPECT_NEAR(sum.real(), t->output()[k].real(), 1e-3) << k;
        EXPECT_NEAR(sum.imag(), t->output()[k].imag(), 1e-3) << k;
    }
}

} // namespace
} // namespace plat
