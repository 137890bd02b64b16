/*
 * Exercises the port table, the calls that act on the current port, and the colour and fixed-point
 * helpers beside them. Ports are named by small indices: a case makes ports, locks them, makes one
 * current, and then checks return values together with dcGetLastError. Many expected indices are
 * literal, so those cases need a table in which the first new port gets index 1. Mouse, font and
 * bitmap services are function pointers held outside the ports, and cases that install one take it
 * out again before they end.
 */
#include "PortFixture.h"

#include "framework/graphics/dcColor.h"
#include "framework/graphics/dcFixed.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"

#include <cmath>
#include <cstring>

namespace {

// Makes a small 8-bit port without a pixel handle of its own. The answer is the table index, or 0
// if the port could not be made; the port is neither locked nor current yet.
uint16_t newPort() {
    return dcNewMemoryPort(4, 4, 8, nullptr, 0);
}

TEST_F(PortTest, FreedIndicesComeBackLastFreedFirst) {
    EXPECT_EQ(1, newPort());
    EXPECT_EQ(2, newPort());
    EXPECT_EQ(3, newPort());
    EXPECT_EQ(0, dcDisposePort(2));
    EXPECT_EQ(2, newPort());
    // Freeing 3 and then 2 puts 2 at the head of the free list, so the next ports are 2, then 3.
    // With the list used up, the table grows to 4.
    EXPECT_EQ(0, dcDisposePort(3));
    EXPECT_EQ(0, dcDisposePort(2));
    EXPECT_EQ(2, newPort());
    EXPECT_EQ(3, newPort());
    EXPECT_EQ(4, newPort());
}

TEST_F(PortTest, DisposingTwiceLeavesTheFreeListWhole) {
    for (int i = 0; i < 3; ++i)
        newPort();
    EXPECT_EQ(0, dcDisposePort(2));
    EXPECT_EQ(dcErrNoPort, dcDisposePort(2));
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
    // The slot is on the free list once: the next two ports differ.
    EXPECT_EQ(2, newPort());
    EXPECT_EQ(4, newPort());
    // The table functions themselves ignore a slot that is already free.
    dcPortTable& t = dcGetGlobals().ports;
    // dcTableRemove gives up the slot but not the port object, so the pointer is fetched while the
    // index still resolves and deleted by hand afterwards.
    dcPort* p = dcPortAt(4);
    dcTableRemove(t, 4);
    dcTableRemove(t, 4);
    delete p;
    // Slots count from 0 and indices from 1, so port 4 lives in entries[3]. Had the second removal
    // linked the slot again, its next would be 3 instead of -1, and index 4 would be handed out
    // twice.
    EXPECT_EQ(3, t.freeHead);
    EXPECT_EQ(-1, t.entries[3].next);
    EXPECT_EQ(4, newPort());
    EXPECT_EQ(5, newPort());
}

TEST_F(PortTest, UnknownIndicesNameNoPort) {
    newPort();
    // 0 is the "no port" value, 2 is one past the single port made here, and 0xFFFF is far beyond
    // the table.
    for (uint16_t bad : {uint16_t(0), uint16_t(2), uint16_t(0xFFFF)}) {
        EXPECT_EQ(nullptr, dcPortAt(bad));
        EXPECT_EQ(dcErrNoPort, dcLockPort(bad));
        EXPECT_EQ(dcErrNoPort, dcUnlockPort(bad));
        EXPECT_EQ(dcErrNoPort, dcDisposePort(bad));
    }
}

TEST_F(PortTest, SetPortNeedsALockedPortAndAnswersThePreviousOne) {
    uint16_t a = newPort(), b = newPort();
    // Failure is -1 because 0 is already a good answer: it means that no port was current before.
    EXPECT_EQ(-1, dcSetPort(a));
    EXPECT_EQ(dcErrPortNotLocked, dcGetLastError());
    EXPECT_EQ(-1, dcSetPort(9));
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
    dcLockPort(a);
    dcLockPort(b);
    EXPECT_EQ(0, dcSetPort(a));
    EXPECT_EQ(a, dcSetPort(b));
    // A stale error is planted to show that choosing the port that is already current still counts
    // as a success and clears it.
    dcSetLastError(77);
    EXPECT_EQ(b, dcSetPort(b));
    EXPECT_EQ(0, dcGetLastError());
    EXPECT_EQ(b, dcSetPort(0));
    EXPECT_EQ(0, dcGetPort());
    EXPECT_EQ(dcErrNoPort, dcGetPortDepth());
}

TEST_F(PortTest, LosingTheLastLockEndsBeingCurrent) {
    uint16_t a = newPort();
    dcLockPort(a);
    dcLockPort(a);
    dcSetPort(a);
    // Locks are counted: of the two taken, the first unlock leaves one and the port stays current.
    // The second brings the count to 0, and the current port becomes 0 with it.
    EXPECT_EQ(0, dcUnlockPort(a));
    EXPECT_EQ(a, dcGetPort());
    EXPECT_EQ(0, dcUnlockPort(a));
    EXPECT_EQ(0, dcGetPort());
    EXPECT_EQ(dcErrPortNotLocked, dcUnlockPort(a));
}

TEST_F(PortTest, DisposeRefusesTheCurrentAndLockedPorts) {
    uint16_t a = newPort(), b = newPort();
    dcLockPort(a);
    dcSetPort(a);
    // Unlocking through the object skips the step in dcUnlockPort that ends being current. The
    // refusal below must therefore come from the check for the current port, which answers
    // dcErrNoPort, not from the lock check, which answers dcErrPortLocked.
    dcPortAt(a)->unlock(); // current, yet unlocked
    EXPECT_EQ(dcErrNoPort, dcDisposePort(a));
    EXPECT_EQ(a, dcGetPort());
    dcLockPort(b);
    EXPECT_EQ(dcErrPortLocked, dcDisposePort(b));
    EXPECT_NE(nullptr, dcPortAt(b));
}

TEST_F(PortTest, FailedSetUpFreesItsSlot) {
    EXPECT_EQ(1, newPort());
    // Three set-ups fail in turn: an unsupported depth, a width of 0 and a missing window. The
    // next good port still gets index 2, so none of them kept a slot.
    EXPECT_EQ(0, dcNewMemoryPort(4, 4, 24, nullptr, 0));
    EXPECT_EQ(dcErrCannotMake, dcGetLastError());
    EXPECT_EQ(0, dcNewMemoryPort(0, 4, 8, nullptr, 0));
    EXPECT_EQ(0, dcNewWindowPort({0, 0, 4, 4}, nullptr));
    EXPECT_EQ(dcErrCannotMake, dcGetLastError());
    EXPECT_EQ(2, newPort());
}

TEST_F(PortTest, NewPortStartsResetAndLeavesTheCurrentPortAlone) {
    uint16_t a = current(4, 4, 32);
    uint16_t b = dcNewMemoryPort(10, 6, 0, nullptr, 0);
    EXPECT_EQ(0, dcGetLastError());
    EXPECT_EQ(a, dcGetPort());
    dcPort* p = dcPortAt(b);
    EXPECT_EQ(dcColorBlack, p->foreColor());
    EXPECT_EQ(dcColorWhite, p->backColor());
    EXPECT_EQ(1, p->pen().size);
    EXPECT_EQ(0, p->pen().mode);
    EXPECT_EQ((dcRect{0, 0, 10, 6}), p->portRect());
    EXPECT_EQ(dcKindOffscreen, p->kind());
    EXPECT_EQ(32, p->depth()); // the default depth before graphics start-up
    EXPECT_EQ(1, rgnIsValid(p->clipRegion()));
}

TEST_F(PortTest, PixelHandleHoldsThePortsPixels) {
    // Four rows of 4 bytes need 16 bytes and this handle has 15. A refused handle must come back
    // unlocked, since it still belongs to the caller.
    memObject* tooSmall = memAllocHandle(4 * 4 - 1);
    EXPECT_EQ(0, dcNewMemoryPort(4, 4, 8, tooSmall, 0));
    EXPECT_EQ(0u, memGetLockCount(tooSmall));
    memObject* pixels = memAllocHandle(8 * 4);
    std::memset(memDerefHandle(pixels), 0, 8 * 4);
    // Rows are 8 bytes apart although the port is 4 pixels wide, so pixel (1, 1) is byte 8 + 1.
    // The filled rectangle leaves out its right edge, so byte 8 + 2 stays 0.
    uint16_t i = dcNewMemoryPort(4, 4, 8, pixels, 8);
    ASSERT_NE(0, i);
    EXPECT_EQ(1u, memGetLockCount(pixels));
    auto* bytes = static_cast<uint8_t*>(memDerefHandle(pixels));
    dcLockPort(i);
    dcSetPort(i);
    dcPortAt(i)->fillRect({1, 1, 2, 2}, dcColorBlack, 0);
    EXPECT_EQ(255, bytes[8 + 1]);
    EXPECT_EQ(0, bytes[8 + 2]);
    // The port must stop being current and lose its lock before it can be disposed. Disposal then
    // releases the lock on the pixels but leaves the handle for the test to free.
    dcSetPort(0);
    dcUnlockPort(i);
    EXPECT_EQ(0, dcDisposePort(i));
    EXPECT_EQ(0u, memGetLockCount(pixels));
    memFreeHandle(pixels);
    memFreeHandle(tooSmall);
}

TEST(ColorWord, KindsAndConversion) {
    struct Case {
        dcColor color;
        int kind;
        dcColor rgb;
        int32_t error;
    };
    // The top byte decides the kind: 0xFF is no colour, 0x80 is kind 0, 0x10 is kind 1, and 0x00
    // or 0x01 is kind 2. The first three rows convert to the same value, so the last error is what
    // tells "no colour" from kind 0.
    const Case cases[] = {
        {0xFF000000, -1, 0xFF000000, dcErrNoColor},
        {0xFF123456, -1, 0xFF000000, dcErrNoColor},
        {0x80123456, 0, 0xFF000000, 0},
        {0x10123456, 1, 0x10123456, 0},
        {0x00123456, 2, 0x00123456, 0},
        {0x01123456, 2, 0x01123456, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        EXPECT_EQ(c.kind, dcColorKind(c.color));
        // Cleared for each row, so that an error left by an earlier row is not taken for this
        // one's.
        dcSetLastError(0);
        EXPECT_EQ(c.rgb, dcColorToRGB(c.color));
        EXPECT_EQ(c.error, dcGetLastError());
    }
    dcColor c = 0x00ABCDEF;
    dcColorSetNone(&c);
    EXPECT_EQ(dcColorNone, c);
    // Byte 0 is red in memory.
    const dcColor red = dcColorFromRGB(0xAA, 0xBB, 0xCC);
    EXPECT_EQ(0xAA, reinterpret_cast<const uint8_t*>(&red)[0]);
    EXPECT_EQ(0xCC, reinterpret_cast<const uint8_t*>(&red)[2]);
}

TEST(FixedPoint, MultiplyDivideAndConvert) {
    // Fixed numbers have 16 fraction bits. A plain integer times a fixed number gives a plain
    // integer, so 3 times 2.0 is 6.
    EXPECT_EQ(6, FixedMul(3, 2 * fixed1));
    EXPECT_EQ(-6, FixedMul(-3, 2 * fixed1));
    EXPECT_EQ(2, FixedMul(3, fixed1 * 3 / 4)); // 2.25 rounds to 2
    // Two plain integers divide to a fixed ratio, while an integer divided by a fixed number gives
    // an integer again. Division by 0 answers the largest value with the sign of the dividend.
    EXPECT_EQ(2 * fixed1, FixedDiv(200, 100));
    EXPECT_EQ(fixed1 / 2, FixedDiv(100, 200));
    EXPECT_EQ(100, FixedDiv(200, 2 * fixed1));
    EXPECT_EQ(0x7FFFFFFF, FixedDiv(5, 0));
    EXPECT_EQ(int32_t(0x80000000), FixedDiv(-5, 0));
    EXPECT_EQ(1.5, FixedToFloat(fixed1 * 3 / 2));
    EXPECT_EQ(fixed1 * 3 / 2, FloatToFixed(1.5));
    EXPECT_EQ(-fixed1 / 2, FloatToFixed(-0.5));
    // 32768.0 is just past the range and is held at the maximum; 32767.0 still fits exactly.
    EXPECT_EQ(0x7FFFFFFF, FloatToFixed(32768.0));
    EXPECT_EQ(0x7FFF0000, FloatToFixed(32767.0));
    EXPECT_EQ(3, DoubleToInt(3.99));
    EXPECT_EQ(-3, DoubleToInt(-3.99));
    EXPECT_EQ(0, DoubleToInt(std::nan("")));
}

TEST_F(PortTest, CurrentPortFunctionsNeedAPort) {
    dcRect r;
    dcPoint p;
    dcPixelDescription d{};
    EXPECT_EQ(dcErrNoPort, dcGetPortRect(&r));
    EXPECT_EQ(dcErrNoPort, dcSetPortRect({0, 0, 1, 1}));
    EXPECT_EQ(dcErrNoPort, dcSetLogicalSize(1, 1));
    EXPECT_EQ(dcErrNoPort, dcSetOrigin(1, 1));
    EXPECT_EQ(dcErrNoPort, dcGetOrigin(&p));
    EXPECT_EQ(dcErrNoPort, dcBeginUpdate());
    EXPECT_EQ(dcErrNoPort, dcEndUpdate());
    EXPECT_EQ(dcErrNoPort, dcLockPixels(&d));
    EXPECT_EQ(dcErrNoPort, dcGetMouse(&p));
    // These two answer a pointer, so the reason for a null has to be read from dcGetLastError.
    EXPECT_EQ(nullptr, dcBeginGWorld(1));
    EXPECT_EQ(nullptr, dcBeginCGContext(1, true, false));
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
}

bool mouseAt(dcPoint* p) {
    *p = {12, 34};
    return true;
}

int32_t trackTo(plat::GraphicsPort*, dcPoint* p, uint16_t* result) {
    *p = {5, 6};
    *result = 2;
    return 0;
}

// Writes a point before failing, so the caller can check that values from a failed tracker are not
// passed on.
int32_t trackFails(plat::GraphicsPort*, dcPoint* p, uint16_t*) {
    *p = {99, 99};
    return -50;
}

TEST_F(PortTest, MouseComesFromTheInstalledServices) {
    current(4, 4, 8);
    dcPoint p{};
    uint16_t result = 0;
    dcSetMouseSource(mouseAt);
    EXPECT_EQ(0, dcGetMouse(&p));
    EXPECT_EQ((dcPoint{12, 34}), p);
    dcSetMouseSource(nullptr);
    dcSetMouseTracker(trackTo);
    EXPECT_EQ(0, dcTrackMouseLocation(&p, &result));
    EXPECT_EQ((dcPoint{5, 6}), p);
    EXPECT_EQ(2, result);
    dcSetMouseTracker(trackFails);
    EXPECT_EQ(-50, dcTrackMouseLocation(&p, &result));
    EXPECT_EQ((dcPoint{5, 6}), p); // nothing stored
    dcSetMouseTracker(nullptr);
}

int gFontUses = 0;
void countFontUse(int32_t, int delta) {
    gFontUses += delta;
}

TEST_F(PortTest, EachPortHoldsOneUseOfItsFont) {
    // Installed before the ports are made, because creation reports +1 and disposal -1. The net
    // count must return to 0.
    dcGetGlobals().fontUse = countFontUse;
    uint16_t a = newPort(), b = newPort();
    EXPECT_EQ(2, gFontUses);
    dcDisposePort(a);
    dcDisposePort(b);
    EXPECT_EQ(0, gFontUses);
    dcGetGlobals().fontUse = nullptr;
}

} // namespace

namespace {

int gEveryPort = 0, gOffscreen = 0;
int32_t drawEvery(dcPort&, const dcBitmapDraw&) {
    return ++gEveryPort, 0;
}
// Handles mode 8 itself and hands other modes on to drawEvery, which would then raise both
// counters.
int32_t drawOffscreen(dcPort& p, const dcBitmapDraw& a) {
    ++gOffscreen;
    return a.mode == 8 ? 0 : drawEvery(p, a);
}

TEST_F(PortTest, BitmapsGoThroughTheInstalledDrawers) {
    uint16_t mem = newPort();
    uint16_t printer = dcNewPrinterPort(openJob());
    dcBitmapDraw args;
    // With no drawer installed the call fails instead of drawing nothing in silence.
    EXPECT_EQ(dcErrCannotMake, dcPortAt(mem)->drawBitmap(args));
    dcGetGlobals().drawBitmap = drawEvery;
    dcGetGlobals().drawBitmapOffscreen = drawOffscreen;
    args.mode = 8;
    EXPECT_EQ(0, dcPortAt(mem)->drawBitmap(args));
    EXPECT_EQ(0, dcPortAt(printer)->drawBitmap(args));
    // The memory port went to the offscreen drawer and the printer port to the general one. Mode 8
    // is not handed on, so both counters stand at 1.
    EXPECT_EQ(1, gOffscreen);
    EXPECT_EQ(1, gEveryPort);
    dcGetGlobals().drawBitmap = nullptr;
    dcGetGlobals().drawBitmapOffscreen = nullptr;
}

} // namespace
