#include "platform/spell/SpellBridge.h"

namespace plat::spellbridge {

namespace {
int32_t gTagOfCheckWithoutOne = 0;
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
    if (wordCount) *wordCount = 0;
    SpellChecker* c = SpellChecker::shared();
    if (!c) return {};
    Range r = c->firstMisspelled(text, start, tag, wordCount);
    if (r.length == 0 && wrap && start > 0) r = c->firstMisspelled(text, 0, tag, nullptr);
    return r;
}

ValueRef GuessesForWord(const String& word) {
    SpellChecker* c = SpellChecker::shared();
    if (!c) return nullptr;
    const std::vector<String> guesses = c->guesses(word);
    if (guesses.empty()) return nullptr;
    Array items;
    for (const String& g : guesses)
        items.push_back(Value::string(std::make_shared<String>(g)));
    return Value::array(std::move(items));
}

void IgnoreWord(const String& word, int32_t tag) {
    if (SpellChecker* c = SpellChecker::shared()) c->ignore(word, tag);
}

bool IsLearnWordAvailable() {
    SpellChecker* c = SpellChecker::shared();
    return c && c->canLearn();
}

void LearnWord(const String& word) {
    if (SpellChecker* c = SpellChecker::shared()) c->learn(word);
}

} // namespace plat::spellbridge

namespace plat {

SpellBridgeTable HunspellBridgeTable() {
    using namespace spellbridge;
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
    };
}

void (*FindBridgeFunction(const SpellBridgeTable& table, std::string_view name))() {
    for (const SpellBridgeEntry& e : table)
        if (e.name == name) return e.function;
    return nullptr;
}

} // namespace plat
