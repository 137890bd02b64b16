// Settings values set and read through a parent atom and at the root, the
// statuses of a missing atom and of a size that does not match, and the
// debugging print.

#include "frameworks/clipsend/QTAtomContainer.h"

#include "frameworks/fundora/EXOSStatusError.h"
#include "platform/core/foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The status a call raises; 0 when it raises none.
OSStatus statusOf(const std::function<void()>& call) {
    // Only the platform's exception is turned into a status. Any other exception passes through
    // and fails the test that made the call.
    try {
        call();
    } catch (const plat::Exception& e) {
        return EXOSStatusError::statusError(e);
    }
    return noErr;
}

// A DV-like container: 'ssrt' at the root, a 'soun' parent with its own
// 'ssrt', and a 'vide' parent with 'wdth'.
QTAtomContainer settings() {
    QTAtomContainer c;
    QTAtomContainer::insertChild(c.root(), fourCC("ssrt"), 1, QTAtomContainer::bigEndian(48000u << 16));
    auto& sound = QTAtomContainer::insertChild(c.root(), fourCC("soun"), 1);
    QTAtomContainer::insertChild(sound, fourCC("ssrt"), 1, QTAtomContainer::bigEndian(44100u << 16));
    auto& video = QTAtomContainer::insertChild(c.root(), fourCC("vide"), 1);
    QTAtomContainer::insertChild(video, fourCC("wdth"), 1, QTAtomContainer::bigEndian(320u << 16));
    // A second 'wdth' with ID 2 and another value shows that a lookup by type takes the first one,
    // and gives the print two siblings that differ only in their ID.
    QTAtomContainer::insertChild(video, fourCC("wdth"), 2, QTAtomContainer::bigEndian(1));
    return c;
}

// Reads a 4-byte value and joins its bytes from the highest down: 44100 << 16 is stored as AC 44
// 00 00 and comes back as the same number. A missing atom or one of another size raises, so the
// zeroed buffer is never mistaken for a value.
uint32_t getWord(const QTAtomContainer& c, OSType parent, OSType type) {
    uint8_t b[4] = {};
    QT_AtomContainerGetParameter(c, parent, type, 4, b);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

TEST(QTAtomContainer, ValuesAreFoundUnderTheirParentOrAtTheRoot) {
    QTAtomContainer c = settings();
    struct Case {
        OSType parent;
        OSType type;
        uint32_t value;
    };
    // A parent type with no atom of its own falls back to the root.
    const Case cases[] = {{fourCC("soun"), fourCC("ssrt"), 44100u << 16},
                          {0, fourCC("ssrt"), 48000u << 16},
                          {fourCC("none"), fourCC("ssrt"), 48000u << 16},
                          {fourCC("vide"), fourCC("wdth"), 320u << 16}};
    for (const Case& k : cases) EXPECT_EQ(getWord(c, k.parent, k.type), k.value) << fourCCText(k.parent);

    const auto twice = QTAtomContainer::bigEndian(96000u << 16);
    // The same type exists at the root and under 'soun', so reading both afterwards shows which of
    // the two the call changed.
    QT_AtomContainerSetParameter(c, fourCC("soun"), fourCC("ssrt"), 4, twice.data());
    EXPECT_EQ(getWord(c, fourCC("soun"), fourCC("ssrt")), 96000u << 16);
    EXPECT_EQ(getWord(c, 0, fourCC("ssrt")), 48000u << 16) << "the root's own atom is left alone";

    // A copy is independent of the original.
    QTAtomContainer copy = c;
    const auto narrow = QTAtomContainer::bigEndian(160u << 16);
    QT_AtomContainerSetParameter(copy, fourCC("vide"), fourCC("wdth"), 4, narrow.data());
    EXPECT_EQ(getWord(c, fourCC("vide"), fourCC("wdth")), 320u << 16);

    // The handle starts with the wrong length and content, so the test passes only if it is both
    // resized and overwritten: three bytes of 9 become 01 40 00 00.
    std::vector<uint8_t> handle(3, 9);
    QT_AtomContainerGetParameterHandle(c, fourCC("vide"), fourCC("wdth"), handle);
    EXPECT_EQ(handle, QTAtomContainer::bigEndian(320u << 16));
}

TEST(QTAtomContainer, MissingAtomsAndWrongSizesRaiseTheirStatus) {
    QTAtomContainer c = settings();
    // Eight bytes give the oversized request room of its own, so it is refused for not matching
    // the 4 stored bytes and not for lack of space.
    uint8_t buffer[8] = {};
    std::vector<uint8_t> handle;
    const auto word = QTAtomContainer::bigEndian(1);
    struct Case {
        const char* what;
        std::function<void()> call;
        OSStatus status;
    };
    // The missing types occur neither under the named parent nor at the root, so a fallback to the
    // root could not find them either. Both size cases use an atom that exists, which separates
    // the two statuses.
    const Case cases[] = {
        {"set, missing", [&] { QT_AtomContainerSetParameter(c, fourCC("soun"), fourCC("ssct"), 4, word.data()); },
         kClipsendNotFound},
        {"get, missing", [&] { QT_AtomContainerGetParameter(c, fourCC("vide"), fourCC("hegt"), 4, buffer); },
         kClipsendNotFound},
        {"handle, missing", [&] { QT_AtomContainerGetParameterHandle(c, 0, fourCC("lock"), handle); },
         kClipsendNotFound},
        {"get, too small", [&] { QT_AtomContainerGetParameter(c, fourCC("soun"), fourCC("ssrt"), 2, buffer); },
         kClipsendParamError},
        {"get, too large", [&] { QT_AtomContainerGetParameter(c, fourCC("soun"), fourCC("ssrt"), 8, buffer); },
         kClipsendParamError},
    };
    for (const Case& k : cases) EXPECT_EQ(statusOf(k.call), k.status) << k.what;

    // Checks the name and text of the exception. The table has already shown that the identical
    // call raises, so a call that returned quietly would not go unnoticed.
    try {
        QT_AtomContainerGetParameter(c, fourCC("vide"), fourCC("hegt"), 4, buffer);
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "OSStatusError");
        EXPECT_EQ(e.reason(), "error -114 in function QT_AtomContainerGetParameter");
    }
}

TEST(QTAtomContainer, PrintsEveryAtomIndentedByItsDepth) {
    QTAtomContainer c = settings();
    ::testing::internal::CaptureStdout();
    // Atoms come out in the order they were inserted, each child directly after its parent and one
    // tab deeper. Top-level atoms already have one tab, below the container's heading.
    QT_AtomContainerPrint(c);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "+++ atom container +++\n"
              "\t+++ atom type: 'ssrt', ID: 1 +++\n"
              "\t+++ atom type: 'soun', ID: 1 +++\n"
              "\t\t+++ atom type: 'ssrt', ID: 1 +++\n"
              "\t+++ atom type: 'vide', ID: 1 +++\n"
              "\t\t+++ atom type: 'wdth', ID: 1 +++\n"
              "\t\t+++ atom type: 'wdth', ID: 2 +++\n");
    ::testing::internal::CaptureStdout();
    // Printing a single atom leaves out the heading and starts with the given prefix, to which the
    // children add their tab. The output is captured anew because fetching the captured text ends
    // the capture.
    QT_AtomPrint(c, *QTAtomContainer::findChild(c.root(), fourCC("soun")), ">");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              ">+++ atom type: 'soun', ID: 1 +++\n"
              ">\t+++ atom type: 'ssrt', ID: 1 +++\n");
}

} // namespace
