// strtab: merges the per-table string sources of one language into the
// bundle's string table.
//
//   strtab OUTPUT SOURCE...
//
// Each SOURCE is <Table>.strings, in the classic text form:
//
//   /* a comment */   // a comment
//   "key" = "value";
//
// Its keys land in OUTPUT (an XML property list) as "Table.key"; the keys of
// a source named Localizable.strings stay as they are. Escapes in keys and
// values: \" \\ \n \t \r \0 and \Uxxxx (a UTF-16 unit, surrogate pairs
// joined). Sources are UTF-8. A key given twice, text outside a string, an
// unclosed string or comment, a bad escape or a bad byte sequence is refused
// with the file and line named, and nothing is written.

#include "platform/core/PropertyList.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The table whose keys go into the output without a "Table." prefix.
constexpr const char* kPlainTable = "Localizable";

// Thrown for a fault in a source or in writing; main prints the text and returns 1.
struct Failure {
    std::string text;
};

// Picks the shortest form for the code point. U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3,
// giving 0xC3, and the low six bits 0x29 give 0xA9. Surrogates must be joined before the call, as
// nothing here refuses them.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = uint8_t(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        // n is the number of continuation bytes the lead byte announces, and cp starts with the
        // lead's own payload bits.
        if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        else return false;
        // i + n is the index of the sequence's last byte, so a sequence cut off by the end of the
        // text is refused before it is read.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = uint8_t(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point that needs n continuation bytes. The bytes C0 80 decode to 0
        // with n = 1, which is below 0x80 and so refused as overlong.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// A single forward pass over one source. at_ is the next unread byte and line_ the line it is on,
// so code that steps over a newline has to count it too, or later failures name the wrong line.
class Reader {
  public:
    Reader(std::string text, std::string file) : text_(std::move(text)), file_(std::move(file)) {}

    // The pairs of the source in order; throws on the first fault.
    std::vector<std::pair<std::string, std::string>> pairs() {
        std::vector<std::pair<std::string, std::string>> out;
        for (;;) {
            skipBlank();
            if (at_ >= text_.size()) return out;
            // Taken before the key is read, because a quoted string may itself run over several
            // lines.
            const size_t keyLine = line_;
            std::string key = quoted("a quoted key");
            skipBlank();
            expect('=');
            skipBlank();
            std::string value = quoted("a quoted value");
            skipBlank();
            expect(';');
            // Tested after the semicolon, so a syntax fault within the same pair is reported
            // first.
            if (key.empty()) fail(keyLine, "an empty key");
            out.emplace_back(std::move(key), std::move(value));
            // Grows in step with the returned pairs, so that an index into them also finds its
            // line.
            lines_.push_back(keyLine);
        }
    }
    // Valid only after pairs() has returned, for an index below the number of pairs.
    size_t lineOf(size_t pair) const { return lines_[pair]; }

    // Public because run() reports duplicate keys through it, after the reading is done.
    [[noreturn]] void fail(size_t line, const std::string& what) const {
        throw Failure{file_ + ":" + std::to_string(line) + ": " + what};
    }

