/*
 * Checks the global helpers by calling them and comparing results with values worked out by hand:
 * texts, alerts, profile words, rectangles, colours, memory handles, random numbers, panel
 * settings, ports and bitmap records. Two fakes stand in for the alert and preference services; a
 * setter installs each one and hands back the previous service, which is put back before the
 * recorded calls are examined. Tests that need files run over a temporary bundle, and those that
 * draw run on the port fixture. Bitmap records are built in memory as an 8-byte header followed by
 * rows, so the numeric offsets below count from that header.
 */
#include "framework/global/globals.h"

#include "archive/resArchive.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/RandomSource.h"
#include "framework/graphics/dcStartup.h"
#include "framework/memory/memPtr.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"
#include "framework/tests/config/ProfileFixture.h"
#include "framework/tests/graphics/PortFixture.h"
#include "platform/image/JpegDecoder.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace bmtest;

namespace {

// Records each alert instead of showing it. The answer is a fixed 7, a value unlike the 0 given
// when no service is installed, so a test can tell that the answer was passed through.
class FakeAlerts : public Pictorion::RAlertService {
  public:
    int16_t RunAlert(const tString& text, int16_t kind, int32_t ignored, const tString* second,
                     int16_t first, int16_t last) override {
        // The text is copied into a std::string, so the record outlives the caller's tString. Of
        // the second text only its presence is kept.
        calls.push_back({text.c_str(), kind, ignored, second != nullptr, first, last});
        return 7;
    }
    struct Call {
        std::string text;
        int16_t kind;
        int32_t ignored;
        bool second;
        int16_t first, last;
    };
    std::vector<Call> calls;
};

// Keeps panel settings in maps. Loading returns the stored values whole, whatever count is asked
// for, so a test can store more values than a panel uses and see what happens to the extra ones.
class FakePreferences : public Pictorion::RUserPreferences {
  public:
    std::vector<int16_t> LoadPanelValues(const std::string& panel, int32_t count) override {
        counts[panel] = count;
        // Indexing creates an empty entry for an unknown panel, so a panel without saved settings
        // loads as an empty vector.
        return panels[panel];
    }
    void SavePanelValues(const std::string& panel, const std::vector<int16_t>& v) override {
        panels[panel] = v;
        ++saves;
    }
    void SetUserValue(plat::ValueRef value, const std::string& key) override {
        // A null value is logged as the bare key and a real one with "set " in front, so a removal
        // and a store cannot be confused in the list.
        removed.push_back(value ? "set " + key : key);
    }
    std::map<std::string, std::vector<int16_t>> panels;
    std::map<std::string, int32_t> counts;
    std::vector<std::string> removed;
    int saves = 0;
};

// ---- texts, alerts and configuration over a temporary bundle --------------------------------

class GlobalsBundleTest : public ProfileFixture {
  protected:
    // The base SetUp has to run first, because the folder tree written to below belongs to it. The
    // locale is set so that the lookup goes to the en.lproj folder made here.
    void SetUp() override {
        ProfileFixture::SetUp();
        setenv("LANGUAGE", "", 1);
        setenv("LANG", "en_US.UTF-8", 1);
        tree.folder("Test.app/Contents/Resources/en.lproj");
        // Keys join table and name with a dot. The accented key is stored as UTF-8 (C3 A9), while
        // the test asks with the single byte 8E, so it is found only if the parts are converted
        // before the lookup.
        tree.write("Test.app/Contents/Resources/en.lproj/Localizable.strings",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                   "<key>HardwareStrings.AudioDeviceBusy</key><string>The sound is busy</string>"
                   "<key>Caf\xC3\xA9.Key</key><string>accented</string>"
                   "</dict></plist>");
    }
};

TEST_F(GlobalsBundleTest, LocalizedStringsFallBackToTheCompoundKey) {
    tString text;
    GetLocalizedString(text, "HardwareStrings", "AudioDeviceBusy");
    EXPECT_STREQ(text.c_str(), "The sound is busy");
    // This key is not in the strings file, so the text becomes the joined key itself rather than
    // staying at the value of the previous call.
    GetLocalizedString(text, "HardwareStrings", "MonitorSettingsWillBeChanged");
    EXPECT_STREQ(text.c_str(), "HardwareStrings.MonitorSettingsWillBeChanged");
    // Both parts are Mac Roman: 0x8E is e with an acute accent.
    GetLocalizedString(text, "Caf\x8E", "Key");
    EXPECT_STREQ(text.c_str(), "accented");
}

TEST_F(GlobalsBundleTest, BitmapResourcesAreLoadedDecoded) {
    ASSERT_EQ(resStartup(), 0);
    fileSpec path = spec("Art.qrvk");
    ASSERT_EQ(resCreateArchive(&path), 0);
    resArchive archive = resOpenArchive(&path, false);
    ASSERT_NE(archive, nullptr);
    const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The same 12 bytes, three rows of four, are stored LZ-compressed; the loaded record must hold
    // them unpacked under a plain 8-bit header.
    const Bytes lz = compressed(4, 3, 4, bmDepth8, rows, bmCompressLZ);
    resObject h = resAdd(kBitmapResourceType, 128, nullptr);
    ASSERT_EQ(resWriteData(h, lz.data(), uint32_t(lz.size()), 0), 0);
    Bytes broken = lz;
    // Cutting two bytes off the end leaves a valid header over a stream that stops early, so the
    // failure has to come from the decoder and not from a missing resource.
    broken.resize(lz.size() - 2);
    h = resAdd(kBitmapResourceType, 129, nullptr);
    ASSERT_EQ(resWriteData(h, broken.data(), uint32_t(broken.size()), 0), 0);

    void* data = LoadBitmapResource(128);
    ASSERT_NE(data, nullptr);
    Bytes expected = header(4, 3, 4, bmDepth8);
    append(expected, rows);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + expected.size()),
              expected);
    // The block is exactly header plus rows: 8 + 12 = 20 bytes, with no slack left from decoding.
    EXPECT_EQ(memGetPtrSize(data), expected.size());
    DisposeBitmapData(data);
    // The caller owns the loaded handle: the archive keeps its own copy.
    data = LoadBitmapResource(128);
    EXPECT_NE(data, nullptr);
    DisposeBitmapData(data);
    // 129 is present but damaged and 130 was never added; both give null, so a caller cannot tell
    // the two apart from the result.
    EXPECT_EQ(LoadBitmapResource(129), nullptr);
    EXPECT_EQ(LoadBitmapResource(130), nullptr);
    resCloseArchive(archive, false, true);
    resShutdown();
}

