#pragma once
// The one way to the spelling bridge: Resources/PlugIns/Spellbridge.bundle
// when the program carries one, else the table the program registered, its
// functions bound by name on first use and tried again until the binding
// holds. Every call gives an empty answer when the bridge or the function
// is missing. All editors share the one spell document tag of the process.

#include "platform/spell/SpellBridge.h"

#include <cstdint>

namespace Pictorion {

class SpellingService {
  public:
    bool IsAvailable();
    plat::SpellRange CheckString(const plat::String& text, int32_t start);
    plat::SpellRange CheckStringWithOptions(const plat::String& text, int32_t start,
                                            const plat::String* language, bool wrap, int32_t tag,
                                            int32_t* wordCount);
    // The guesses as an array of strings; null when none.
    plat::ValueRef Guesses(const plat::String& word);
    void Ignore(const plat::String& word);
    bool IsLearnAvailable();
    void Learn(const plat::String& word);
    // The process's spell document.
    static int32_t DocumentTag();
};

// The bridge's functions when no bundle brings them (empty: none).
void RegisterSpellingBridge(plat::SpellBridgeTable table);
// Steps of the binding; true when bound. Called by the service's calls.
bool BindSpellingBridge();
// Forgets the binding (tests).
void ResetSpellingBridge();

} // namespace Pictorion
