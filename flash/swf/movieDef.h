#pragma once
// A movie definition: a whole movie or the body of one sprite. It owns its
// tags in file order and keeps a dictionary of the characters they define.

#include "flash/swf/tag.h"

#include <cstdint>
#include <typeinfo>

namespace swf {

class movieDef {
  public:
    explicit movieDef(movieDef* parent = nullptr);
    movieDef(const movieDef&) = delete;
    movieDef& operator=(const movieDef&) = delete;
    ~movieDef();

    int error() const { return error_; }

    // The header (whole movie) or the frame count (sprite); the stream
    // becomes the input the tags are read from.
    int readHeader(stream& s);
    // Tags until the End tag.
    int readTags();
    // One tag record, made by the factory and attached.
    int readTag(stream& s);
    int write(stream& s);

    // The character with the id, of exactly the given class when one is
    // asked for; enclosing definitions are asked in turn.
    tagObject* findCharacter(uint16_t id, const std::type_info* type = nullptr) const;
    template <class T> T* find(uint16_t id) const {
        return static_cast<T*>(findCharacter(id, &typeid(T)));
    }
    void dropRenderCaches();

    // The stream the tags are read from; not owned.
    stream* input() const { return input_; }
    void releaseInput() { input_ = nullptr; }

    movieDef* parent() const { return parent_; }
    movieDef* firstChild() const { return firstChild_; }
    movieDef* nextSibling() const { return nextSibling_; }

    uint8_t version = 0;
    rect frameRect;
    int32_t frameRate = 0; // 16.16 frames per second
    uint16_t frameCount = 0;
    uint16_t framesLoaded = 0;

    tag* firstTag() const { return firstTag_; }
    tag* lastTag() const { return lastTag_; }
    tag* insertionPoint() const { return insertion_; }
    void setInsertionPoint(tag* t) { insertion_ = t; }
    tagObject* dictionary() const { return dictFirst_; }
    xtagExtensions* extensions() const { return extensions_; }
    xtagColorXTable* colorTable() const { return colorTable_; }
    // The JPEG tables in force for this definition's DefineBits images.
    tagJPEGTables* jpegTables() const { return jpegTables_; }

  private:
    friend class tag;
    friend class tagObject;
    friend class xtagExtensions;
    friend class xtagColorXTable;
    friend class tagJPEGTables;

    void link(tag* t, tag* after);
    void unlink(tag* t);
    void enterDictionary(tagObject* object);
    void leaveDictionary(tagObject* object);

    int error_ = errNone;
    stream* input_ = nullptr;
    movieDef* nextSibling_ = nullptr;
    movieDef* previousSibling_ = nullptr;
    movieDef* parent_ = nullptr;
    movieDef* firstChild_ = nullptr;
    tag* firstTag_ = nullptr;
    tag* lastTag_ = nullptr;
    tag* insertion_ = nullptr;
    tagObject* dictFirst_ = nullptr;
    tagObject* dictLast_ = nullptr;
    tag* lastRead_ = nullptr;
    xtagExtensions* extensions_ = nullptr;
    xtagColorXTable* colorTable_ = nullptr;
    tagJPEGTables* jpegTables_ = nullptr;
};

} // namespace swf
