/*
 * Puts the process's SpellChecker behind plain functions that can be found by name. The spelling
 * functions fetch SpellChecker::shared() on every call and, when there is no checker, do nothing
 * or answer with a neutral value (0, false, null, an empty range or an empty string). Word lists
 * are turned from and into plat values on the way through. HunspellBridgeTable erases the function
 * types so that they fit one table, so whoever takes a pointer from FindBridgeFunction must cast
 * it back to its exact type before calling it.
 */
#include "platform/spell/SpellBridge.h"

namespace plat::spellbridge {

namespace {
// newDocumentTag counts up from 1, so words ignored under a tag it handed out do not affect a
// check made under 0.
int32_t gTagOfCheckWithoutOne = 0;

ValueRef arrayOfStrings(const std::vector<String>& strings) {
    // No strings give null rather than an empty array, so GuessesForWord answers null for a
    // correct word.
    if (strings.empty()) return nullptr;
    Array items;
    for (const String& s : strings)
        items.push_back(Value::string(std::make_shared<String>(s)));
    return Value::array(std::move(items));
}
} // namespace

void InitializeCocoa() {
    SpellChecker::shared();
}

int32_t UniqueSpellDocumentTag() {
    SpellChecker* c = SpellChecker::shared();
    return c ? c->newDocumentTag() : 0;
}

Range CheckSpellingOfString(const String& text, int32_t start) {
    return CheckSpellingOfStringWithOptions(text, start, nullptr, false, gTagOfCheckWithoutOne,
                                            nullptr);
}

Range CheckSpellingOfStringWithOptions(const String& text, int32_t start, const String*, bool wrap,
                                       int32_t tag, int32_t* wordCount) {
    // Cleared here as well as in firstMisspelled, which is not reached when there is no checker.
    if (wordCount) *wordCount = 0;
    SpellChecker* c = SpellChecker::shared();
    if (!c) return {};
    Range r = c->firstMisspelled(text, start, tag, wordCount);
    // The second pass gets no counter, since firstMisspelled would reset it. For "teh cat" from 4
    // with wrap, the first pass counts 1 ("cat") and finds nothing, the second finds {0, 3}, and
    // the count stays 1.
    if (r.length == 0 && wrap && start > 0) r = c->firstMisspelled(text, 0, tag, nullptr);
    return r;
}

ValueRef GuessesForWord(const String& word) {
    SpellChecker* c = SpellChecker::shared();
    if (!c) return nullptr;
    return arrayOfStrings(c->guesses(word));
}

void IgnoreWord(const String& word, int32_t tag) {
    if (SpellChecker* c = SpellChecker::shared()) c->ignore(word, tag);
}

bool IsLearnWordAvailable() {
    SpellChecker* c = SpellChecker::shared();
    return c && c->canWriteLearned();
}

void LearnWord(const String& word) {
    if (SpellChecker* c = SpellChecker::shared()) c->learn(word);
}

void CloseSpellDocumentWithTag(int32_t tag) {
    if (SpellChecker* c = SpellChecker::shared()) c->closeDocument(tag);
}

int32_t CountWordsInString(const String& text, const String*) {
    SpellChecker* c = SpellChecker::shared();
    return c ? c->countWords(text) : 0;
}

void SetIgnoredWords(const ValueRef& words, int32_t tag) {
    SpellChecker* c = SpellChecker::shared();
    if (!c) return;
    std::vector<String> list;
    // Null or a value that is no array leaves the list empty, which clears the tag's ignored
    // words; items that are not strings are skipped.
    if (const Array* items = words ? words->asArray() : nullptr)
        for (const ValueRef& item : *items)
            if (const StringRef* s = item ? item->asString() : nullptr; s && *s)
                list.push_back(**s);
    c->setIgnored(tag, list);
}

ValueRef CopyIgnoredWordsInSpellDocumentWithTag(int32_t tag) {
    SpellChecker* c = SpellChecker::shared();
    return c ? arrayOfStrings(c->ignoredWords(tag)) : nullptr;
}

StringRef CopyCurrentLanguage() {
    SpellChecker* c = SpellChecker::shared();
    return std::make_shared<String>(String::fromUTF8(c ? c->language() : std::string()));
}

bool SetCurrentLanguage(const String& language) {
    SpellChecker* c = SpellChecker::shared();
    return c && c->setLanguage(language.utf8());
}

} // namespace plat::spellbridge

namespace plat {

SpellBridgeTable HunspellBridgeTable() {
    using namespace spellbridge;
    // Casting a function pointer to another function type and back gives the original pointer, but
    // calling it through the wrong type is undefined.
    auto fn = [](auto f) { return reinterpret_cast<void (*)()>(f); };
    return {
        {"InitializeCocoa", fn(&InitializeCocoa)},
        {"UniqueSpellDocumentTag", fn(&UniqueSpellDocumentTag)},
        {"CheckSpellingOfString", fn(&CheckSpellingOfString)},
        {"CheckSpellingOfStringWithOptions", fn(&CheckSpellingOfStringWithOptions)},
        {"GuessesForWord", fn(&GuessesForWord)},
        {"IgnoreWord", fn(&IgnoreWord)},
        {"IsLearnWordAvailable", fn(&IsLearnWordAvailable)},
        {"LearnWord", fn(&LearnWord)},
        {"CloseSpellDocumentWithTag", fn(&CloseSpellDocumentWithTag)},
        {"CountWordsInString", fn(&CountWordsInString)},
        {"SetIgnoredWords", fn(&SetIgnoredWords)},
        {"CopyIgnoredWordsInSpellDocumentWithTag", fn(&CopyIgnoredWordsInSpellDocumentWithTag)},
        {"CopyCurrentLanguage", fn(&CopyCurrentLanguage)},
        {"SetCurrentLanguage", fn(&SetCurrentLanguage)},
    };
}

void (*FindBridgeFunction(const SpellBridgeTable& table, std::string_view name))() {
    for (const SpellBridgeEntry& e : table)
        if (e.name == name) return e.function;
    return nullptr;
}

} // namespace plat