TEST_F(GlobalsBundleTest, ProfileTrueWords) {
    // The result is the number after "true_", or 1 for the bare word, in either case of letters.
    // "TRUE 2" lacks the underscore and "yes" is another word, so both give 0. A missing key or
    // file gives -1, which keeps "absent" apart from "not true".
    const fileSpec cfg = write("Test.cfg", "[Graphics]\nA=TRUE\nB=true_2\nC=TRUE 2\nD=yes\n");
    struct Case {
        const char* key;
        int expected;
    };
    for (const Case& c : {Case{"A", 1}, Case{"B", 2}, Case{"C", 0}, Case{"D", 0}, Case{"Z", -1}})
        EXPECT_EQ(GetProfileTRUE(&cfg, "Graphics", c.key), c.expected) << c.key;
    const fileSpec missing = spec("Missing.cfg");
    EXPECT_EQ(GetProfileTRUE(&missing, "Graphics", "A"), -1);
}

TEST(GlobalAlerts, ReportFunctionsPassTheFixedArguments) {
    FakeAlerts alerts;
    Pictorion::RAlertService* previous = Pictorion::SetAlertService(&alerts);
    // The second argument must not reach the service: the loop below expects no second text for
    // this call.
    EXPECT_EQ(ReportError("Disk full", "ignored", 3), 7);
    EXPECT_EQ(ReportErrorString(tString("Oops", 0), nullptr, 4), 7);
    EXPECT_EQ(ReportAlert18(tString("Eighteen", 0)), 7);
    // Put back before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the global service pointing at a dead local object.
    Pictorion::SetAlertService(previous);
    ASSERT_EQ(alerts.calls.size(), 3u);
    EXPECT_EQ(alerts.calls[0].text, "Disk full");
    EXPECT_EQ(alerts.calls[1].kind, 4);
    EXPECT_EQ(alerts.calls[2].kind, 18);
    for (const auto& c : alerts.calls) {
        EXPECT_EQ(c.ignored, 0);
        EXPECT_FALSE(c.second);
        EXPECT_EQ(c.first, 1);
        EXPECT_EQ(c.last, 1);
    }
    // Without a shell nothing runs and the answer is 0.
    EXPECT_EQ(ReportError("no shell", nullptr, 1), 0);
}

