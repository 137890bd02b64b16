// The slide transitions' own kinds: each starts on picture A, ends on B,
// and shows some of both on the way.

#include "slideshow/player/TransitionKinds.h"

#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Pictorion;

constexpr uint32_t kA = 0xFF2040C0u, kB = 0xFFE0A010u;

std::shared_ptr<plat::Surface> filled(int w, int h, uint32_t v) {
    auto s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(s->row(y) + size_t(x) * 4, &v, 4);
    return s;
}

// How many pixels of the destination are A's and B's.
std::pair<int, int> count(const plat::Surface& s) {
    int a = 0, b = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            uint32_t v;
            std::memcpy(&v, s.row(y) + size_t(x) * 4, 4);
            a += v == kA;
            b += v == kB;
        }
    return {a, b};
}

TEST(TransitionKinds, EachGoesFromAToBThroughBoth) {
    InstallTransitionKinds();
    const int w = 64, h = 48;
    auto a = filled(w, h, kA), b = filled(w, h, kB);
    for (const TransitionKind& kind : TransitionKinds()) {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i)
            code = code << 8 | uint8_t(kind.code[i]);
        ASSERT_NE(plat::findEffectKind(code), nullptr) << kind.name;
        // Drawn at twice the size: the steps scale onto the destination.
        auto dest = filled(2 * w, 2 * h, 0);
        plat::EffectFrame f{a.get(), {0, 0, w, h}, b.get(), {0, 0, w, h}, dest.get(),
                            {0, 0, 2 * w, 2 * h}};
        const int all = 4 * w * h;
        ASSERT_EQ(plat::drawEffectStep(code, f, 1, 120), 0) << kind.name;
        EXPECT_GT(count(*dest).first, all / 2) << kind.name << " begins on A";
        ASSERT_EQ(plat::drawEffectStep(code, f, 60, 120), 0) << kind.name;
        const auto [ma, mb] = count(*dest);
        EXPECT_GT(ma, 0) << kind.name;
        EXPECT_GT(mb, 0) << kind.name;
        EXPECT_EQ(ma + mb, all) << kind.name << " shows only A and B";
        ASSERT_EQ(plat::drawEffectStep(code, f, 119, 120), 0) << kind.name;
        EXPECT_GT(count(*dest).second, all / 2) << kind.name << " ends on B";
    }
}

} // namespace
