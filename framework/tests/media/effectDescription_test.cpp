/*
 * Builds effect containers byte by byte, writes them to a file through the profile fixture and
 * loads them with LoadEffectDescription. The success test compares the returned handle with a
 * container built by the same helpers, so the atom layout is spelled out in one place. The failure
 * test pairs each malformed container with its error code.
 */
#include "framework/media/effectDescription.h"

#include "framework/memory/memory.h"
#include "framework/tests/config/ProfileFixture.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian: the shifts run 24, 16, 8, 0, so the highest byte is appended first.
void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (24 - 8 * i)));
}

// A QuickTime atom: size, type, id, reserved, child count, reserved, body.
Bytes qtAtom(uint32_t type, uint32_t id, uint16_t children, const Bytes& body) {
    Bytes out;
    // The size counts the 20 header bytes too: a four-byte body gives 24.
    put32(out, uint32_t(20 + body.size()));
    put32(out, type);
    put32(out, id);
    out.insert(out.end(), {0, 0, uint8_t(children >> 8), uint8_t(children), 0, 0, 0, 0});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// With header set, 12 zero bytes stand before the root atom. The count is passed separately from
// the bytes, so the caller must keep the two in step.
Bytes container(const Bytes& children, uint16_t count, bool header) {
    Bytes out = header ? Bytes(12, 0) : Bytes{};
    Bytes root = qtAtom(kAtomRoot, 1, count, children);
    out.insert(out.end(), root.begin(), root.end());
    return out;
}

const Bytes kWhat = qtAtom(kAtomWhat, 1, 0, {'d', 'i', 's', 's'});

class EffectTest : public ProfileFixture {
  protected:
    fileSpec file(const Bytes& b) { return write("effect.qtx", std::string(b.begin(), b.end())); }
};

TEST_F(EffectTest, LoadsTheTypeAndAddsBothSources) {
    // Both forms must load, and the header, where there is one, must still be in front of the
    // result.
    for (bool header : {false, true}) {
        memObject* handle = nullptr;
        ImageDescription d;
        ASSERT_EQ(LoadEffectDescription(file(container(kWhat, 1, header)), &handle, &d), 0);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(d.cType, 0x64697373u); // "diss"
        EXPECT_EQ(d.vendor, kVendorApple);
        EXPECT_EQ(d.hRes, 72 * kFixedOne);
        EXPECT_EQ(d.idSize, kImageDescriptionSize);
        EXPECT_EQ(d.clutID, -1);
        const uint8_t* c = static_cast<const uint8_t*>(memDerefHandle(handle));
        Bytes got(c, c + memGetHandleSize(handle));
        // The sources are expected behind the child already present, A with id 1 and then B with
        // id 2, and the root's child count rises from 1 to 3. The root's size grows by 48, two
        // atoms of 24 bytes.
        Bytes expected = container(
            [] {
                Bytes children = kWhat;
                Bytes a = qtAtom(kAtomSource, 1, 0, {'s', 'r', 'c', 'A'});
                Bytes b = qtAtom(kAtomSource, 2, 0, {'s', 'r', 'c', 'B'});
                children.insert(children.end(), a.begin(), a.end());
                children.insert(children.end(), b.begin(), b.end());
                return children;
            }(),
            3, header);
        EXPECT_EQ(got, expected) << header;
        // The loaded handle belongs to the caller, who frees it on each pass.
        memFreeHandle(handle);
    }
}

TEST_F(EffectTest, Failures) {
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t result;
    };
    // Two bytes of body where the type code needs four; the atom is found, so the error is about
    // the container and not about a lacking type.
    Bytes shortWhat = qtAtom(kAtomWhat, 1, 0, {'d', 'i'});
    Bytes withSource = kWhat;
    Bytes src = qtAtom(kAtomSource, 2, 0, {'x', 'x', 'x', 'x'});
    withSource.insert(withSource.end(), src.begin(), src.end());
    const Case cases[] = {
        {"empty", {}, kEffectErrEmpty},
        {"not a container", Bytes(40, 7), kEffectErrNoType},
        {"no what atom", container(qtAtom(0x61626364, 1, 0, {1, 2, 3, 4}), 1, false),
         kEffectErrNoType},
        {"what of another id", container(qtAtom(kAtomWhat, 2, 0, {1, 2, 3, 4}), 1, false),
         kEffectErrNoType},
        {"a short type", container(shortWhat, 1, false), kEffectErrBadContainer},
        {"a source already there", container(withSource, 2, false), kEffectErrBadContainer},
    };
    for (const Case& c : cases) {
        // A non-null start value proves that a failing load clears the handle instead of leaving
        // the caller's old value in it.
        memObject* handle = reinterpret_cast<memObject*>(1);
        EXPECT_EQ(LoadEffectDescription(file(c.bytes), &handle, nullptr), c.result) << c.what;
        EXPECT_EQ(handle, nullptr) << c.what;
    }
    memObject* handle = nullptr;
    EXPECT_EQ(LoadEffectDescription(fileSpec(), &handle, nullptr), kEffectErrArgument);
    // No file "x" was written, yet the result is the argument error: the null handle pointer is
    // noticed before the file is opened.
    EXPECT_EQ(LoadEffectDescription(spec("x"), nullptr, nullptr), kEffectErrArgument);
    EXPECT_EQ(LoadEffectDescription(spec("missing.qtx"), &handle, nullptr), kEffectErrCannotOpen);
}

} // namespace
