/*
 * Keeps a shared text object and, beside it, a C string of the same text in the string's encoding.
 * Changes to the text end in setText, which swaps the reference and rebuilds the C string, so the
 * two stay in step. Appending builds a new text object and leaves the old one alone, because other
 * holders may share it. The two helpers at the end work on plain bytes and need no tString.
 */
#include "framework/text/tString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The pointer must not be null, since string_view measures it; the callers test for that first.
// Bytes that do not decode give a null reference, which setText treats as no text.
plat::StringRef textFromCString(const char* cstring, plat::Encoding encoding) {
    auto text = plat::String::fromBytes(std::string_view(cstring), encoding);
    return text ? std::make_shared<plat::String>(std::move(*text)) : nullptr;
}

} // namespace

tString::tString(plat::StringRef text, bool retain) {
    if (text && !retain) text = std::make_shared<plat::String>(*text);
    setText(std::move(text));
}

tString::tString(const char* bytes, size_t length, plat::Encoding encoding, bool copy)
    : encoding_(encoding) {
    if (bytes == nullptr) return;
    // With an explicit length the bytes are decoded into a new text and the copy flag plays no
    // part.
    if (length != 0) {
        auto text = plat::String::fromBytes(
            std::span(reinterpret_cast<const uint8_t*>(bytes), length), encoding);
        if (text) setText(std::make_shared<plat::String>(std::move(*text)));
        return;
    }
    // Adopted before setText, so that bytes which fail to decode are freed there along with the
    // missing text.
    if (!copy) adopted_ = {const_cast<char*>(bytes), std::free};
    setText(textFromCString(bytes, encoding));
}

tString::tString(const tString& other) : encoding_(other.encoding_) { assign(other); }

tString& tString::operator=(const tString& other) {
    assign(other);
    return *this;
}

tString::~tString() = default;

const char* tString::cString() const {
    static const char empty[1] = {0};
    return cstring_ ? cstring_.get() : empty;
}

size_t tString::maxByteLength() const {
    return text_ ? plat::String::maxBytesForEncoding(text_->length(), encoding_) : 0;
}

// A missing text and an empty one count as equal.
int tString::differs(const tString& other) const {
    static const plat::String none;
    const plat::String& a = text_ ? *text_ : none;
    const plat::String& b = other.text_ ? *other.text_ : none;
    return a.compare(b) != 0 ? 1 : 0;
}

void tString::assign(const char* cstring) {
    setText(cstring != nullptr ? textFromCString(cstring, encoding_) : nullptr);
}

void tString::assign(const tString& other) {
    if (this == &other || (text_ && text_ == other.text_)) return;
    if (!other.text_) {
        setText(nullptr);
        return;
    }
    // Must come before setText, which encodes the C string with encoding_. When the other string
    // has no text, this string keeps its own encoding.
    encoding_ = other.encoding_;
    setText(std::make_shared<plat::String>(*other.text_));
}

void tString::assign(plat::StringRef text) { setText(std::move(text)); }

void tString::append(const char* cstring) {
    if (isEmpty()) {
        assign(cstring);
        return;
    }
    // Appending nothing to a text keeps the text.
    if (cstring == nullptr || *cstring == '\0') return;
    // "%@%s": the text followed by the C string's characters.
    auto joined = std::make_shared<plat::String>(*text_);
    joined->append(plat::String::fromUTF8(cstring));
    setText(std::move(joined));
}

void tString::append(const tString& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        assign(other);
        return;
    }
    auto joined = std::make_shared<plat::String>(*text_);
    joined->append(*other.text_);
    setText(std::move(joined));
}

void tString::setText(plat::StringRef text) {
    text_ = std::move(text);
    if (!text_) adopted_.reset();
    rebuildCString();
}

// The C string is the whole text in the encoding, cut before the first
// character the encoding cannot represent, plus a terminating zero.
void tString::rebuildCString() {
    cstring_.reset();
    if (!text_) return;
    std::string bytes = text_->toBytes(encoding_, /*externalForm=*/true);
    cstring_ = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(cstring_.get(), bytes.data(), bytes.size());
    cstring_[bytes.size()] = '\0';
}

tString operator+(const tString& left, const tString& right) {
    // The result keeps the default UTF-8 encoding whatever the operands use, as assigning a text
    // reference leaves encoding_ alone.
    tString result;
    if (right.isEmpty()) {
        result.assign(left.cfString() ? std::make_shared<plat::String>(*left.cfString())
                                      : nullptr);
    } else if (left.isEmpty()) {
        result.assign(std::make_shared<plat::String>(*right.cfString()));
    } else {
        auto joined = std::make_shared<plat::String>(*left.cfString());
        joined->append(*right.cfString());
        result.assign(std::move(joined));
    }
    return result;
}

tString operator+(const char* left, const tString& right) {
    tString result;
    if (left == nullptr) {
        if (right.cfString()) result.assign(std::make_shared<plat::String>(*right.cfString()));
    } else if (right.isEmpty()) {
        result.assign(left);
    } else {
        auto joined = std::make_shared<plat::String>(plat::String::fromUTF8(left));
        joined->append(*right.cfString());
        result.assign(std::move(joined));
    }
    return result;
}

int strCompareNoCase(const char* a, const char* b, size_t n) {
    // Fold by clearing bit 0x20; compare at least one character, at most n.
    size_t compared = 0;
    for (;;) {
        int fa = static_cast<unsigned char>(*a) & ~0x20;
        int fb = static_cast<unsigned char>(*b) & ~0x20;
        // Tested before the folded bytes, because a space (0x20) folds to 0 just like the
        // terminator and would otherwise match the end of the other text. The result here uses
        // unfolded bytes: "ab" against "abC" gives 0 - 67 = -67.
        if (*a == '\0' || *b == '\0')
            return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
        // 'a' (0x61) and 'A' (0x41) both fold to 0x41 and match; so do '{' (0x7B) and '[' (0x5B),
        // as the fold is not limited to letters.
        if (fa != fb) return fa - fb;
        ++compared;
        ++a;
        ++b;
        if (compared >= n) return 0;
    }
}

char* strToLower(char* buffer) {
    // The unsigned char step matters: std::tolower is undefined for negative values, which bytes
    // above 0x7F give where char is signed. A null buffer is returned unchanged.
    for (char* p = buffer; p != nullptr && *p != '\0'; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return buffer;
}