  private:
    // Stops at the first byte that is neither white space nor part of a comment, or at the end. A
    // lone "/" also stops it, and the caller then reports what it expected instead. The newline
    // ending a "//" comment is left for the next turn of the loop, which counts it.
    void skipBlank() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++at_;
            } else if (text_.compare(at_, 2, "//") == 0) {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else if (text_.compare(at_, 2, "/*") == 0) {
                // An unclosed comment is reported where it opens, since by then line_ has reached
                // the end of the source.
                const size_t start = line_;
                at_ += 2;
                while (at_ < text_.size() && text_.compare(at_, 2, "*/") != 0) {
                    if (text_[at_] == '\n') ++line_;
                    ++at_;
                }
                if (at_ >= text_.size()) fail(start, "a comment that is never closed");
                at_ += 2;
            } else {
                return;
            }
        }
    }

    void expect(char c) {
        if (at_ >= text_.size() || text_[at_] != c) fail(line_, std::string("'") + c + "' expected");
        ++at_;
    }

    // Expects at_ just past the U and leaves it after the fourth digit. Each digit shifts the
    // earlier ones up four bits, so "00e9" gives 0xE9.
    unsigned hex4() {
        if (at_ + 4 > text_.size()) fail(line_, "\\U needs four hexadecimal digits");
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text_[at_++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') v |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= unsigned(h - 'A' + 10);
            else fail(line_, "\\U needs four hexadecimal digits");
        }
        return v;
    }

    // Expects at_ on the opening quote and leaves it past the closing one; `what` names the
    // missing item in the failure. The start line is kept for unclosed strings, whose end would
    // say little about where the quote was forgotten.
    std::string quoted(const char* what) {
        if (at_ >= text_.size() || text_[at_] != '"') fail(line_, std::string(what) + " expected");
        const size_t start = line_;
        ++at_;
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) fail(start, "a string that is never closed");
            const char c = text_[at_++];
            if (c == '"') break;
            // A raw line break is allowed in a string and becomes part of it.
            if (c == '\n') ++line_;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail(start, "a string that is never closed");
            const char e = text_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'U':
            case 'u': {
                uint32_t cp = hex4();
                // A high surrogate must be followed at once by a second escape holding the low
                // half. For D83D then DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
                // one code point that takes four bytes in UTF-8.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (text_.compare(at_, 2, "\\U") != 0 && text_.compare(at_, 2, "\\u") != 0)
                        fail(line_, "a lone surrogate in \\U");
                    at_ += 2;
                    const uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail(line_, "a lone surrogate in \\U");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    fail(line_, "a lone surrogate in \\U");
                }
                if (cp == 0) fail(line_, "a string cannot hold U+0000");
                appendUtf8(out, cp);
                break;
            }
            default: fail(line_, std::string("an unknown escape \\") + e);
            }
        }
        return out;
    }

    std::string text_;
    std::string file_;
    size_t at_ = 0;
    size_t line_ = 1;
    std::vector<size_t> lines_;
};

// Letters, digits and _, words parted by single spaces ("FILE TYPE
// DESCRIPTIONS").
bool validTableName(const std::string& name) {
    // A dot is not allowed, so the first dot of a prefixed key always ends the table name. A
    // source called a.b.strings has the stem "a.b" and is refused.
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    if (name.find("  ") != std::string::npos) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == ' '))
            return false;
    return true;
}

// Reads and merges all the sources before it touches the output, so a fault in the last one still
// leaves an existing table as it was.
int run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: strtab OUTPUT SOURCE...\n");
        return 2;
    }
    // Ordered by full key, so the entries are set in the same order however the sources are
    // listed.
    std::map<std::string, std::string> merged;
    std::map<std::string, std::string> origin; // key -> where it was given
    for (int i = 2; i < argc; ++i) {
        const fs::path source = argv[i];
        if (source.extension() != ".strings") throw Failure{source.string() + ": not a .strings source"};
        const std::string table = source.stem().string();
        if (!validTableName(table)) throw Failure{source.string() + ": a table name is letters, digits and _, words parted by single spaces"};
        std::ifstream in(source, std::ios::binary);
        if (!in) throw Failure{source.string() + ": cannot be read"};
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string text = bytes.str();
        // A byte order mark is valid UTF-8, but the reader would take it for text outside a
        // string.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        // Checked once for the whole source, which lets the reader copy bytes singly: its
        // delimiters are ASCII and cannot occur inside a longer sequence.
        if (!validUtf8(text)) throw Failure{source.string() + ": not UTF-8 text"};
        Reader reader(text, source.string());
        const auto pairs = reader.pairs();
        for (size_t p = 0; p < pairs.size(); ++p) {
            const std::string key = table == kPlainTable ? pairs[p].first : table + "." + pairs[p].first;
            const std::string where = source.string() + ":" + std::to_string(reader.lineOf(p));
            // emplace leaves an existing entry alone, so `it` still holds the first place. Full
            // keys are compared, so "Menu.open" in Localizable clashes with "open" in Menu, and
            // naming one non-empty source twice fails too.
            const auto [it, fresh] = origin.emplace(key, where);
            if (!fresh) reader.fail(reader.lineOf(p), "\"" + key + "\" was already given at " + it->second);
            merged[key] = pairs[p].second;
        }
    }
    auto dict = plat::Value::dictionary();
    for (const auto& [key, value] : merged) dict->set(key, plat::Value::string(value));
    const fs::path output = argv[1];
    // The error code keeps a failed directory creation from throwing a type main does not catch;
    // the write below then reports the trouble.
    std::error_code ec;
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
    if (plat::writePropertyListFile(*dict, plat::PropertyListFormat::XML, output) != plat::kStatusOK)
        throw Failure{output.string() + ": cannot be written"};
    return 0;
}

} // namespace

// Returns 0 when the table is written, 1 after a Failure and 2 for wrong usage.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "strtab: %s\n", failure.text.c_str());
        return 1;
    }
}
