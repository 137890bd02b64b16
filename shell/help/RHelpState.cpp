/*
 * Serves the help classes from function-local statics: one host, one state record and two fonts
 * that are made when first asked for. A font request goes through makeFont to ReadHelpFontSettings
 * and on to settingsFile; all of them work on the one FontCache, so the settings file is read once
 * and its result kept until ResetHelpFonts. Callers reach the program through HelpHost, which
 * falls back to a host that does nothing while none is set.
 */
#include "shell/help/RHelpState.h"
#include "shell/help/RHelpHost.h"

#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "framework/text/tString.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"

#include <optional>

namespace Pictorion {

namespace {

constexpr size_t kFontNameLimit = 31;

struct FontCache {
    bool read = false;
    plat::ValueRef settings; // the dictionary, null when missing
    bool autoMade = false, extendedMade = false;
    uint32_t autoFont = 0, extendedFont = 0;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

// The flag goes up before the file is tried, so a missing or unreadable file is not looked for
// again on each call; the null value then stands for "no settings".
const plat::ValueRef& settingsFile() {
    FontCache& c = fonts();
    if (!c.read) {
        c.read = true;
        if (const auto path = plat::Bundle::main()->pathForResource("HelpTextSettings", "plist")) {
            plat::ValueRef all = plat::readPropertyListFile(*path).value;
            if (all && all->kind() == plat::ValueKind::Dictionary) c.settings = all;
        }
    }
    return c.settings;
}

// `made` and `font` are the cache's own fields, passed by reference. A failed read also counts as
// made: the id stays 0 and later calls return it at once.
uint32_t makeFont(const char* which, bool& made, uint32_t& font) {
    if (made) return font;
    made = true;
    RHelpFontSettings s;
    if (ReadHelpFontSettings(which, &s)) font = dcNewFont(s.name.c_str(), s.size, s.style);
    return font;
}

class QuietHost final : public RHelpHost {
  public:
    void SendToApplication(uint32_t, int16_t) override {}
    int32_t MouseInCanvas() override { return 0; }
    dcRect LayoutRect() override { return {0, 0, 640, 480}; }
    dcRect CanvasRect() override { return {}; }
    dcRect LayoutToScreen(const dcRect& r) override { return r; }
    bool IsActive() override { return true; }
    bool IsSpeechAvailable() override { return false; }
    bool IsRecording() override { return false; }
    bool HelpSoundsAllowed() override { return false; }
    void SetSoundsEnabled(bool) override {}
    void RestoreSounds() override {}
    UndoManager* GetUndoManager() override { return nullptr; }
    bool IsPickerCurrent() override { return false; }
    bool IsPickerAdvanced() override { return false; }
    IEaselView* CurrentEasel() override { return nullptr; }
    int16_t HelpPanelID() override { return 0; }
    int16_t HelpModeID() override { return 0; }
    int32_t OpenContentFile(const char*) override { return -1; }
    void CloseContentFile(const char*) override {}
    bool IsInterfaceBusy() override { return false; }
    plat::ValueRef CopyUserValue(const std::string&) override { return nullptr; }
    void RedrawStage() override {}
};

RHelpHost* gHost = nullptr;

} // namespace

// The previous host comes back so that a caller can restore it. The pointer is not owned, so a
// host must be taken out before it is destroyed.
RHelpHost* SetHelpHost(RHelpHost* host) {
    RHelpHost* previous = gHost;
    gHost = host;
    return previous;
}

RHelpHost& HelpHost() {
    static QuietHost quiet;
    return gHost ? *gHost : quiet;
}

RHelpState& HelpState() {
    static RHelpState state;
    return state;
}

// On false `out` is left untouched. A key that is absent or of the wrong type keeps its default,
// so a dictionary with just a size of 18 gives "Jester", 18, style 0.
bool ReadHelpFontSettings(const char* which, RHelpFontSettings* out) {
    const plat::ValueRef& all = settingsFile();
    const plat::ValueRef mine = all ? all->get(which) : nullptr;
    if (!mine || mine->kind() != plat::ValueKind::Dictionary) return false;
    RHelpFontSettings s;
    if (const plat::ValueRef name = mine->get("HelpFontName")) {
        if (std::optional<std::string> text = name->asUTF8()) {
            // The name as the font table takes it: at most 31 characters.
            std::string cut;
            size_t characters = 0;
            for (unsigned char c : *text) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The
                // loop stops at the first byte of character 32, so no character is cut in half: 31
                // two-byte letters keep all 62 bytes.
                if ((c & 0xC0) != 0x80 && ++characters > kFontNameLimit) break;
                cut.push_back(char(c));
            }
            s.name = cut;
        }
    }
    if (const plat::ValueRef size = mine->get("HelpFontSize"))
        if (std::optional<int64_t> n = size->asInteger()) s.size = int16_t(*n);
    if (const plat::ValueRef style = mine->get("HelpFontStyle"))
        if (std::optional<int64_t> n = style->asInteger()) s.style = int16_t(*n);
    if (out) *out = s;
    return true;
}

uint32_t GetAutoHelpFont() {
    FontCache& c = fonts();
    return makeFont("AutoHelp", c.autoMade, c.autoFont);
}

uint32_t GetExtendedHelpFont() {
    FontCache& c = fonts();
    return makeFont("ExtendedHelp", c.extendedMade, c.extendedFont);
}

// Font ids handed out earlier are no longer valid after this and must be asked for again. Clearing
// the flags with the ids makes the next request read the file anew.
void ResetHelpFonts() {
    FontCache& c = fonts();
    if (c.autoFont) dcDisposeFont(c.autoFont);
    if (c.extendedFont) dcDisposeFont(c.extendedFont);
    c = FontCache{};
}

std::string HelpText(const char* table, int16_t helpId, const std::string& fallback) {
    const std::string key = std::to_string(helpId);
    tString text;
    GetLocalizedString(text, table, key.c_str());
    const std::string compound = std::string(table) + "." + key;
    const std::string found = text.cfString() ? text.cfString()->utf8() : std::string();
    // A result equal to "table.key", such as "HelpStrings.512" for id 512, counts as no entry, and
    // so does an empty text.
    if (found.empty() || found == compound) return fallback;
    return found;
}

} // namespace Pictorion
