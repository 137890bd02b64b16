/*
 * Keeps one movie or sprite body as a linked list of tags plus a list of characters sorted by id,
 * reads the tags from a stream and writes them back. readHeader has to come first because it sets
 * input_, from which readTags takes records until the End tag. Sprite definitions hang below their
 * parent as children and fall back on its dictionary when they lack a character themselves.
 */
#include "flash/swf/movieDef.h"

#include "flash/swf/tagFactory.h"

#include <cstring>

namespace swf {

movieDef::movieDef(movieDef* parent) : parent_(parent) {
    // A child goes to the front of its parent's list and copies version, rectangle and rate, since
    // readHeader reads only a frame count for it.
    if (!parent) return;
    nextSibling_ = parent->firstChild_;
    if (nextSibling_) nextSibling_->previousSibling_ = this;
    parent->firstChild_ = this;
    version = parent->version;
    frameRect = parent->frameRect;
    frameRate = parent->frameRate;
}

movieDef::~movieDef() {
    input_ = nullptr;
    while (firstTag_) delete firstTag_;
    version = 0;
    framesLoaded = 0;
    if (parent_) {
        if (previousSibling_) previousSibling_->nextSibling_ = nextSibling_;
        else parent_->firstChild_ = nextSibling_;
        if (nextSibling_) nextSibling_->previousSibling_ = previousSibling_;
    }
    // Children still linked here outlive this object. Their parent_ is cleared because their own
    // destructors would otherwise write to freed memory.
    for (movieDef* child = firstChild_; child; child = child->nextSibling_) child->parent_ = nullptr;
}

// ---- tag list ----

void movieDef::link(tag* t, tag* after) {
    t->owner_ = this;
    t->previous_ = after;
    t->next_ = after ? after->next_ : firstTag_;
    if (t->next_) t->next_->previous_ = t;
    else lastTag_ = t;
    if (after) after->next_ = t;
    else firstTag_ = t;
}

void movieDef::unlink(tag* t) {
    if (t->owner_ != this) return;
    // An insertion point on the leaving tag steps back to the one before it, or to null when it
    // was the first.
    if (insertion_ == t) insertion_ = t->previous_;
    if (t->previous_) t->previous_->next_ = t->next_;
    else firstTag_ = t->next_;
    if (t->next_) t->next_->previous_ = t->previous_;
    else lastTag_ = t->previous_;
    if (extensions_ == t) extensions_ = nullptr;
    if (colorTable_ == t) colorTable_ = nullptr;
    t->owner_ = nullptr;
    t->next_ = t->previous_ = nullptr;
}

// ---- dictionary, sorted by id; equal ids keep their order of entry ----

void movieDef::enterDictionary(tagObject* object) {
    // Searching from the back stops at once for ids that arrive in ascending order. With 1, 3, 3,
    // 7 a new 3 passes 7 and goes in behind the second 3.
    tagObject* after = dictLast_;
    while (after && after->id_ > object->id_) after = after->dictPrev_;
    object->dictPrev_ = after;
    object->dictNext_ = after ? after->dictNext_ : dictFirst_;
    if (object->dictNext_) object->dictNext_->dictPrev_ = object;
    else dictLast_ = object;
    if (after) after->dictNext_ = object;
    else dictFirst_ = object;
    object->inDictionary_ = true;
}

void movieDef::leaveDictionary(tagObject* object) {
    if (object->dictPrev_) object->dictPrev_->dictNext_ = object->dictNext_;
    else dictFirst_ = object->dictNext_;
    if (object->dictNext_) object->dictNext_->dictPrev_ = object->dictPrev_;
    else dictLast_ = object->dictPrev_;
    object->dictNext_ = object->dictPrev_ = nullptr;
    object->inDictionary_ = false;
}

tagObject* movieDef::findCharacter(uint16_t id, const std::type_info* type) const {
    for (const movieDef* def = this; def; def = def->parent_) {
        // The sort lets the walk stop at the first larger id. Of equal ids the earliest entered
        // wins; one of another class, even a derived one, is passed over.
        for (tagObject* o = def->dictFirst_; o && o->id_ <= id; o = o->dictNext_)
            if (o->id_ == id && (!type || typeid(*o) == *type)) return o;
    }
    return nullptr;
}

void movieDef::dropRenderCaches() {
    for (tagObject* o = dictFirst_; o; o = o->dictNext_) o->dropCache();
    for (movieDef* child = firstChild_; child; child = child->nextSibling_)
        child->dropRenderCaches();
}

// ---- reading ----

int movieDef::readHeader(stream& s) {
    input_ = &s;
    s.align();
    if (!parent_) {
        char signature[3];
        uint32_t fileLength = 0;
        uint16_t rate = 0;
        if (s.readBytes(3, signature) != errNone) return error_ = s.error();
        if (std::memcmp(signature, "FWS", 3) != 0) return error_ = errBadData;
        if (s.readU8(&version) != errNone || s.readU32(&fileLength) != errNone ||
            s.readRect(&frameRect) != errNone)
            return error_ = s.error();
        s.align();
        if (s.readU16(&rate) != errNone) return error_ = s.error();
        // 8.8 fixed point becomes 16.16: 12 frames per second is stored as 0x0C00 and kept as
        // 0x0C0000.
        frameRate = int32_t(rate) << 8;
    }
    if (s.readU16(&frameCount) != errNone) return error_ = s.error();
    return error_ = errNone;
}

int movieDef::readTag(stream& s) {
    s.align();
    uint16_t header = 0;
    if (s.readU16(&header) != errNone) return error_ = s.error();
    // The upper ten bits are the code, the lower six the length: 0x0043 is code 1 with 3 bytes. A
    // length of 63 means that the real one follows as 32 bits.
    const uint16_t code = header >> 6;
    uint32_t length = header & 63;
    if (length == 63 && s.readU32(&length) != errNone) return error_ = s.error();
    const uint32_t bodyStart = s.getPosition();
    // A body running past the data is refused before anything is made.
    if (length > s.remaining()) return error_ = errBadData;
    tag* t = makeTag(code, *this);
    if (!t) return error_ = errMemory;
    t->attach(this);
    lastRead_ = t;
    const int e = t->read(s, length);
    if (e != errNone) return error_ = e;
    // A body read past its own length took bytes of the next record.
    uint32_t at = 0;
    unsigned bit = 0;
    s.getBitPosition(&at, &bit);
    // A byte begun counts as used: for a body at 100 of length 4, byte 103 bit 3 gives 104 and
    // passes, byte 104 bit 1 gives 105 and fails.
    if (uint64_t(at) + (bit ? 1 : 0) > uint64_t(bodyStart) + length) return error_ = errBadData;
    s.setPosition(bodyStart + length);
    return error_ = errNone;
}

int movieDef::readTags() {
    if (!input_) return error_ = errFailure;
    for (;;) {
        if (readTag(*input_) != errNone) return error_;
        if (lastRead_->code() == codeShowFrame) ++framesLoaded;
        if (lastRead_->code() == codeEnd) return error_ = errNone;
    }
}

// ---- writing ----

int movieDef::write(stream& s) {
    s.align();
    const uint32_t start = s.getPosition();
    if (!parent_) {
        // The length goes out as 0 and is filled in at start + 4, behind three signature bytes and
        // the version, once the end is known.
        if (s.writeBytes(3, "FWS") != errNone || s.writeU8(version) != errNone ||
            s.writeU32(0) != errNone || s.writeRect(frameRect) != errNone)
            return error_ = s.error();
        s.align();
        if (s.writeU16(static_cast<uint16_t>(frameRate >> 8)) != errNone) return error_ = s.error();
    }
    if (s.writeU16(frameCount) != errNone) return error_ = s.error();
    for (tag* t = firstTag_; t; t = t->next_) {
        s.align();
        if (t->write(s) != errNone) return error_ = t->error();
    }
    s.align();
    if (!parent_) {
        const uint32_t end = s.getPosition();
        s.setPosition(start + 4);
        if (s.writeU32(end - start) != errNone) return error_ = s.error();
        s.setPosition(end);
    }
    return error_ = errNone;
}

} // namespace swf
