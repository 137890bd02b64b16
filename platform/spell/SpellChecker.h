#pragma once
// Spelling over hunspell: one dictionary (the user's locale, else en_US)
// from the system's hunspell folder, its words read through ICU's word
// iterator and converted to the dictionary's encoding, guesses, words
// ignored per spell document (a tag), and words the user taught it, kept in
// <learned folder>/<language>.dic one word a line.

#include "platform/core/String.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;
struct UBreakIterator;
struct UConverter;

namespace plat {

struct SpellRange {
    int32_t location = 0;
    int32_t length = 0;
    bool operator==(const SpellRange&) const = default;
};

class SpellChecker {
  public:
    // The dictionary <language>.aff/.dic in `folder`; an empty language is
    // the locale's (LC_ALL, LC_MESSAGES, LANG), else "en_US" when the
    // locale's is missing. Learned words are read from `learnedFolder` (none
    // given: learning is off). Null when no dictionary can be opened.
    static std::unique_ptr<SpellChecker> open(const std::filesystem::path& folder,
                                              std::string language,
                                              const std::filesystem::path& learnedFolder);
    ~SpellChecker();

    const std::string& language() const { return language_; }

    // The first misspelled word at or after `start` (UTF-16 units); {0, 0}
    // when there is none. `wordCount`, when given, counts the words looked at.
    SpellRange firstMisspelled(const String& text, int32_t start, int32_t tag,
                               int32_t* wordCount = nullptr);
    bool isCorrect(const std::u16string& word, int32_t tag);
    // The dictionary's guesses in its order; none for a correct word.
    std::vector<String> guesses(const String& word);
    void ignore(const String& word, int32_t tag);
    bool canLearn() const { return !learnedFolder_.empty(); }
    // Added to the dictionary and to the file (replaced whole); false when
    // the file cannot be written.
    bool learn(const String& word);
    int32_t newDocumentTag() { return ++lastTag_; }
    // The document's ignored words are forgotten.
    void closeDocument(int32_t tag);
    // The document's ignored words, replaced whole or read.
    void setIgnored(int32_t tag, const std::vector<String>& words);
    std::vector<String> ignoredWords(int32_t tag) const;
    // The words the word iterator finds (letters, numbers, kana, ideographs).
    int32_t countWords(const String& text);
    // Whether the learned-words file can be written: its folder exists or
    // can be made, and is writable.
    bool canWriteLearned() const;
    // Opens the dictionary of `language` from the same folder in place of
    // this one (ignored words and tags stay); false, and nothing changed,
    // when that language has no dictionary there.
    bool setLanguage(const std::string& language);

    // The process's checker, opened at first use over the system folder and
    // the user's learned words; null when no dictionary is installed.
    static SpellChecker* shared();
    // Installs a checker for the process (tests); null makes the next
    // shared() open the system's again.
    static void setShared(std::unique_ptr<SpellChecker> checker);

  private:
    SpellChecker() = default;
    std::string toDictionary(const std::u16string& word) const;
    String fromDictionary(const std::string& word) const;

    std::unique_ptr<Hunspell> hunspell_;
    // Made once and reused: the dictionary's converter and the word iterator.
    UConverter* converter_ = nullptr;
    UBreakIterator* words_ = nullptr;
    std::string language_;
    std::string encoding_;
    std::filesystem::path folder_;
    std::filesystem::path learnedFolder_;
    std::vector<std::string> learned_;
    std::vector<std::pair<int32_t, std::u16string>> ignored_;
    int32_t lastTag_ = 0;
};

// The system's hunspell folder.
std::filesystem::path systemDictionaryFolder();
// $XDG_DATA_HOME/daubery/Spelling; empty when there is no home.
std::filesystem::path learnedWordsFolder();

} // namespace plat
