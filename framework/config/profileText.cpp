#include "framework/config/profileText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kCtrlZ = 0x1A;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A name or value that an edit may put into the text: no line end, no NUL.
bool fitsOnOneLine(std::string_view s) {
    for (char c : s)
        if (isLineEnd(c) || c == '\0') return false;
    return true;
}

// Packs a name into a listing buffer: the name, its NUL, and room for the
// closing NUL. False when it does not fit; the buffer is then untouched.
bool packName(char* buffer, uint16_t size, size_t& used, std::string_view name) {
    if (used + name.size() + 2 > size) return false;
    std::memcpy(buffer + used, name.data(), name.size());
    buffer[used + name.size()] = '\0';
    used += name.size() + 1;
    return true;
}

int32_t copyCut(char* buffer, uint16_t size, std::string_view value) {
    if (size == 0) return profileErrTooLarge;
    size_t n = value.size() < size ? value.size() : size - 1u;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n < value.size() ? profileErrTooLarge : profileErrNone;
}

} // namespace

// Two bytes are the same letter when they differ at most in bit 0x20;
// eight at a time.
bool profileSameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    constexpr uint64_t kCase = 0x2020202020202020ull;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if ((x ^ y) & ~kCase) return false;
    }
    for (; i < a.size(); ++i)
        if ((a[i] ^ b[i]) & ~0x20) return false;
    return true;
}

int32_t profileText::prepare(std::string& bytes) {
    if (bytes.find('\0') != std::string::npos) return profileErrNotText;
    size_t z = bytes.find(kCtrlZ);
    if (z != std::string::npos) {
        if (z != bytes.size() - 1) return profileErrNotText;
        bytes.pop_back();
    }
    if (bytes == "\r") bytes.clear();
    return profileErrNone;
}

profileText::Line profileText::lineAt(size_t pos) const {
    Line line{pos, pos, pos};
    size_t n = text_.size();
    // The first CR or LF: LF is looked for up to the end, CR only before it,
    // so that neither search runs past the line.
    const char* base = text_.data();
    const void* lf = std::memchr(base + pos, '\n', n - pos);
    size_t limit = lf ? size_t(static_cast<const char*>(lf) - base) : n;
    const void* cr = std::memchr(base + pos, '\r', limit - pos);
    line.end = cr ? size_t(static_cast<const char*>(cr) - base) : limit;
    line.next = line.end;
    if (line.next < n) {
        // CR LF is one line end; LF CR are two.
        bool pair = text_[line.next] == '\r' && line.next + 1 < n && text_[line.next + 1] == '\n';
        line.next += pair ? 2 : 1;
    }
    return line;
}

size_t profileText::skipBlanks(size_t pos, size_t end) const {
    while (pos < end && isBlank(text_[pos]))
        ++pos;
    return pos;
}

bool profileText::headerName(const Line& line, std::string_view& name) const {
    size_t p = skipBlanks(line.start, line.end);
    if (p >= line.end || text_[p] != '[') return false;
    for (size_t q = p + 1; q < line.end; ++q) {
        if (text_[q] == ']') {
            name = std::string_view(text_).substr(p + 1, q - p - 1);
            return true;
        }
    }
    return false;
}

// Header lines are found by looking for "[" and checking that only blanks
// stand before it on its line, so that long sections are skipped quickly.
bool profileText::nextHeader(size_t from, Line& line, std::string_view& name) const {
    const char* base = text_.data();
    for (size_t pos = from; pos < text_.size();) {
        const void* hit = std::memchr(base + pos, '[', text_.size() - pos);
        if (!hit) return false;
        size_t at = static_cast<const char*>(hit) - base;
        size_t start = at;
        while (start > from && isBlank(base[start - 1]))
            --start;
        pos = at + 1;
        if (start != from && !isLineEnd(base[start - 1])) continue;
        line = lineAt(start);
        if (headerName(line, name)) return true;
    }
    return false;
}

const std::vector<profileText::Header>& profileText::headers() const {
    if (headersKnown_) return headers_;
    headers_.clear();
    Header h;
    for (size_t pos = 0; nextHeader(pos, h.line, h.name); pos = h.line.next)
        headers_.push_back(h);
    headersKnown_ = true;
    return headers_;
}

size_t profileText::sectionEnd(size_t bodyStart) const {
    const std::vector<Header>& all = headers();
    auto after = std::lower_bound(all.begin(), all.end(), bodyStart,
                                  [](const Header& h, size_t pos) { return h.line.start < pos; });
    return after != all.end() ? after->line.start : text_.size();
}

bool profileText::findSection(std::string_view wanted, Section& found) {
    auto fill = [&](const Line& line) {
        found.header = line.start;
        found.headerEnd = line.end;
        found.bodyStart = line.next;
        found.end = sectionEnd(line.next);
        lastHeader_ = line.start;
        lastHeaderLength_ = wanted.size();
        haveLast_ = true;
        return true;
    };
    std::string_view name;
    if (haveLast_ && lastHeaderLength_ == wanted.size() && lastHeader_ < text_.size()) {
        Line line = lineAt(lastHeader_);
        if (headerName(line, name) && profileSameName(name, wanted)) return fill(line);
    }
    scanEnd_ = text_.size();
    for (const Header& h : headers()) {
        if (h.name.empty()) {   // an empty name ends the sections
            scanEnd_ = h.line.start;
            return false;
        }
        if (profileSameName(h.name, wanted)) return fill(h.line);
    }
    return false;
}

