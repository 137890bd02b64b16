// Spellbridge.bundle: the spelling functions the text engine binds by name,
// exported as plain (unmangled) functions over the process's checker. Word
// lists and the language come back owned by the caller.

#include "platform/spell/SpellBridge.h"

// The functions hand C++ values across: both sides are built by us with one
// compiler, which binds them by name only.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

#define SPELLBRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace sb = plat::spellbridge;
using plat::String;

namespace {
// Whether the checker can learn is asked once per process.
bool gLearnAsked = false;
bool gLearnAvailable = false;
} // namespace

SPELLBRIDGE_EXPORT void InitializeCocoa() {
    sb::InitializeCocoa();
}

SPELLBRIDGE_EXPORT int32_t UniqueSpellDocumentTag() {
    return sb::UniqueSpellDocumentTag();
}

SPELLBRIDGE_EXPORT void CloseSpellDocumentWithTag(int32_t tag) {
    sb::CloseSpellDocumentWithTag(tag);
}

SPELLBRIDGE_EXPORT plat::SpellRange CheckSpellingOfString(const String& text, int32_t start) {
    return sb::CheckSpellingOfString(text, start);
}

SPELLBRIDGE_EXPORT plat::SpellRange
CheckSpellingOfStringWithOptions(const String& text, int32_t start, const String* language,
                                 bool wrap, int32_t tag, int32_t* wordCount) {
    return sb::CheckSpellingOfStringWithOptions(text, start, language, wrap, tag, wordCount);
}

SPELLBRIDGE_EXPORT int32_t CountWordsInString(const String& text, const String* language) {
    return sb::CountWordsInString(text, language);
}

SPELLBRIDGE_EXPORT void IgnoreWord(const String& word, int32_t tag) {
    sb::IgnoreWord(word, tag);
}

SPELLBRIDGE_EXPORT bool IsLearnWordAvailable() {
    if (!gLearnAsked) {
        gLearnAvailable = sb::IsLearnWordAvailable();
        gLearnAsked = true;
    }
    return gLearnAvailable;
}

SPELLBRIDGE_EXPORT void LearnWord(const String& word) {
    if (IsLearnWordAvailable()) sb::LearnWord(word);
}

SPELLBRIDGE_EXPORT void SetIgnoredWords(const plat::ValueRef& words, int32_t tag) {
    sb::SetIgnoredWords(words, tag);
}

SPELLBRIDGE_EXPORT plat::ValueRef CopyIgnoredWordsInSpellDocumentWithTag(int32_t tag) {
    return sb::CopyIgnoredWordsInSpellDocumentWithTag(tag);
}

SPELLBRIDGE_EXPORT plat::ValueRef GuessesForWord(const String& word) {
    return sb::GuessesForWord(word);
}

SPELLBRIDGE_EXPORT plat::StringRef CopyCurrentLanguage() {
    return sb::CopyCurrentLanguage();
}

SPELLBRIDGE_EXPORT bool SetCurrentLanguage(const String& language) {
    return sb::SetCurrentLanguage(language);
}
