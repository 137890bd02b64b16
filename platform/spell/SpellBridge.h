#pragma once
// The spelling bridge: the plain functions a spelling plug-in exports, here
// over SpellChecker::shared(). Texts are plat::String, ranges {location,
// length} in UTF-16 units, word lists owned arrays of strings (null: none),
// document tags 32-bit. The table lists the functions by their exported
// names, for a program (or a test) that binds them without the plug-in.

#include "platform/core/String.h"
#include "platform/core/Value.h"
#include "platform/spell/SpellChecker.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace plat::spellbridge {

using Range = SpellRange;

void InitializeCocoa();
int32_t UniqueSpellDocumentTag();
Range CheckSpellingOfString(const String& text, int32_t start);
Range CheckSpellingOfStringWithOptions(const String& text, int32_t start, const String* language,
                                       bool wrap, int32_t tag, int32_t* wordCount);
ValueRef GuessesForWord(const String& word);
void IgnoreWord(const String& word, int32_t tag);
bool IsLearnWordAvailable();
void LearnWord(const String& word);
void CloseSpellDocumentWithTag(int32_t tag);
int32_t CountWordsInString(const String& text, const String* language);
void SetIgnoredWords(const ValueRef& words, int32_t tag);
ValueRef CopyIgnoredWordsInSpellDocumentWithTag(int32_t tag);
StringRef CopyCurrentLanguage();
bool SetCurrentLanguage(const String& language);

// The function types, as a binder casts them.
using InitializeFn = void (*)();
using UniqueTagFn = int32_t (*)();
using CheckFn = Range (*)(const String&, int32_t);
using CheckWithOptionsFn = Range (*)(const String&, int32_t, const String*, bool, int32_t,
                                     int32_t*);
using GuessesFn = ValueRef (*)(const String&);
using IgnoreFn = void (*)(const String&, int32_t);
using LearnAvailableFn = bool (*)();
using LearnFn = void (*)(const String&);
using CloseDocumentFn = void (*)(int32_t);
using CountWordsFn = int32_t (*)(const String&, const String*);
using SetIgnoredFn = void (*)(const ValueRef&, int32_t);
using CopyIgnoredFn = ValueRef (*)(int32_t);
using CopyLanguageFn = StringRef (*)();
using SetLanguageFn = bool (*)(const String&);

} // namespace plat::spellbridge

namespace plat {

struct SpellBridgeEntry {
    std::string_view name;
    void (*function)();
};
using SpellBridgeTable = std::vector<SpellBridgeEntry>;

// The fourteen functions above by name.
SpellBridgeTable HunspellBridgeTable();
// The function named in the table, or null.
void (*FindBridgeFunction(const SpellBridgeTable& table, std::string_view name))();

} // namespace plat
