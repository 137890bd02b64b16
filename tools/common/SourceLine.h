#pragma once
// One line of a tool's text source, split into words: "#" starts a
// comment, texts stand in double quotes (UTF-8, taken as they stand, at most
// 255 bytes). Every fault is thrown as a Failure naming the source and line.

#include <cstdlib>
#include <string>
#include <vector>

namespace tools {

struct Failure {
    std::string text;
};

struct SourceLine {
    std::string where; // "source:line"
    std::vector<std::string> words;
    std::vector<bool> quoted;

    [[noreturn]] void fail(const std::string& what) const { throw Failure{where + ": " + what}; }
    size_t size() const { return words.size(); }
    const std::string& word(size_t i) const {
        if (i >= words.size() || quoted[i]) fail("a word expected");
        return words[i];
    }
    const std::string& text(size_t i) const {
        if (i >= words.size() || !quoted[i]) fail("a quoted text expected");
        if (words[i].size() > 255) fail("a text longer than 255 bytes");
        return words[i];
    }
    // A decimal number from low to high; a trailing ":" is allowed.
    int number(size_t i, long low = -32768, long high = 32767) const {
        if (i >= words.size() || quoted[i]) fail("a number expected");
        std::string w = words[i];
        if (!w.empty() && w.back() == ':') w.pop_back();
        char* end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        if (w.empty() || *end) fail("not a number: " + words[i]);
        if (v < low || v > high) fail("out of range: " + words[i]);
        return int(v);
    }
    void expectEnd(size_t i) const {
        if (i < words.size()) fail("more than the line takes: " + words[i]);
    }
};

inline SourceLine splitLine(const std::string& raw, const std::string& where) {
    SourceLine line{where, {}, {}};
    size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t end = raw.find('"', i + 1);
            if (end == std::string::npos) line.fail("a text without its closing quote");
            line.words.push_back(raw.substr(i + 1, end - i - 1));
            line.quoted.push_back(true);
            i = end + 1;
        } else {
            size_t end = i;
            while (end < raw.size() && raw[end] != ' ' && raw[end] != '\t' && raw[end] != '\r')
                ++end;
            line.words.push_back(raw.substr(i, end - i));
            line.quoted.push_back(false);
            i = end;
        }
    }
    return line;
}

} // namespace tools