// Key lines run from the header to the next line that starts with "[";
// comments, lines without "=" and lines with an empty key are passed over.
template <typename Visit> void profileText::forEachKey(const Section& section, Visit visit) const {
    for (size_t pos = section.bodyStart; pos < section.end;) {
        Line line = lineAt(pos);
        pos = line.next;
        size_t p = skipBlanks(line.start, line.end);
        if (p >= line.end) continue;
        if (text_[p] == '[') return;
        if (text_[p] == ';') continue;
        const void* eq = std::memchr(text_.data() + p, '=', line.end - p);
        if (!eq) continue;
        KeyLine k{line, static_cast<size_t>(static_cast<const char*>(eq) - text_.data())};
        if (keyName(k).empty()) continue;
        if (visit(k)) return;
    }
}

std::string_view profileText::keyName(const KeyLine& k) const {
    size_t start = skipBlanks(k.line.start, k.equals);
    size_t end = k.equals;
    while (end > start && isBlank(text_[end - 1]))
        --end;
    return std::string_view(text_).substr(start, end - start);
}

bool profileText::findKey(const Section& section, std::string_view key, KeyLine& found) const {
    bool hit = false;
    forEachKey(section, [&](const KeyLine& k) {
        if (!profileSameName(keyName(k), key)) return false;
        found = k;
        hit = true;
        return true;
    });
    return hit;
}

int32_t profileText::get(const char* section, const char* key, char* buffer, uint16_t size) {
    size_t used = 0;
    if (!section) {
        for (const Header& h : headers()) {
            if (h.name.empty()) break;
            if (!packName(buffer, size, used, h.name)) return profileErrTooLarge;
        }
        if (used >= size) return profileErrTooLarge;
        buffer[used] = '\0';
        return profileErrNone;
    }
    Section s;
    if (!findSection(section, s)) return profileErrNotFound;
    if (!key) {
        bool cut = false;
        forEachKey(s, [&](const KeyLine& k) {
            cut = !packName(buffer, size, used, keyName(k));
            return cut;
        });
        if (cut || used >= size) return profileErrTooLarge;
        buffer[used] = '\0';
        return profileErrNone;
    }
    KeyLine k;
    if (!findKey(s, key, k)) return profileErrNotFound;
    // The value: after the "=", without outer blanks, and without one pair
    // of matching quotes around it.
    size_t start = skipBlanks(k.equals + 1, k.line.end);
    size_t end = k.line.end;
    while (end > start && isBlank(text_[end - 1]))
        --end;
    if (end - start >= 2 && (text_[start] == '\'' || text_[start] == '"') &&
        text_[end - 1] == text_[start]) {
        ++start;
        --end;
    }
    return copyCut(buffer, size, std::string_view(text_).substr(start, end - start));
}

int32_t profileText::set(const char* section, const char* key, const char* value, bool& changed) {
    changed = false;
    if (!section) {
        haveLast_ = false;
        return splice(0, text_.size(), {}, changed);
    }
    std::string_view sec(section);
    // A section name must not end early at "]", a key must not hold "=":
    // either would write a line that reads back differently.
    if (sec.empty() || !fitsOnOneLine(sec) || sec.find(']') != std::string_view::npos)
        return profileErrBadValue;
    if (key) {
        std::string_view k(key);
        if (k.empty() || !fitsOnOneLine(k) || k.find('=') != std::string_view::npos)
            return profileErrBadValue;
    }
    if (value && !fitsOnOneLine(value)) return profileErrBadValue;

    Section s;
    bool haveSection = findSection(sec, s);
    if (!key) {
        if (!haveSection) return profileErrNotFound;
        haveLast_ = false;
        return splice(s.header, s.end - s.header, {}, changed);
    }
    if (!value) {
        KeyLine k;
        if (!haveSection || !findKey(s, key, k)) return profileErrNotFound;
        return splice(k.line.start, k.line.next - k.line.start, {}, changed);
    }
    if (!haveSection) {
        // At the end of the text, or before a header with an empty name,
        // which ends the sections a lookup reads.
        std::string add = scanEnd_ == 0 ? "" : "\r";
        add.append("[").append(sec).append("]\r");
        add.append(key).append("=").append(value).append("\r");
        return splice(scanEnd_, 0, add, changed);
    }
    KeyLine k;
    if (findKey(s, key, k)) return splice(k.equals + 1, k.line.end - k.equals - 1, value, changed);

    // A new key line after the last key line, or after the header.
    Line last = lineAt(s.header);
    forEachKey(s, [&](const KeyLine& kl) {
        last = kl.line;
        return false;
    });
    std::string add = last.next == last.end ? "\r" : "";
    add.append(key).append("=").append(value).append("\r");
    return splice(last.next, 0, add, changed);
}

int32_t profileText::splice(size_t pos, size_t count, std::string_view insert, bool& changed) {
    if (count == 0 && insert.empty()) return profileErrNone;
    if (text_.size() - count + insert.size() > profileMaxText) return profileErrTooLarge;
    // A rewrite that only changes letter case is no change.
    changed = count != insert.size() ||
              !profileSameName(std::string_view(text_).substr(pos, count), insert);
    text_.replace(pos, count, insert);
    if (pos <= lastHeader_) haveLast_ = false;
    headersKnown_ = false;
    return profileErrNone;
}
