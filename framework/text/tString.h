#pragma once
// tString: the program's string: a shared text, its encoding and a C-string
// copy of the text in that encoding, rebuilt on every change.

#include "platform/core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class tString {
  public:
    tString() = default;
    // Holds `text` itself when retain is set, else a copy of it.
    tString(plat::StringRef text, bool retain);
    // Text from bytes in an encoding. No bytes: empty. length 0: the bytes are
    // NUL-terminated; copied when copy is set, otherwise the buffer (from
    // malloc) is adopted and freed with the text.
    tString(const char* bytes, size_t length, plat::Encoding encoding = plat::Encoding::UTF8,
            bool copy = true);
    tString(const tString& other);
    tString& operator=(const tString& other);
    virtual ~tString();

    // The C string, or a shared empty C string when there is none.
    const char* cString() const;
    const char* c_str() const { return cString(); }
    const plat::StringRef& cfString() const { return text_; }
    plat::Encoding encoding() const { return encoding_; }

    size_t length() const { return text_ ? text_->length() : 0; }
    size_t maxByteLength() const;
    char16_t characterAt(size_t index) const { return text_->at(index); }
    bool isEmpty() const { return !text_ || text_->empty(); }
    // 1 when the two texts differ, 0 when equal.
    int differs(const tString& other) const;

    void assign(const char* cstring);
    void assign(const tString& other);
    void assign(plat::StringRef text);
    void append(const char* cstring);
    void append(const tString& other);

  private:
    void setText(plat::StringRef text);
    void rebuildCString();

    plat::StringRef text_;
    std::unique_ptr<char[]> cstring_;
    plat::Encoding encoding_ = plat::Encoding::UTF8;
    // A caller's buffer adopted by the no-copy constructor.
    std::unique_ptr<char, void (*)(void*)> adopted_{nullptr, nullptr};
};

tString operator+(const tString& left, const tString& right);
tString operator+(const char* left, const tString& right);

// Compares at most n characters (at least one) of two C strings, folding
// case by clearing bit 0x20 of both bytes; the difference where they stopped.
int strCompareNoCase(const char* a, const char* b, size_t n);

// Lower-cases a C string in place; returns it.
char* strToLower(char* buffer);

// Replaces base letter + combining mark pairs by precomposed letters.
// -50 for no string, else 0.
int wkxPrecomposeString(plat::String* text);
// The same over a NUL-terminated UTF-8 buffer, in place.
int wkxPrecomposeUTF8(char* buffer);
