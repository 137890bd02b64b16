/*
 * Forwards spell checking, guesses, ignoring and learning to functions found by name in a plug-in
 * bundle or, without one, in a registered table. A call first makes sure the bridge is bound, then
 * goes through a function pointer in one Binding that the whole process shares, so service objects
 * hold no state of their own. A table has to be registered before the first bind that succeeds;
 * after that it is read again only when a new bind runs.
 */
#include "text/spelling/SpellingService.h"

#include "platform/core/bundle/Bundle.h"

#include <memory>

namespace Pictorion {

namespace {

namespace sb = plat::spellbridge;

// A pointer can be null although bound is true, since a bridge may lack a function; callers test
// the one they are about to use.
struct Binding {
    bool bound = false;
    int32_t tag = 0;
    sb::UniqueTagFn uniqueTag = nullptr;
    sb::CheckFn check = nullptr;
    sb::GuessesFn guesses = nullptr;
    sb::IgnoreFn ignore = nullptr;
    sb::LearnAvailableFn learnAvailable = nullptr;
    sb::LearnFn learn = nullptr;
    sb::CheckWithOptionsFn checkWithOptions = nullptr;
    std::shared_ptr<plat::Bundle> bundle; // stays loaded
};

Binding& binding() {
    static Binding b;
    return b;
}

plat::SpellBridgeTable& registered() {
    static plat::SpellBridgeTable table;
    return table;
}

bool ensureBound() {
    Binding& b = binding();
    if (!b.bound) {
        // Set before the work so that a service call made from inside the binding, say by the
        // bridge's set-up function, does not start a second one. The result then overwrites it, so
        // a failed bind is tried again at the next call.
        b.bound = true;
        b.bound = BindSpellingBridge();
    }
    return b.bound;
}

} // namespace

void RegisterSpellingBridge(plat::SpellBridgeTable table) {
    registered() = std::move(table);
}

void ResetSpellingBridge() {
    // Drops the pointers together with the bundle they came from and puts the tag back to 0, so
    // the next bind asks for a new one. The registered table stays.
    binding() = Binding{};
}

bool BindSpellingBridge() {
    Binding& b = binding();
    // 1-2: the bundle among the program's plug-ins, loaded.
    std::shared_ptr<plat::Bundle> bundle;
    const auto path = plat::Bundle::main()->resourcesPath() / "PlugIns" / "Spellbridge.bundle";
    if (auto found = plat::Bundle::atPath(path); found && found->load() == plat::kStatusOK)
        bundle = found;
    const plat::SpellBridgeTable table = registered();
    // A loaded bundle rules the table out: a name the bundle lacks comes back null and is not
    // looked for in the table.
    auto lookup = [&](std::string_view name) -> void (*)() {
        if (bundle) return reinterpret_cast<void (*)()>(bundle->functionNamed(name));
        for (const plat::SpellBridgeEntry& e : table)
            if (e.name == name) return e.function;
        return nullptr;
    };
    if (!bundle && table.empty()) return false;
    // 3: without its set-up function nothing is bound.
    auto initialize = reinterpret_cast<sb::InitializeFn>(lookup("InitializeCocoa"));
    if (!initialize) return false;
    initialize();
    b.bundle = bundle;
    // 4: one document for the process.
    b.uniqueTag = reinterpret_cast<sb::UniqueTagFn>(lookup("UniqueSpellDocumentTag"));
    if (b.uniqueTag && b.tag == 0) b.tag = b.uniqueTag();
    // 5.
    b.check = reinterpret_cast<sb::CheckFn>(lookup("CheckSpellingOfString"));
    b.guesses = reinterpret_cast<sb::GuessesFn>(lookup("GuessesForWord"));
    b.ignore = reinterpret_cast<sb::IgnoreFn>(lookup("IgnoreWord"));
    b.learnAvailable = reinterpret_cast<sb::LearnAvailableFn>(lookup("IsLearnWordAvailable"));
    b.learn = reinterpret_cast<sb::LearnFn>(lookup("LearnWord"));
    b.checkWithOptions =
        reinterpret_cast<sb::CheckWithOptionsFn>(lookup("CheckSpellingOfStringWithOptions"));
    return true;
}

bool SpellingService::IsAvailable() {
    return ensureBound();
}

int32_t SpellingService::DocumentTag() {
    // Does not bind: the tag is 0 until another call has bound the bridge.
    return binding().tag;
}

plat::SpellRange SpellingService::CheckString(const plat::String& text, int32_t start) {
    ensureBound();
    return binding().check ? binding().check(text, start) : plat::SpellRange{};
}

plat::SpellRange SpellingService::CheckStringWithOptions(const plat::String& text, int32_t start,
                                                         const plat::String* language, bool wrap,
                                                         int32_t tag, int32_t* wordCount) {
    ensureBound();
    if (!binding().checkWithOptions) {
        if (wordCount) *wordCount = 0;
        return {};
    }
    return binding().checkWithOptions(text, start, language, wrap, tag, wordCount);
}

plat::ValueRef SpellingService::Guesses(const plat::String& word) {
    ensureBound();
    return binding().guesses && word.length() ? binding().guesses(word) : nullptr;
}

void SpellingService::Ignore(const plat::String& word) {
    ensureBound();
    if (binding().ignore && word.length()) binding().ignore(word, binding().tag);
}

bool SpellingService::IsLearnAvailable() {
    ensureBound();
    return binding().learnAvailable && binding().learnAvailable();
}

void SpellingService::Learn(const plat::String& word) {
    // The order matters: IsLearnAvailable binds the bridge, so learn is read only after it.
    if (word.length() && IsLearnAvailable() && binding().learn) binding().learn(word);
}

} // namespace Pictorion
