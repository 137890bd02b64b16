#pragma once
// Tag records of a movie and the base classes every tag derives from. A tag
// lives in one movie definition's list from attach to detach.

#include "flash/swf/stream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swf {

class movieDef;
class movie;
class tagJPEGTables;

// Tag codes of the file format that the engine names.
enum : uint16_t {
    codeEnd = 0,
    codeShowFrame = 1,
    codeDefineShape = 2,
    codePlaceObject = 4,
    codeRemoveObject = 5,
    codeDefineButton = 7,
    codeSetBackgroundColor = 9,
    codeDefineFont = 10,
    codeDefineText = 11,
    codeDoAction = 12,
    codeDefineSound = 14,
    codeStartSound = 15,
    codeDefineButtonSound = 17,
    codeDefineShape2 = 22,
    codeDefineButtonCxform = 23,
    codePlaceObject2 = 26,
    codeRemoveObject2 = 28,
    codeDefineShape3 = 32,
    codeDefineText2 = 33,
    codeDefineButton2 = 34,
    codeDefineSprite = 39,
    codeFrameLabel = 43,
    codeDefineFont2 = 48,
    codeExtensions = 512,
    codeColorXTable = 513,
};

// Largest body the short record header holds.
constexpr uint32_t kShortBodyMax = 62;

class tag {
  public:
    explicit tag(uint16_t code) : code_(code) {}
    tag(const tag&) = delete;
    tag& operator=(const tag&) = delete;
    virtual ~tag();

    // Links the tag into a definition at its insertion point; with none,
    // unlinks it.
    virtual void attach(movieDef* definition);
    // Reads the body; the base reads nothing.
    virtual int read(stream& s, uint32_t length);
    // Writes the record header and body; the base writes a bodiless record.
    virtual int write(stream& s);

    uint16_t code() const { return code_; }
    movieDef* owner() const { return owner_; }
    tag* next() const { return next_; }
    tag* previous() const { return previous_; }
    int error() const { return error_; }

    // The short header at the cursor; with skipBody the cursor moves past
    // the body the caller wrote after a 2-byte gap.
    int writeShortHeader(stream& s, uint32_t length, bool skipBody);
    // The long header at the cursor. With rewrite the body already stands
    // after a 6-byte gap: a body of at most 62 bytes moves 4 bytes up behind
    // a short header; the cursor ends after the body.
    int writeHeader(stream& s, uint32_t length, bool rewrite);

  protected:
    int setError(int e) { return error_ = e; }
    // The writer pattern: beginRecord reserves the 6 header bytes and
    // answers where they start; endRecord back-patches the header.
    uint32_t beginRecord(stream& s);
    int endRecord(stream& s, uint32_t start);

    virtual void linked() {}
    virtual void unlinking() {}

  private:
    friend class movieDef;
    uint16_t code_;
    movieDef* owner_ = nullptr;
    tag* next_ = nullptr;
    tag* previous_ = nullptr;
    int error_ = errNone;
};

class tagShowFrame : public tag {
  public:
    tagShowFrame() : tag(codeShowFrame) {}
};

// Tags that act when their frame is reached.
class tagAction : public tag {
  public:
    using tag::tag;
    // Does what the tag does when its frame is reached in the timeline.
    virtual int execute(movie*) { return errNone; }
};

// What a renderer keeps with a character; owned by the character.
class renderCache {
  public:
    virtual ~renderCache() = default;
};

// Tags that define a character, kept in the definition's dictionary.
class tagObject : public tag {
  public:
    using tag::tag;
    ~tagObject() override;

    uint16_t characterId() const { return id_; }
    void setCharacterId(uint16_t id) { id_ = id; }
    uint16_t lastUseFrame() const { return lastUseFrame_; }
    void setLastUseFrame(uint16_t frame) { lastUseFrame_ = frame; }
    int16_t useCount() const { return useCount_; }
    virtual void addUse() { ++useCount_; }
    virtual void releaseUse() { --useCount_; }
    virtual void bounds(rect* out) const { *out = rect{}; }
    // Puts the character in a display-list item of the movie's player (kind
    // 4 shape, 6 text, 2 others) and counts a use; `remove` takes it out
    // again. Both answer 0 or an error.
    virtual int place(movie* m, int32_t item);
    virtual int remove(movie* m, int32_t item);
    // The item kind a placed character of this class gets.
    virtual uint8_t placedKind() const { return 2; }

    renderCache* cache() const { return cache_.get(); }
    void setCache(std::unique_ptr<renderCache> cache) { cache_ = std::move(cache); }
    void dropCache() { cache_.reset(); }

    tagObject* dictionaryNext() const { return dictNext_; }

    // Reads the character id and enters the dictionary.
    int read(stream& s, uint32_t length) override;

  protected:
    void linked() override;
    void unlinking() override;

  private:
    friend class movieDef;
    uint16_t id_ = 0;
    uint16_t lastUseFrame_ = 0;
    int16_t useCount_ = 0;
    bool inDictionary_ = false;
    tagObject* dictNext_ = nullptr;
    tagObject* dictPrev_ = nullptr;
    std::unique_ptr<renderCache> cache_;
};

// A tag the engine does not model, kept as its raw bytes.
class tagData : public tag {
  public:
    using tag::tag;
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    const std::vector<uint8_t>& body() const { return body_; }
    void setBody(std::vector<uint8_t> body) { body_ = std::move(body); }

  private:
    std::vector<uint8_t> body_;
};

// Code 512: the program's marker, a text naming its former publisher.
class xtagExtensions : public tag {
  public:
    // The program's own marker, recognised.
    xtagExtensions();
    // A marker read from a file: recognised once its body is read.
    enum readFromFile { fromFile };
    explicit xtagExtensions(readFromFile) : tag(codeExtensions) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    void attach(movieDef* definition) override;
    bool recognised() const { return recognised_; }
    const std::vector<uint8_t>& body() const { return body_; }

    static const char kMarker[];
    static constexpr uint32_t kMarkerLength = 22;

  private:
    std::vector<uint8_t> body_;
    bool recognised_ = false;
};

// Code 513: colours replaced by other fills when drawing.
class xtagColorXTable : public tagAction {
  public:
    enum : uint8_t { fillSolid = 0, fillLinear = 240, fillRadial = 241, fillStretched = 242,
                     fillTiled = 243 };
    struct entry {
        rgba colour;
        // The replacement: its type byte, then RGBA (0), a gradient record
        // (240, 241) or u16 width, u16 height and RGB pixels (242, 243).
        std::vector<uint8_t> fill;
    };

    xtagColorXTable() : tagAction(codeColorXTable) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    void attach(movieDef* definition) override;

    const std::vector<entry>& entries() const { return entries_; }
    void setEntries(std::vector<entry> entries) { entries_ = std::move(entries); }
    // The replacement for a fill style record (type byte, 3 unused bytes,
    // RGBA): the entry of a solid fill's colour, else the fill itself.
    const uint8_t* find(const uint8_t* fill) const;

  private:
    std::vector<entry> entries_;
};

} // namespace swf
