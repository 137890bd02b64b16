/*
 * Brings the graphics layer up and down and manages the main screen's mode. Start-up resets the
 * shared globals and start-up state, reads the profile, settles the display mode, then makes the
 * default font and the decompressor list; only at the end does it mark the layer initialised,
 * which shutdown and the window depth update both test. Mode requests can change only the screen's
 * depth, never its size. A request that is met is overwritten with the mode in use.
 */
#include "framework/graphics/dcStartup.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/config/profile.h"
#include "framework/cursors/dcCursor.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/text/tString.h"
#include "platform/display/DisplayModes.h"
#include "platform/toolbox/System.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The drawing layer's version when the system does not say.
constexpr int32_t kDrawingVersion = 0x0230;
constexpr int32_t kLeastDrawingVersion = 0x0100;

constexpr const char* kSection = "Graphics";
constexpr const char* kDecompressors = "Graphics.Decompressors";
constexpr size_t kDecompressorNameMax = 8;
constexpr uint16_t kProfileBuffer = 256;

// Whether a setting of the "Graphics" section reads `word` (any case).
bool settingIs(const char* key, const char* word) {
    char value[16] = {};
    profileGetString(nullptr, kSection, key, value, sizeof value, "");
    // The lengths must agree first, otherwise a value such as "TRUEST" would match "TRUE" on its
    // first four characters.
    return std::strlen(value) == std::strlen(word) &&
           strCompareNoCase(value, word, std::strlen(word)) == 0;
}

bool displayChangesOff() {
    return settingIs("fEnableDisplayChange", "FALSE");
}

// A depth to switch to: above 16 (any included) 32, 9 to 16 16, else itself.
uint16_t normalisedDepth(uint16_t depth) {
    if (depth > 16) return 32;
    if (depth > 8) return 16;
    return depth;
}

uint16_t cappedDepth(uint16_t depth) {
    return std::min<uint16_t>(depth, 32);
}

uint16_t defaultDepthFor(uint16_t depth) {
    // Unlike normalisedDepth, this leaves depths from 9 to 16 alone: 15 stays 15 here but becomes
    // 16 there, while 24 becomes 32 in both.
    return depth > 16 ? 32 : depth;
}

// Every field given is met: at least as wide, as high and (capped at 32)
// as deep.
bool satisfies(const dcDisplayMode& m, const dcDisplayMode& r) {
    return (r.width == dcModeAny || m.width >= r.width) &&
           (r.height == dcModeAny || m.height >= r.height) &&
           (r.depth == dcModeAny || cappedDepth(m.depth) >= r.depth);
}

uint16_t takeIfSatisfied(const dcDisplayMode& mode, dcDisplayMode* request) {
    // A request that is not met is left untouched, so the caller can still read what was asked.
    if (!satisfies(mode, *request)) return 0;
    *request = mode;
    request->depth = cappedDepth(mode.depth);
    request->reserved = 0;
    return 1;
}

// The decompressors the profile names: each key of at most 8 characters
// with a value "path;number". Only the name and number are kept: no code is
// ever loaded from a path a configuration file gives.
void buildDecompressorList() {
    std::vector<bmDecompressor>& list = bmDecompressors();
    list.clear();
    char names[kProfileBuffer] = {};
    // Without a key the call yields the section's key names, each ended by a NUL, with an empty
    // name ending the list. On failure the list stays empty.
    if (profileGetString(nullptr, kDecompressors, nullptr, names, sizeof names, nullptr) != 0)
        return;
    for (const char* name = names; *name; name += std::strlen(name) + 1) {
        if (std::strlen(name) > kDecompressorNameMax) continue;
        char value[kProfileBuffer] = {};
        profileGetString(nullptr, kDecompressors, name, value, sizeof value, "");
        if (!*value) continue;
        // The added semicolon guarantees that find succeeds. "x;12" becomes "x;12;" and the number
        // is read from "12;" as 12; a value without a number, such as "x", leaves an empty string
        // and gives 0.
        const std::string text = std::string(value) + ";";
        const std::string number = text.substr(text.find(';') + 1);
        bmDecompressor entry;
        entry.name = name;
        // Base 0 takes the base from the prefix, so "0x10" gives 16 and "010" gives 8.
        entry.parameter = int32_t(std::strtol(number.c_str(), nullptr, 0));
        list.insert(list.begin(), std::move(entry)); // newest first
    }
}

// Window ports take the default depth; every slot is looked at, free ones
// skipped.
void updateWindowPortDepths(uint16_t depth) {
    dcPortTable& t = dcGetGlobals().ports;
    for (uint32_t i = 1; i <= uint32_t(std::max<int16_t>(t.count, 0)); ++i) {
        dcPort* p = t.at(i);
        if (p && (p->kind() & dcKindWindow)) p->setDepth(depth);
    }
}

} // namespace

dcStartupState& dcGetStartupState() {
    static dcStartupState state;
    return state;
}

