/*
 * Judges words with hunspell and finds them in running text with ICU's word iterator. Text stays
 * UTF-16 until a single word is converted to the dictionary's encoding for hunspell, and guesses
 * are converted back. Ignored words are kept beside the dictionary as pairs of tag and UTF-16 word
 * and are looked at first, so they do not depend on the encoding. open() builds a complete checker
 * or returns null; setLanguage() opens a second one and swaps in the parts that belong to the
 * language. One checker per process is made lazily under a mutex.
 */
#include "platform/spell/SpellChecker.h"

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/fs/UserFolders.h"

#include <hunspell.hxx>
#include <unicode/ubrk.h>
#include <unicode/ucnv.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace plat {

namespace {

// "en_US.UTF-8" gives "en_US"; "C" and "POSIX" give nothing.
std::string localeLanguage() {
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C gives nothing although LANG may be de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find_first_of(".@"));
        if (s == "C" || s == "POSIX") return {};
        return s;
    }
    return {};
}

// A language name that can be one file name: letters, digits, '_' and '-'.
bool plainLanguage(const std::string& s) {
    // Dots and slashes are refused, so the name cannot lead out of the dictionary folder. The cast
    // matters because isalnum is undefined for negative char values.
    return !s.empty() && s.size() < 32 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Both files are needed. The name is tested before a path is built from it, and file system errors
// count as "no dictionary" instead of throwing.
bool hasDictionary(const std::filesystem::path& folder, const std::string& language) {
    std::error_code ec;
    return plainLanguage(language) &&
           std::filesystem::is_regular_file(folder / (language + ".aff"), ec) &&
           std::filesystem::is_regular_file(folder / (language + ".dic"), ec);
}

std::mutex gSharedMutex;
std::unique_ptr<SpellChecker> gShared;
// Remembers an attempt that found no dictionary, so that shared() does not search the disk again
// on each call.
bool gTriedShared = false;

} // namespace

std::filesystem::path systemDictionaryFolder() {
    return "/usr/share/hunspell";
}

std::filesystem::path learnedWordsFolder() {
    int error = 0;
    const auto support = findSpecialFolder(SpecialFolder::ApplicationSupport, false, error);
    // An empty path turns learning off in the checker that gets it.
    if (!support) return {};
    return std::filesystem::path(*support) / "Spelling";
}

std::unique_ptr<SpellChecker> SpellChecker::open(const std::filesystem::path& folder,
                                                 std::string language,
                                                 const std::filesystem::path& learnedFolder) {
    if (language.empty()) language = localeLanguage();
    // The fallback also applies to a language the caller named, so a caller who needs exactly that
    // one must compare language() afterwards, as setLanguage does.
    if (!hasDictionary(folder, language)) language = "en_US";
    if (!hasDictionary(folder, language)) return nullptr;
    std::unique_ptr<SpellChecker> c(new SpellChecker);
    c->language_ = language;
    c->hunspell_ = std::make_unique<Hunspell>((folder / (language + ".aff")).c_str(),
                                              (folder / (language + ".dic")).c_str());
    const char* encoding = c->hunspell_->get_dic_encoding();
    // Converter and iterator may each end up null without failing open(): without a converter
    // words go to hunspell as UTF-8, without an iterator countWords gives 0 and firstMisspelled
    // handles only its single-word case.
    c->encoding_ = encoding && *encoding ? encoding : "ISO8859-1";
    UErrorCode status = U_ZERO_ERROR;
    c->converter_ = ucnv_open(c->encoding_.c_str(), &status);
    if (U_FAILURE(status)) c->converter_ = nullptr;
    status = U_ZERO_ERROR;
    c->words_ = ubrk_open(UBRK_WORD, c->language_.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status)) c->words_ = nullptr;
    c->folder_ = folder;
    c->learnedFolder_ = learnedFolder;
    if (!learnedFolder.empty()) {
        std::ifstream in(learnedFolder / (language + ".dic"));
        for (std::string line; std::getline(in, line);) {
            // Accepts a file with CRLF line ends; a '\r' left on the word would keep it from
            // matching.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            // learned_ must hold all the words of the file, because learn() writes the file anew
            // from this list.
            c->learned_.push_back(line);
            c->hunspell_->add(c->toDictionary(String::fromUTF8(line).units()));
        }
    }
    return c;
}

SpellChecker::~SpellChecker() {
    if (converter_) ucnv_close(converter_);
    if (words_) ubrk_close(words_);
}