// ---- small values ---------------------------------------------------------------------------

TEST(GlobalRects, CentreIncludeAndCanvas) {
    struct Centre {
        dcRect in;
        dcPoint p;
        dcRect out;
    };
    // The origin is the point minus half the size, with the half rounded down: width 5 gives 10 -
    // 2 = 8 and 8 + 5 = 13. The negative case shows that the half comes from the size, not from
    // the coordinates: -10 - 2 = -12 and -12 + 5 = -7.
    const Centre centres[] = {
        {{0, 0, 5, 5}, {10, 10}, {8, 8, 13, 13}},
        {{0, 0, 4, 2}, {0, 0}, {-2, -1, 2, 1}},
        {{0, 0, 5, 5}, {-10, -10}, {-12, -12, -7, -7}},
    };
    for (const Centre& c : centres) {
        dcRect r = c.in;
        CenterRectOnPoint(r, c.p);
        EXPECT_EQ(r, c.out);
    }
    dcRect r{10, 10, 20, 20};
    // A point is packed with y in the high 16 bits and x in the low 16, both signed. The uint16_t
    // cast stops the sign of -5 from spreading into y. Here x = -5 moves the left edge and y = 30
    // the bottom one; the other edges stay.
    RectIncludePoint(r, int32_t(uint32_t(30) << 16 | uint16_t(-5)));
    EXPECT_EQ(r, (dcRect{-5, 10, 20, 30}));
    RectIncludePoint(r, int32_t(uint32_t(uint16_t(-7)) << 16 | 25));
    EXPECT_EQ(r, (dcRect{-5, -7, 25, 30}));
    Pictorion::SetCanvasRect({1, 2, 3, 4});
    EXPECT_EQ(GetCanvasRect(), (dcRect{1, 2, 3, 4}));
    // A mode not yet known: any size and depth, device 0.
    dcDisplayMode mode;
    // Set to a non-zero value first, so the check below proves that the init call clears the
    // field.
    mode.reserved = 9;
    dcDisplayModeInit(&mode, 0xFFFF, 0xFFFF, 0xFFFF, nullptr);
    EXPECT_EQ(mode.width, 0xFFFF);
    EXPECT_EQ(mode.depth, 0xFFFF);
    EXPECT_EQ(mode.device, nullptr);
    EXPECT_EQ(mode.reserved, 0);
}

TEST(GlobalColors, ColorFromBytes) {
    struct Case {
        uint8_t bytes[4];
        dcColor color;
        uint8_t kind;
    };
    // The first three bytes are red, green and blue and land in the color from the low end up. The
    // fourth loses its top bit, so 0x91 becomes 0x11 and 0x80 becomes 0, except that 0xFF stays
    // whole. The return value equals the top byte of the color.
    const Case cases[] = {
        {{1, 2, 3, 0x80}, 0x00030201, 0},
        {{1, 2, 3, 0xFF}, 0xFF030201, 0xFF},
        {{1, 2, 3, 0x91}, 0x11030201, 0x11},
        {{9, 8, 7, 0}, 0x00070809, 0},
    };
    for (const Case& c : cases) {
        dcColor out = 0;
        EXPECT_EQ(colorFromBytes(c.bytes, &out), c.kind);
        EXPECT_EQ(out, c.color);
    }
    dcPenRecord pen;
    Pictorion::SetColorOpaqueBlack(&pen);
    EXPECT_EQ(pen.color, 0xFF000000u);
}