void dcGetMainDisplayMode(dcDisplayMode* mode) {
    if (!mode) return;
    plat::DisplayModes& modes = plat::displayModes();
    const plat::DisplayMode now = modes.current();
    mode->device = &modes;
    mode->width = uint16_t(now.width);
    mode->height = uint16_t(now.height);
    mode->depth = uint16_t(now.depth);
    mode->reserved = 0;
}

uint16_t dcCheckDisplayMode(dcDisplayMode* request, uint16_t allowSwitch) {
    if (!request) return 0;
    dcDisplayMode current;
    dcGetMainDisplayMode(&current);
    if (dcGetStartupState().displayChangesOff || !allowSwitch)
        return takeIfSatisfied(current, request);
    if (request->width == dcModeAny && request->height == dcModeAny && request->depth == dcModeAny)
        return 1;
    // Only the depth may differ from the current mode. With a screen of 1920 by 1080 at 16 bits, a
    // request for 800 by 600 at 24 looks for depth 32; if the screen has it, the request becomes
    // 1920 by 1080 at 32, otherwise 16 bits fail the test and the result is 0.
    dcDisplayMode candidate = current;
    const uint16_t depth = normalisedDepth(request->depth);
    if (plat::displayModes().hasDepth(depth)) candidate.depth = depth;
    return takeIfSatisfied(candidate, request);
}

uint16_t dcSetDisplayMode(dcDisplayMode* request) {
    if (!request) return 0;
    dcDisplayMode current;
    dcGetMainDisplayMode(&current);
    if (displayChangesOff()) return takeIfSatisfied(current, request);
    // The check overwrites what it is given, so it works on a copy; the caller's request stays as
    // it was if the check or the switch fails.
    dcDisplayMode copy = *request;
    if (!dcCheckDisplayMode(&copy, 1)) return 0;
    const uint16_t depth = normalisedDepth(request->depth);
    if (depth != current.depth &&
        !plat::displayModes().switchTo({current.width, current.height, depth}))
        return 0;
    // The mode is read back from the screen after the switch, so the request and the stored state
    // hold what is really in effect.
    dcGetMainDisplayMode(request);
    dcStartupState& s = dcGetStartupState();
    s.displayMode = *request;
    dcGetGlobals().defaultDepth = defaultDepthFor(request->depth);
    if (s.initialised) updateWindowPortDepths(dcGetGlobals().defaultDepth);
    return 1;
}

int32_t dcInitGraphics(const dcDisplayMode* request, uint16_t allowSwitch) {
    dcGlobals& g = dcGetGlobals();
    g = dcGlobals{};
    dcStartupState& s = dcGetStartupState();
    s = dcStartupState{};
    dcInitCursors();

    int32_t version = 0;
    if (plat::gestalt(plat::osType("qd  "), &version) != plat::kNoErr) version = kDrawingVersion;
    if (version < kLeastDrawingVersion) return dcSetLastError(dcErrCannotMake);

    // This must be set before the mode check below, which reads the flag from the start-up state.
    s.displayChangesOff = displayChangesOff() ? 1 : 0;
    if (!s.displayChangesOff) {
        dcDisplayMode copy = request ? *request : dcDisplayMode{};
        if (!dcCheckDisplayMode(&copy, allowSwitch)) return dcSetLastError(dcErrDisplayMode);
        // A request with every field open passes the check unchanged, and its depth 0xFFFF then
        // normalises to 32, so the screen is switched to 32 bits unless it is there already.
        if (allowSwitch && !dcSetDisplayMode(&copy)) return dcSetLastError(dcErrDisplayMode);
    }
    dcGetMainDisplayMode(&s.displayMode);
    g.defaultDepth = defaultDepthFor(s.displayMode.depth);

    // In 16.16 fixed point the high half is 0x48, which is 72 dots per inch.
    s.scratchPixMap.hResolution = 0x00480000;
    s.scratchPixMap.vResolution = 0x00480000;
    s.scratchPixMap.componentCount = 1;

    bmInstallPortDrawing();
    dcInstallFontLayer();
    g.defaultFont = int32_t(dcNewFont(nullptr, 12, 0));
    if (!g.defaultFont) return dcSetLastError(dcErrCannotMake);

    buildDecompressorList();
    // This platform has no gamma adjustment to offer; what start-up made
    // so far goes again.
    if (settingIs("fPCGamma", "TRUE")) {
        // The layer is not yet marked initialised, so dcShutdownGraphics would return at once; the
        // clean-up has to happen here.
        dcDisposeFontTable();
        bmDecompressors().clear();
        dcDisposeCursors();
        return dcSetLastError(1);
    }

    s.initialised = 1;
    return dcSetLastError(0);
}

void dcShutdownGraphics() {
    dcStartupState& s = dcGetStartupState();
    if (!s.initialised) return;
    // Cleared first, so a second call does nothing.
    s.initialised = 0;
    dcGlobals& g = dcGetGlobals();
    // The current port is dropped before the ports are deleted, so the index never names a deleted
    // one.
    g.currentPort = 0;
    dcSlotTableDeleteAll(g.ports);
    g.scratch[0] = plat::Region();
    g.scratch[1] = plat::Region();
    dcDisposeFontTable();
    bmDecompressors().clear();
    dcDisposeCursors();
}