std::string SpellChecker::toDictionary(const std::u16string& word) const {
    // Every dictionary encoding holds ASCII as it is.
    if (std::all_of(word.begin(), word.end(), [](char16_t c) { return c < 0x80; }))
        return std::string(word.begin(), word.end());
    if (!converter_) return String(word).utf8();
    UErrorCode status = U_ZERO_ERROR;
    // Four bytes for each UTF-16 unit is ample for UTF-8, which needs at most three; a result that
    // still did not fit would be a failure status and give an empty string.
    std::string out(word.size() * 4 + 4, '\0');
    ucnv_resetFromUnicode(converter_);
    const int32_t n = ucnv_fromUChars(converter_, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(word.data()),
                                      int32_t(word.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(size_t(n));
    return out;
}

String SpellChecker::fromDictionary(const std::string& word) const {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(encoding_.c_str(), &status);
    if (U_FAILURE(status)) return String::fromUTF8(word);
    // The buffer is cut to the length ICU reports; two units for each byte leave ample room.
    std::u16string out(word.size() * 2 + 2, u'\0');
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()),
                                    int32_t(out.size()), word.data(), int32_t(word.size()),
                                    &status);
    ucnv_close(conv);
    if (U_FAILURE(status)) return String();
    out.resize(size_t(n));
    return String(out);
}

bool SpellChecker::isCorrect(const std::u16string& word, int32_t tag) {
    // Compared unit for unit, so case counts: ignoring "Zorb" does not cover "zorb".
    for (const auto& [t, w] : ignored_)
        if (t == tag && w == word) return true;
    const std::string bytes = toDictionary(word);
    // A word the dictionary's encoding cannot hold is not judged.
    if (bytes.empty()) return true;
    return hunspell_->spell(bytes);
}

SpellRange SpellChecker::firstMisspelled(const String& text, int32_t start, int32_t tag,
                                         int32_t* wordCount) {
    if (wordCount) *wordCount = 0;
    const std::u16string& units = text.units();
    // Covers empty text too, and leaves the count at 0.
    if (start < 0 || size_t(start) >= units.size()) return {};
    // Letters alone, or followed by closing punctuation only, are one word:
    // no iterator needed.
    if (start == 0) {
        // Half of a surrogate pair cannot be classed as a letter by itself, so such text is left
        // to the word iterator.
        const auto letters = std::find_if(units.begin(), units.end(), [](char16_t c) {
            return U16_IS_SURROGATE(c) || !u_isalpha(c);
        });
        const bool closing = std::all_of(letters, units.end(), [](char16_t c) {
            return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?';
        });
        // "teh." stops at 3 with only "." left and is judged here as {0, 3}; ".teh" starts with no
        // letter and goes on to the iterator. Letters are required at the front, or "..." would
        // count as a word.
        if (letters != units.begin() && closing) {
            if (wordCount) *wordCount = 1;
            const std::u16string word(units.begin(), letters);
            return isCorrect(word, tag) ? SpellRange{}
                                        : SpellRange{0, int32_t(letters - units.begin())};
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* words = words_;
    if (!words) return {};
    // The iterator is shared with countWords, so each sets its own text before walking. ICU reads
    // the units in place, and they must stay alive and unchanged during the loop.
    ubrk_setText(words, reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()),
                 &status);
    if (U_FAILURE(status)) return {};
    SpellRange found;
    for (int32_t from = ubrk_first(words), to = ubrk_next(words); to != UBRK_DONE;
         from = to, to = ubrk_next(words)) {
        const int32_t kind = ubrk_getRuleStatus(words);
        // The status describes the piece that ends at `to`. Spaces, punctuation and numbers lie
        // below the letter range, kana and ideographs above it, so neither are judged or counted.
        // A word that began before `start` is skipped whole: from 1, the "teh" at 0 is passed
        // over.
        if (kind < UBRK_WORD_LETTER || kind >= UBRK_WORD_LETTER_LIMIT || from < start) continue;
        if (wordCount) ++*wordCount;
        // The misspelled word is already counted here, so the count covers the words from `start`
        // up to and including it.
        if (!isCorrect(units.substr(size_t(from), size_t(to - from)), tag)) {
            found = {from, to - from};
            break;
        }
    }
    return found;
}

std::vector<String> SpellChecker::guesses(const String& word) {
    std::vector<String> out;
    // Tags are handed out from 1 upwards, so -1 leaves the documents' ignored words out: a word
    // ignored in one document still gets guesses.
    if (word.length() == 0 || isCorrect(word.units(), -1)) return out;
    for (const std::string& g : hunspell_->suggest(toDictionary(word.units())))
        out.push_back(fromDictionary(g));
    return out;
}

void SpellChecker::ignore(const String& word, int32_t tag) {
    if (word.length() == 0) return;
    ignored_.emplace_back(tag, word.units());
}

bool SpellChecker::learn(const String& word) {
    if (!canLearn() || word.length() == 0) return false;
    const std::string utf8 = word.utf8();
    // The file holds one word a line, so a line break inside a word would come back as two words.
    if (utf8.find_first_of("\r\n") != std::string::npos) return false;
    hunspell_->add(toDictionary(word.units()));
    // A word already in the list is not written a second time.
    if (std::find(learned_.begin(), learned_.end(), utf8) != learned_.end()) return true;
    learned_.push_back(utf8);
    std::string all;
    for (const std::string& w : learned_)
        all += w + "\n";
    std::error_code ec;
    std::filesystem::create_directories(learnedFolder_, ec);
    const auto* bytes = reinterpret_cast<const uint8_t*>(all.data());
    // When writing fails the word still counts as correct in this checker and stays in learned_,
    // so the next write that succeeds includes it.
    if (writeFileSafely(learnedFolder_ / (language_ + ".dic"), {bytes, all.size()}) != kStatusOK) {
        logf(LogLevel::Warning, "spelling: cannot keep the learned word");
        return false;
    }
    return true;
}

void SpellChecker::closeDocument(int32_t tag) {
    std::erase_if(ignored_, [tag](const auto& entry) { return entry.first == tag; });
}

void SpellChecker::setIgnored(int32_t tag, const std::vector<String>& words) {
    // Clearing first makes this a replacement; an empty list just clears. ignore() drops empty
    // words.
    closeDocument(tag);
    for (const String& word : words)
        ignore(word, tag);
}

std::vector<String> SpellChecker::ignoredWords(int32_t tag) const {
    std::vector<String> out;
    for (const auto& [t, w] : ignored_)
        if (t == tag) out.emplace_back(w);
    return out;
}

int32_t SpellChecker::countWords(const String& text) {
    const std::u16string& units = text.units();
    if (units.empty() || !words_) return 0;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(words_, reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()),
                 &status);
    if (U_FAILURE(status)) return 0;
    int32_t count = 0;
    // ubrk_first must run before ubrk_next, which then gives the end of the first piece. The
    // threshold below lets numbers, kana and ideographs count, so "on 42 mats" is 3 words here but
    // 2 in firstMisspelled.
    for (int32_t to = (ubrk_first(words_), ubrk_next(words_)); to != UBRK_DONE;
         to = ubrk_next(words_))
        if (ubrk_getRuleStatus(words_) >= UBRK_WORD_NUMBER) ++count;
    return count;
}

