#pragma once
// The framework's exceptions.

#include <cstdint>
#include <new>
#include <string>

// Carries a status code: 2 out of memory or a missing resource, 4 a toolbox
// object not made, -1 a missing menu bar.
class wkxXcept {
  public:
    explicit wkxXcept(int32_t code = 0) { setCode(code); }
    virtual ~wkxXcept() = default;
    void setCode(int32_t code) { code_ = code; }
    int32_t code() const { return code_; }

  private:
    int32_t code_ = 0;
};

// What running out of memory throws: a wkxXcept with code 2 that is also a
// std::bad_alloc, as an allocation failure handler must throw.
class wkxOutOfMemoryXcept : public wkxXcept, public std::bad_alloc {
  public:
    wkxOutOfMemoryXcept() : wkxXcept(2) {}
};

// Carries a message text.
class wkxDebug {
  public:
    explicit wkxDebug(std::string text) : text_(std::move(text)) {}
    const char* text() const { return text_.c_str(); }

  private:
    std::string text_;
};

// The allocation failure handler: throws wkxOutOfMemoryXcept.
[[noreturn]] void wkxOutOfMemory();
