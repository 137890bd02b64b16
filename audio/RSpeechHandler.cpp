/*
 * Prepares a text for speaking by swapping words for the pronunciations in the user's dictionary.
 * PrepareText hands the text to prepareWords, which cuts it at separators, looks words up in UTF-8
 * and rebuilds the text in its own encoding. A UTF-8 result is then turned into Mac OS Roman when
 * that form is short enough.
 */
#include "audio/RSpeechHandler.h"
#include "audio/RUserDict.h"

#include "platform/core/String.h"

#include <string>

namespace Pictorion {

// Mac OS Roman of UTF-8 text, a character the encoding lacks as a space.
std::string SpeechRomanOf(const std::string& utf8) {
    const std::u16string units = plat::String::fromUTF8(utf8).units();
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        // A character past U+FFFF takes two UTF-16 units, the first in D800 to DBFF. Both are
        // converted together, so an emoji becomes one space and not two.
        const bool pair = i + 1 < units.size() && units[i] >= 0xD800 && units[i] < 0xDC00;
        const plat::String one(units.substr(i, pair ? 2 : 1));
        if (pair) ++i;
        const std::string bytes = one.toBytes(plat::Encoding::MacRoman);
        out += bytes.empty() ? std::string(" ") : bytes;
    }
    return out;
}

std::string SpeechUtf8OfRoman(const std::string& roman) {
    const auto text = plat::String::fromBytes(roman, plat::Encoding::MacRoman);
    return text ? text->utf8() : roman;
}

std::string RSpeechHandler::prepareWords(const std::string& text, bool keepWords, bool utf8) {
    static constexpr const char* kSeparators = " .,:;\t\n\r?";
    static constexpr size_t kLookupBytes = 256;
    std::string result;
    size_t position = 0;
    bool anyWord = false;
    RUserDict dictionary;
    dictionary.Load();
    for (;;) {
        const size_t start = text.find_first_not_of(kSeparators, position);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(kSeparators, start);
        if (end == std::string::npos) end = text.size();
        // Copies the separators before the word, so "hi, Bo" keeps its comma and space.
        result.append(text, position, start - position);
        const std::string word = text.substr(start, end - start);
        position = end;
        anyWord = true;
        char pronunciation[kLookupBytes] = {};
        const std::string key = utf8 ? word : SpeechUtf8OfRoman(word);
        if (keepWords || dictionary.Lookup(key.c_str(), pronunciation, sizeof pronunciation) != 0) {
            result += word;
            continue;
        }
        if (utf8) {
            result += pronunciation;
            continue;
        }
        // A pronunciation with no Roman form worth saying leaves the word as
        // it is written rather than saying nothing for it.
        const std::string roman = SpeechRomanOf(pronunciation);
        result += roman.empty() || roman.size() >= kLookupBytes ? word : roman;
    }
    if (!anyWord) return " ";
    // Adds the separators after the last word; when the text ends in a word, there is nothing left
    // to add.
    result.append(text, position, std::string::npos);
    return result;
}

std::string RSpeechHandler::PrepareText(const char* text, bool keepWords, bool utf8, bool* roman) {
    if (roman) *roman = !utf8;
    std::string result = prepareWords(text ? text : "", keepWords, utf8);
    if (utf8 && !result.empty()) {
        std::string inRoman = SpeechRomanOf(result);
        // The limit counts Roman bytes: 200 accented letters take 400 bytes in UTF-8 but 200 in
        // Roman, so they are converted, while 300 letters stay in UTF-8.
        if (!inRoman.empty() && inRoman.size() <= 255) {
            result = std::move(inRoman);
            if (roman) *roman = true;
        }
    }
    return result;
}

} // namespace Pictorion
