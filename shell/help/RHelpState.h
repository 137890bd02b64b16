#pragma once
// The help state the help classes share for the whole run: the hint
// balloon that shows (at most one), the speaking switch and delay, the
// extended-help balloon and the item that shows it, which help content is
// loaded, and the two help fonts from "HelpTextSettings".

#include <cstdint>
#include <string>

namespace Pictorion {

class RAutoHelpItem;
class RExtendedHelpItem;

// Images, animations and codes of the help.
constexpr int16_t kHelpBalloonBase = 22000;     // the hint balloons' animation and first image
constexpr int16_t kExtendedHelpAnimation = 20000;
constexpr int16_t kExtendedHelpBalloon = 20001; // the composed help balloon
constexpr int16_t kCoachBalloon = 20002;
constexpr int16_t kHelpCursorId = 10023;
constexpr uint32_t kHintSpriteFlags = 0x800000;

// Messages of the help.
constexpr uint32_t kMsgCoachRestart = 5579;
constexpr uint32_t kMsgCoachSkipOnce = 5580;
constexpr uint32_t kMsgCoachOff = 5581;
constexpr uint32_t kMsgCoachOn = 5582;
constexpr uint32_t kMsgAutoHelpReload = 5583;
constexpr uint32_t kMsgAutoHelpSuspend = 5584;
constexpr uint32_t kMsgAutoHelpResumeHints = 5585;
constexpr uint32_t kMsgAutoHelpToggle = 5587;
constexpr uint32_t kMsgHelpStopped = 5589;
constexpr uint32_t kMsgHelpLayers = 5590;
constexpr uint32_t kMsgAutoHelpEnable = 5594;
constexpr uint32_t kMsgCoachEnable = 5595;
constexpr uint32_t kMsgExtendedHelpEnable = 5596;
constexpr uint32_t kMsgTimeout = 0x544F7574; // 'TOut'
constexpr uint32_t kMsgToolsClick = 0x74636C6B; // 'tclk'

struct RHelpState {
    int16_t hintBalloon = 0;  // sprite id, 0 for none
    RAutoHelpItem* hintItem = nullptr;
    bool speaking = false;
    double speakingDelay = 0; // seconds
    std::string speechText;
    int16_t extendedBalloon = 0;
    RExtendedHelpItem* extendedItem = nullptr;
    // Where the composed balloon's text goes, relative to the balloon.
    int16_t extendedTextLeft = 0, extendedTextTop = 0, extendedTextWidth = 0,
            extendedTextHeight = 0;
    std::string extendedText;
    bool autoHelpLoaded = false, easelHelpLoaded = false, pickerHelpLoaded = false;
};
RHelpState& HelpState();

// A help font's settings: the family at most 31 characters.
struct RHelpFontSettings {
    std::string name = "Jester";
    int16_t size = 14;
    int16_t style = 0;
};
// The settings of "AutoHelp" or "ExtendedHelp" in the bundle's
// "HelpTextSettings"; false when the file or the sub-dictionary is missing.
bool ReadHelpFontSettings(const char* which, RHelpFontSettings* out);
// The fonts, made once each; 0 when their settings are missing.
uint32_t GetAutoHelpFont();
uint32_t GetExtendedHelpFont();
// Forgets the read settings and disposes the fonts (tests, shutdown).
void ResetHelpFonts();

// The text of a string table under a help id in decimal; `fallback` when
// the table has none.
std::string HelpText(const char* table, int16_t helpId, const std::string& fallback);

} // namespace Pictorion
