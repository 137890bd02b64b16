// Values of texts, the newline string, clearing and unique file names.
#include "frameworks/fundora/EXStringAdditions.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

using plat::String;

namespace {

bool isBlank(char16_t u) { return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r'; }

// The decimal integer at the text's start, saturated to 64 bits.
int64_t leadingInteger(const String& text) {
    const auto& u = text.units();
    size_t i = 0;
    while (i < u.size() && isBlank(u[i])) ++i;
    bool negative = false;
    // At most one sign is consumed; the increment happens in the same expression that tests it.
    if (i < u.size() && (u[i] == u'-' || u[i] == u'+')) negative = u[i++] == u'-';
    int64_t value = 0;
    bool saturated = false;
    for (; i < u.size() && u[i] >= u'0' && u[i] <= u'9'; ++i) {
        int digit = u[i] - u'0';
        // Tested before multiplying, since signed overflow is undefined. With value
        // 922337203685477580 a next digit of 7 still fits and gives INT64_MAX, while 8 saturates.
        // Later digits are then read but no longer change the value.
        if (value > (INT64_MAX - digit) / 10) saturated = true;
        if (!saturated) value = value * 10 + digit;
    }
    // The lowest 64-bit number also comes through here, as its magnitude does not fit the positive
    // range, and INT64_MIN is its exact value.
    if (saturated) return negative ? INT64_MIN : INT64_MAX;
    return negative ? -value : value;
}

// Only the text is folded to upper case, and only for a to z, so `word` must be given in capitals.
bool equalsIgnoringCase(const String& text, const char* word) {
    const auto& u = text.units();
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= u.size()) return false;
        char16_t c = u[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(word[i])) return false;
    }
    // The text must end together with the word, so "YESX" does not equal "YES".
    return i == u.size();
}

} // namespace

namespace EXCharacters {
String newlineString() { return String(u"\n"); }
} // namespace EXCharacters

namespace BOOLValue {

String stringWithInt(int value) {
    // The longest result, "-2147483648", takes 11 characters and a terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return String::fromUTF8(buffer);
}

bool boolValue(const String& text) {
    // A number at the start is enough: "12abc" and "-1" are true, while "0", "no" and an empty
    // text are false.
    return equalsIgnoringCase(text, "YES") || equalsIgnoringCase(text, "TRUE") ||
           leadingInteger(text) != 0;
}

bool charValue(const String& text) { return boolValue(text); }

int64_t longLongValue(const String& text) { return leadingInteger(text); }

int32_t intValue(const String& text) {
    int64_t value = leadingInteger(text);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double doubleValue(const String& text) {
    std::string utf8 = text.utf8();
    size_t i = 0;
    while (i < utf8.size() && (utf8[i] == ' ' || utf8[i] == '\t' || utf8[i] == '\n')) ++i;
    // from_chars accepts a minus sign but no plus sign and skips no blanks, so both are stepped
    // over by hand.
    if (i < utf8.size() && utf8[i] == '+') ++i;
    double value = 0;
    auto result = std::from_chars(utf8.data() + i, utf8.data() + utf8.size(), value);
    // Trailing text is ignored, so "1.5x" gives 1.5. A text without a number and a number out of
    // range both give 0.
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace BOOLValue

namespace EXMutableStringExtensions {
void clear(String& text) { text = String(); }
} // namespace EXMutableStringExtensions

namespace EXUniqueFilename {

std::string createUniqueFilename(const std::string& path, const std::string& extension) {
    namespace fs = std::filesystem;
    constexpr int kMaxTries = 100000;
    std::string base = path;
    // Each round tests one name and, when it is taken, derives the next base from it. With
    // "Report" and "txt" the names are "Report.txt", "Report 1.txt", "Report 2.txt".
    for (int tries = 0; tries < kMaxTries; ++tries) {
        std::string candidate = extension.empty() ? base : base + "." + extension;
        std::error_code ec;
        // Any entry counts as taken, a dangling link too.
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;

        fs::path asPath(base);
        std::string folder = asPath.parent_path().string();
        std::string name = asPath.filename().string();
        int64_t next = 1;
        auto blank = name.rfind(' ');
        if (blank != std::string::npos && blank + 1 < name.size()) {
            int64_t n = BOOLValue::intValue(String::fromUTF8(name.substr(blank + 1)));
            // 0 may mean that no number follows the blank, and INT32_MAX may be a clamped value.
            // Neither is counted on; the name is kept whole and " 1" is added.
            if (n != 0 && n < INT32_MAX) {
                next = n + 1;
                // The old number goes with its blank, so "Photo 7" becomes "Photo 8" and not
                // "Photo 7 8".
                name.erase(blank);
            }
        }
        name += " " + std::to_string(next);
        base = folder.empty() ? name : (fs::path(folder) / name).string();
    }
    return {};
}

} // namespace EXUniqueFilename