bool SpellChecker::canWriteLearned() const {
    if (learnedFolder_.empty()) return false;
    std::error_code ec;
    // Asking creates the folder if it can. The error is not looked at, because the checks below
    // decide.
    std::filesystem::create_directories(learnedFolder_, ec);
    return std::filesystem::is_directory(learnedFolder_, ec) &&
           ::access(learnedFolder_.c_str(), W_OK) == 0;
}

bool SpellChecker::setLanguage(const std::string& language) {
    if (language == language_) return true;
    // Tested before open(), which would otherwise fall back to en_US and hand over a language
    // nobody asked for.
    if (!hasDictionary(folder_, language)) return false;
    std::unique_ptr<SpellChecker> other = open(folder_, language, learnedFolder_);
    if (!other || other->language_ != language) return false;
    // These six belong together: the converter and encoding must match the dictionary, and
    // learned_ the new language's file. The old ones move into `other` and are freed with it.
    // Folders, ignored words and the last tag are not swapped.
    std::swap(hunspell_, other->hunspell_);
    std::swap(converter_, other->converter_);
    std::swap(words_, other->words_);
    std::swap(language_, other->language_);
    std::swap(encoding_, other->encoding_);
    std::swap(learned_, other->learned_);
    return true;
}

SpellChecker* SpellChecker::shared() {
    std::lock_guard guard(gSharedMutex);
    if (!gShared && !gTriedShared) {
        gTriedShared = true;
        gShared = open(systemDictionaryFolder(), {}, learnedWordsFolder());
    }
    // The pointer stays owned by gShared, so it is valid only until setShared replaces the
    // checker.
    return gShared.get();
}

void SpellChecker::setShared(std::unique_ptr<SpellChecker> checker) {
    std::lock_guard guard(gSharedMutex);
    gShared = std::move(checker);
    // Null resets the flag, so the next shared() tries the system folder again.
    gTriedShared = gShared != nullptr;
}

} // namespace plat