TEST(GlobalMemory, CopyHandleAndStrCopy) {
    memObject* h = nullptr;
    ASSERT_EQ(NewHandleFromData(&h, "abc", 3), 0);
    memObject* copy = nullptr;
    EXPECT_EQ(CopyHandle(&copy, h), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(memGetHandleSize(copy), 3u);
    EXPECT_EQ(std::memcmp(memDerefHandle(copy), "abc", 3), 0);
    memFreeHandle(copy);
    // The variable still holds the freed handle here, so the null check below shows that a failed
    // copy overwrites the output and leaves no stale handle behind.
    EXPECT_EQ(CopyHandle(&copy, nullptr), 1);
    EXPECT_EQ(copy, nullptr);
    memFreeHandle(h);

    char* text = strCopy("hello");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello");
    // Five characters and the terminator make 6 bytes.
    EXPECT_EQ(memGetPtrSize(text), 6u);
    EXPECT_EQ(memFreePtr(text), 0);
    EXPECT_EQ(strCopy(nullptr), nullptr);
}

TEST(GlobalRandom, RangesAreEvenlyWeighted) {
    RandomSource& source = GetRandomSource();
    // The source is shared by the whole process and presets are used up before new numbers are
    // drawn. Leftovers from elsewhere would be taken ahead of the ones pushed here, so the queue
    // is emptied first.
    while (source.PresetCount())
        source.NextFraction();
    // The range 0 to 9 has ten values, so 0.5 * 10 picks 5.
    source.PushPreset(0.5f);
    EXPECT_EQ(RandomInRange(0, 9), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RandomInRange(3, 3), 3);
    // A fraction of exactly 1 would scale to 10, one past the end, and has to be held at the upper
    // bound.
    source.PushPreset(1.0f);
    EXPECT_EQ(RandomInRange(0, 9), 9);
    source.PushPreset(0.0f);
    EXPECT_EQ(RandomInRange(-4, 4), -4);
    // Fractions spread evenly over [0, 1) hit every value equally often,
    // the end values included.
    int counts[4] = {};
    const int n = 400;
    // The half step keeps each fraction off the borders between values, where float rounding could
    // tip it over: i = 99 gives 0.24875 * 4 = 0.995, still the first value, and i = 100 gives
    // 1.005, the second. Each value therefore gets exactly 100 hits.
    for (int i = 0; i < n; ++i)
        source.PushPreset((i + 0.5f) / n);
    for (int i = 0; i < n; ++i)
        ++counts[RandomInRange(1, 4) - 1];
    for (int c : counts)
        EXPECT_EQ(c, n / 4);
}

TEST(GlobalRandom, TopUpStopsAtTheReserve) {
    RandomSource source;
    source.TopUp();
    EXPECT_EQ(source.PresetCount(), RandomSource::kTopUpStep);
    // More calls than are needed to fill the queue; the count must stop exactly at the reserve,
    // not a step beyond it.
    for (int i = 0; i < 200; ++i)
        source.TopUp();
    EXPECT_EQ(source.PresetCount(), RandomSource::kReserve);
    const float f = source.NextFraction();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_EQ(source.PresetCount(), RandomSource::kReserve - 1);
}

// Pushed or topped-up presets from before are dropped, and the same seed
// gives the same fractions again, top-ups included.
TEST(GlobalRandom, SeedingRepeatsTheSequence) {
    RandomSource source;
    // The preset pushed before seeding must vanish, or the first fraction would be 0.25. The
    // second run starts with whatever the first top-up left queued, so equal results also show
    // that seeding drops those.
    auto draw = [&] {
        std::vector<float> out;
        source.PushPreset(0.25f);
        source.Seed(1234);
        out.push_back(source.NextFraction());
        source.TopUp();
        for (int i = 0; i < 3; ++i)
            out.push_back(source.NextFraction());
        return out;
    };
    const std::vector<float> first = draw();
    EXPECT_NE(first.front(), 0.25f);
    EXPECT_EQ(draw(), first);
    source.Seed(99);
    EXPECT_NE(source.NextFraction(), first.front());
}

TEST(GlobalPanels, ResetWritesTheDefaults) {
    FakePreferences prefs;
    // One value more than the panel's three is stored, likewise 12 against 11 below. The reset
    // replaces only the leading values, so the trailing 5 and 9 must survive.
    prefs.panels["PencilPanel"] = {5, 5, 5, 5};
    prefs.panels["RealMediaPanel"] = std::vector<int16_t>(12, 9);
    Pictorion::RUserPreferences* previous = Pictorion::SetUserPreferences(&prefs);
    ResetToolPanelPreferences();
    Pictorion::SetUserPreferences(previous);
    EXPECT_EQ(prefs.panels["PencilPanel"], (std::vector<int16_t>{0, 1, 18458, 5}));
    EXPECT_EQ(prefs.panels["RealMediaPanel"],
              (std::vector<int16_t>{0, 1, 18003, 18006, 18007, 0, 0, 0, 0, 0, 0, 9}));
    // Nothing was stored for this panel, so the loaded vector was empty and the reset had to
    // lengthen it to the panel's size before saving.
    EXPECT_EQ(prefs.panels["FillPanel"], (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(prefs.panels["CutPanel"], (std::vector<int16_t>{22301, 0}));
    EXPECT_EQ(prefs.panels["EraserPanel"], (std::vector<int16_t>{18501, 3, 18201, 0}));
    EXPECT_EQ(prefs.panels["StampPanel"], std::vector<int16_t>(52, 0));
    EXPECT_EQ(prefs.saves, 8);
    // Each panel's settings are asked for by their size.
    EXPECT_EQ(prefs.counts, (std::map<std::string, int32_t>{{"AlphaPanel", 1},
                                                            {"CutPanel", 2},
                                                            {"EraserPanel", 4},
                                                            {"FillPanel", 4},
                                                            {"MixerPanel", 4},
                                                            {"PencilPanel", 3},
                                                            {"RealMediaPanel", 11},
                                                            {"StampPanel", 52}}));
    // Bare keys mean that each was handed over with a null value. The comparison also fixes the
    // order of the calls.
    EXPECT_EQ(prefs.removed,
              (std::vector<std::string>{"1951618881", "1951618886", "1951875414", "1950502224"}));
}

// ---- ports and bitmaps ------------------------------------------------------------------------

class GlobalPortsTest : public PortTest {};

TEST_F(GlobalPortsTest, OffscreenPortForARect) {
    // Left 10, top 20, right 14, bottom 23: a port 4 wide and 3 high whose origin is the
    // rectangle's corner. It comes back locked once but is not made current, so the caller selects
    // it and later unlocks it.
    const uint16_t port = NewOffscreenPortForRect({10, 20, 14, 23}, 32, nullptr, 0);
    ASSERT_NE(port, 0);
    EXPECT_EQ(dcGetPort(), 0);
    EXPECT_EQ(dcPortAt(port)->lockCount(), 1);
    EXPECT_EQ(dcPortAt(port)->origin(), (dcPoint{10, 20}));
    dcSetPort(port);
    EXPECT_EQ(dcFillRect({0, 0, 100, 100}, dcColorWhite, 0), 0);
    // Logical (10, 20) is the port's first pixel.
    EXPECT_EQ(dcGetPixel(10, 20), dcColorWhite);
    // The port is deselected before its only lock is released, so the current port never refers to
    // one that is gone.
    dcSetPort(0);
    dcUnlockPort(port);
}

TEST_F(GlobalPortsTest, CapturePortBitmap) {
    const uint16_t eight = NewOffscreenPort(3, 2, 8, nullptr, 0);
    // An 8-bit port cannot be captured and gives null.
    EXPECT_EQ(CapturePortBitmap(eight, false), nullptr);
    const uint16_t deep = NewOffscreenPort(3, 2, 32, nullptr, 0);
    dcPortAt(deep)->pixMap()->setPixel(2, 1, 0xFF102030);
    memObject* h = CapturePortBitmap(deep, false);
    ASSERT_NE(h, nullptr);
    const uint8_t* b = static_cast<const uint8_t*>(memDerefHandle(h));
    const bmHeader head = bmReadHeader(b);
    EXPECT_EQ(head.width, 3);
    EXPECT_EQ(head.height, 2);
    EXPECT_EQ(head.rowBytes, 12);
    EXPECT_EQ(head.format, bmDepth32);
    // Pixel (2, 1) lies after the 8-byte header, one row of 12 bytes and two pixels of 4 bytes.
    EXPECT_EQ(bmRead32(b + 8 + 12 + 8), 0xFF102030u);
    memFreeHandle(h);
    // Without the dispose flag the capture leaves the lock count as it found it.
    EXPECT_EQ(dcPortAt(deep)->lockCount(), 1);
    // With the dispose flag the port goes.
    h = CapturePortBitmap(deep, true);
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(dcPortAt(deep), nullptr);
    memFreeHandle(h);
    dcUnlockPort(eight);
}

TEST_F(GlobalPortsTest, CoverageMasks) {
    const uint16_t port = current(4, 2, 32);
    plat::Surface& s = *dcPortAt(port)->pixMap();
    auto reset = [&] {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                s.setPixel(x, y, 0x20406080);
    };
    // Coverage 255, 128, 0, 51 (a = 0.2).
    Bytes mask = header(4, 1, 4, bmDepth8);
    append(mask, {255, 128, 0, 51});
    const dcColor red = dcColorFromRGB(200, 0, 100);
    struct Case {
        uint16_t mode;
        uint32_t expected[4];
    };
    // Mode 0 writes the colour times coverage as an opaque pixel and ignores what was there: 200 *
    // 128 / 255 = 100 (0x64). Mode 8 blends with the old pixel: 100.4 + 64 * 0.498 = 132 (0x84).
    // In both, zero coverage leaves the pixel alone, old alpha included.
    const Case cases[] = {
        {0, {0xFFC80064, 0xFF640032, 0x20406080, 0xFF280014}},
        {8, {0xFFC80064, 0xFF843072, 0x20406080, 0xFF5B4D7A}},
        // Glow: a^12 * 255 is 100 (capped) at full coverage, 0 below.
        {1, {0xFFFF64C8, 0xFF640032, 0x20406080, 0xFF280014}},
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(DrawBitmapData(0, 0, mask.data(), red, c.mode, nullptr), 0);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.pixel(x, 0), c.expected[x]) << c.mode << " " << x;
    }
    // Run rows and bottom-up rows give the same; the clip limits the area.
    Bytes runs = header(4, 2, 4, bmDepth8 | bmRowsRun8 << 4);
    append(runs, run8Row({255, 255, 255, 255}));
    append(runs, run8Row({0, 255, 0, 255}));
    reset();
    // Column 0 has full coverage in the first row but lies outside the clip, so pixel (0, 0) must
    // keep its old value.
    const dcRect clip{1, 0, 4, 2};
    EXPECT_EQ(DrawBitmapData(0, 0, runs.data(), red, 0, &clip), 0);
    EXPECT_EQ(s.pixel(0, 0), 0x20406080u);
    EXPECT_EQ(s.pixel(1, 0), 0xFFC80064u);
    EXPECT_EQ(s.pixel(2, 1), 0x20406080u);
    EXPECT_EQ(s.pixel(3, 1), 0xFFC80064u);
    // A negative row size means that the bottom row is stored first. The 255 sits in the second
    // stored row and so paints the top one.
    Bytes upside = header(4, 2, uint16_t(-4), bmDepth8);
    append(upside, {0, 0, 0, 0, 255, 0, 0, 0});
    reset();
    EXPECT_EQ(DrawBitmapData(0, 0, upside.data(), red, 0, nullptr), 0);
    EXPECT_EQ(s.pixel(0, 0), 0xFFC80064u);
    EXPECT_EQ(s.pixel(0, 1), 0x20406080u);
    // Mode 9 with 32-bit pixels is a tint mask.
    Bytes tint = header(1, 1, 4, bmDepth32);
    append(tint, {0, 0, 255, 255});
    reset();
    // The tint replaces the colour channels but keeps the old alpha of 0x20, where mode 0 would
    // have written 0xFF.
    EXPECT_EQ(DrawBitmapData(0, 0, tint.data(), red, 9, nullptr), 0);
    EXPECT_EQ(s.pixel(0, 0), 0x20C80064u);
}

TEST_F(GlobalPortsTest, DecompressImageHandle) {
    EXPECT_EQ(DecompressImageHandle(nullptr, 0), kDecompressImageNoHandle);
    auto handleOf = [](const Bytes& b) {
        memObject* h = nullptr;
        EXPECT_EQ(NewHandleFromData(&h, b.data(), uint32_t(b.size())), 0);
        return h;
    };
    // 16-bit rows widened for depth 32 (alpha from bit 15), 32-bit rows
    // narrowed for 16.
    Bytes sixteen = header(3, 1, 6, bmDepth16);
    // Bit 15 is alpha, followed by five bits each of red, green and blue. 0xFC00 is opaque full
    // red; 0x03E0 is full green with the alpha bit clear, so it widens to 0x0000FF00. A full 31
    // must become 255, not 248.
    put16(sixteen, 0xFC00);
    put16(sixteen, 0x801F);
    put16(sixteen, 0x03E0);
    // The helper writes its own header, so only the rows after the first 8 bytes are passed on.
    memObject* h = handleOf(
        compressed(3, 1, 6, bmDepth16, Bytes(sixteen.begin() + 8, sixteen.end()), bmCompressLZ));
    EXPECT_EQ(DecompressImageHandle(h, 32), kDecompressImageDone);
    const uint8_t* b = static_cast<const uint8_t*>(memDerefHandle(h));
    EXPECT_EQ(bmReadHeader(b).format, bmDepth32);
    EXPECT_EQ(bmReadHeader(b).rowBytes, 12);
    EXPECT_EQ(bmRead32(b + 8), 0xFFFF0000u);
    EXPECT_EQ(bmRead32(b + 12), 0xFF0000FFu);
    EXPECT_EQ(bmRead32(b + 16), 0x0000FF00u);
    EXPECT_EQ(DecompressImageHandle(h, 16), kDecompressImageDone);
    // Converting rewrites the handle's contents at another size, which may move its block, so the
    // pointer is fetched again after each call.
    b = static_cast<const uint8_t*>(memDerefHandle(h));
    EXPECT_EQ(bmReadHeader(b).format, bmDepth16);
    EXPECT_EQ(bmRead16(b + 8), 0xFC00);
    EXPECT_EQ(bmRead16(b + 10), 0x801F);
    EXPECT_EQ(bmRead16(b + 12), 0x03E0);
    // Nothing to do at depth 0.
    EXPECT_EQ(DecompressImageHandle(h, 0), kDecompressImageDone);
    memFreeHandle(h);

    // A "jpeg" component record becomes a 32-bit record.
    auto picture = plat::Surface::create(4, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixel(x, y, 0xFF3060C0);
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(plat::encodeJpeg(*picture, 95, &jpeg), 0);
    // The component data starts with an 8-byte tag and two 32-bit values, the second being the
    // packed size. With the header that puts the JPEG stream at offset 24.
    Bytes record = header(4, 2, 16, uint16_t(bmDepth32 | bmCompressComponent << 8));
    record.insert(record.end(), {'J', 'P', 'E', 'G', ' ', ' ', ' ', ' '});
    put32(record, 32);
    put32(record, uint32_t(jpeg.size()));
    append(record, jpeg);
    h = handleOf(record);
    EXPECT_EQ(DecompressImageHandle(h, 0), kDecompressImageDone);
    b = static_cast<const uint8_t*>(memDerefHandle(h));
    // The handle is resized to the decoded record: the header and two rows of 16 bytes.
    EXPECT_EQ(memGetHandleSize(h), 8u + 32u);
    EXPECT_EQ(bmReadHeader(b).width, 4);
    EXPECT_EQ(bmReadHeader(b).format, bmDepth32 | bmPremultipliedFlag);
    const uint32_t p = bmRead32(b + 8);
    EXPECT_EQ(p >> 24, 0xFFu);
    // JPEG is lossy, so the channels are compared within 6 steps; alpha has to be exact.
    EXPECT_NEAR(int(p >> 16 & 0xFF), 0x30, 6);
    EXPECT_NEAR(int(p & 0xFF), 0xC0, 6);
    memFreeHandle(h);

    // A damaged stream, a packed size past the record, an unknown kind: 1.
    record[24 + 20] ^= 0xFF;
    record[24 + 21] ^= 0xFF;
    Bytes past = record;
    // Offset 20 is the packed size: 8 for the header, 8 for the tag and 4 for the value before it.
    // 100000 reaches far beyond the record and must be refused before any read.
    bmWrite32(past.data() + 20, 100000);
    for (const Bytes& bad : {past, header(4, 2, 16, 0x0702)}) {
        h = handleOf(bad);
        EXPECT_EQ(DecompressImageHandle(h, 0), kDecompressImageFailed);
        memFreeHandle(h);
    }
}

// The test opens no archive, so both loaders have nothing to find. Disposing null must be
// accepted, because a failed load returns just that.
TEST_F(GlobalPortsTest, MissingResourcesLoadNothing) {
    EXPECT_EQ(LoadResourceHandle(kBitmapResourceType, 128), nullptr);
    EXPECT_EQ(LoadBitmapResource(128), nullptr);
    DisposeBitmapData(nullptr);
}

} // namespace
