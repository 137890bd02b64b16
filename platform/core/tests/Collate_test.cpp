#include "platform/core/Collate.h"

#include <gtest/gtest.h>

namespace {

// Case does not order; accents come after the letters; plain byte order
// would put every capital before every small letter.
TEST(Collate, ComparesAsAReaderDoes) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"meadow", "Meadow", 0},     {"apple", "Banana", -1}, {"Zoo", "apple", 1},
        {"cote", "côte", -1},        {"Around the World", "Colouring Pages", -1},
        {"", "a", -1},
    };
    for (const Case& c : cases) {
        const int r = plat::compareLocalizedCaseless(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

} // namespace
