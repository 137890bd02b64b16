#pragma once
// The text of one profile file in memory: INI-style sections of
// "key=value" lines. Parses lookups straight from the bytes and edits the
// text in place by splices, so that everything an edit does not touch keeps
// its bytes. No file access here; the profile layer (profile.h) owns the
// cache and the files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Codes of the profile layer.
constexpr int32_t profileErrNone = 0;
constexpr int32_t profileErrNoFile = 10600;     // the profile file does not exist
constexpr int32_t profileErrNotText = 10601;    // a NUL inside, or a Ctrl-Z before the end
constexpr int32_t profileErrBadValue = 10603;   // not a boolean, not a number, out of bounds
constexpr int32_t profileErrNotFound = 10604;   // no such section or key
constexpr int32_t profileErrTooLarge = 10606;   // file, edit or answer too large
constexpr int32_t profileErrNotReady = 10651;   // the layers below have not started

// Largest text a profile file may hold.
constexpr size_t profileMaxText = 65535;

class profileText {
  public:
    profileText() = default;
    explicit profileText(std::string text) : text_(std::move(text)) {}
    // Copies find their own headers (the list points into the text).
    profileText(const profileText& other) : text_(other.text_) {}
    profileText& operator=(const profileText& other) {
        text_ = other.text_;
        headersKnown_ = false;
        haveLast_ = false;
        return *this;
    }
    profileText(profileText&& other) noexcept : text_(std::move(other.text_)) {}
    profileText& operator=(profileText&& other) noexcept {
        text_ = std::move(other.text_);
        headersKnown_ = false;
        haveLast_ = false;
        return *this;
    }

    // Checks raw file bytes and prepares them as a profile text: a NUL
    // anywhere, or a Ctrl-Z before the last byte, gives profileErrNotText;
    // a final Ctrl-Z is dropped and a text that is a lone CR becomes empty.
    // Does not check the size.
    static int32_t prepare(std::string& bytes);

    const std::string& text() const { return text_; }
    size_t length() const { return text_.size(); }

    // Lookups write into a caller's buffer of `size` bytes, NUL-terminated
    // and cut to size - 1 bytes.
    //   no section: every section name, each with a NUL, one more NUL last;
    //   a section, no key: its key names packed the same way;
    //   both: the key's value.
    // A listing that does not fit stops before the first name that does not,
    // leaving the rest of the buffer as it was; a cut value gives
    // profileErrTooLarge. Missing sections and keys give profileErrNotFound
    // with the buffer untouched (the caller supplies its default).
    int32_t get(const char* section, const char* key, char* buffer, uint16_t size);

    // Edits, one splice each:
    //   no section: the whole text goes;
    //   a section, no key: the section goes (header to the next header);
    //   section and key, no value: the key's line goes;
    //   all three: the value is replaced, or a new key line / new section
    //   is made.
    // `changed` tells whether the text differs other than in letter case.
    // Names and values holding a line end or a NUL are refused
    // (profileErrBadValue): they would make lines of their own.
    int32_t set(const char* section, const char* key, const char* value, bool& changed);

  private:
    struct Line {
        size_t start;   // first byte
        size_t end;     // the line end (CR/LF) or the end of the text
        size_t next;    // first byte of the following line
    };
    struct Section {
        size_t header;      // start of the header line
        size_t bodyStart;   // first byte after the header line
        size_t headerEnd;   // line end of the header line
        size_t end;         // start of the next header line, or the end of the text
    };
    struct KeyLine {
        Line line;
        size_t equals;   // position of the "="
    };

    Line lineAt(size_t pos) const;
    size_t skipBlanks(size_t pos, size_t end) const;
    // Header name of the line at `pos`, when it is a header line.
    bool headerName(const Line& line, std::string_view& name) const;
    // The next header line at or after the line start `from`.
    bool nextHeader(size_t from, Line& line, std::string_view& name) const;
    bool findSection(std::string_view name, Section& found);
    size_t sectionEnd(size_t bodyStart) const;
    // Visits the key lines of a section; the visitor answers true to stop.
    template <typename Visit> void forEachKey(const Section& section, Visit visit) const;
    bool findKey(const Section& section, std::string_view key, KeyLine& found) const;
    std::string_view keyName(const KeyLine& k) const;

    int32_t splice(size_t pos, size_t count, std::string_view insert, bool& changed);

    // Every header line of the text in order, found once per version of the
    // text: section lookups walk this instead of the bytes.
    struct Header {
        Line line;
        std::string_view name;
    };
    const std::vector<Header>& headers() const;

    std::string text_;
    mutable std::vector<Header> headers_;
    mutable bool headersKnown_ = false;
    // The header found last, tried first when the same section is asked again.
    size_t lastHeader_ = 0;
    size_t lastHeaderLength_ = 0;
    bool haveLast_ = false;
    // Where the last failed section scan stopped: the end of the text, or a
    // header with an empty name.
    size_t scanEnd_ = 0;
};

// Case-folded equality of the profile format: same length, equal after
// clearing bit 0x20 of every byte.
bool profileSameName(std::string_view a, std::string_view b);
