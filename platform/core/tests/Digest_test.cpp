// MD5 against the digests RFC 1321 lists, and bytes past a NUL counted.

#include "platform/core/Digest.h"

#include <gtest/gtest.h>

namespace {

TEST(Digest, Md5OfKnownTexts) {
    const struct {
        std::string_view bytes;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::md5Hex(c.bytes), c.hex) << c.bytes;
    // The explicit length keeps the NUL and the "b" in the view; a plain literal would end at the
    // NUL. A digest that stopped there would give both texts the same result.
    EXPECT_NE(plat::md5Hex(std::string_view("a\0b", 3)), plat::md5Hex("a"));
}

} // namespace
