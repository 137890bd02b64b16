/*
 * Reads, writes and runs the tags that build a movie's frames: placing and removing characters,
 * background colour, labels, frame actions and sprites. Reading stores a tag's fields, and execute
 * later applies them to the display list of the movie's root player, or queues actions there.
 * Display items are given pointers into the place tag, not copies, so the tag has to outlive what
 * it placed. Action records are held in a block with a uniform header, which the functions in
 * actions convert from and to the file's form. Place tags also note each character's last use,
 * which removal consults before dropping a cached drawing.
 */
#include "flash/swf/displayTags.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"

#include <cstring>
#include <new>

namespace swf {

namespace {

// Display items hold pointers to their colour and transform, so the defaults need storage that
// outlasts the items.
const cxform kIdentityCxform{};
const matrix kIdentityMatrix{};

// Low byte first, whatever the machine: 300 is stored as 0x2C, 0x01.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

// ---- action records ----

namespace actions {

// Turns the file's records into stored ones, each a code, a zero byte, a 16-bit length that
// includes these 4 header bytes, then the payload. Only codes with the top bit set have a length
// and payload in the file. Reading stops after the end record, which is stored too. On an error
// the block keeps the records read so far.
int read(stream& s, std::vector<uint8_t>* block) {
    block->clear();
    for (;;) {
        uint8_t code = 0;
        if (s.readU8(&code) != errNone) return s.error();
        uint16_t length = 0;
        if ((code & 0x80) && s.readU16(&length) != errNone) return s.error();
        const size_t at = block->size();
        // A plain code is its header alone, 4 bytes. A 10-byte payload gives 14. The two fixed
        // records get room for their known fields: 4 + 2 = 6 for gotoFrame, and 4 + 3 padded to 8
        // for waitForFrame.
        uint16_t stored = 4;
        if (code == gotoFrame) stored = 6;
        else if (code == waitForFrame) stored = 8;
        else if (code & 0x80) stored = uint16_t(4 + length);
        // The stored length has 16 bits, so a payload can have at most 65531 bytes: 4 + 65531 =
        // 65535.
        if (size_t(4) + length > 0xFFFF) return errBadData;
        if ((code == gotoFrame && length < 2) || (code == waitForFrame && length < 3)) return errBadData;
        // Checked before the block grows, so a false length cannot ask for memory the stream has
        // no data for.
        if (length > s.remaining()) return errBadData;
        try {
            block->resize(at + stored);
        } catch (const std::bad_alloc&) {
            return errMemory;
        }
        // Taken only after the resize, which may move the block. The bytes added are zero, so the
        // padding of waitForFrame is 0.
        uint8_t* r = block->data() + at;
        r[0] = code;
        r[1] = 0;
        put16(*block, at + 2, stored);
        if (code & 0x80) {
            // Fixed payloads keep their first bytes; the rest of the record is skipped.
            const uint32_t keep = code == gotoFrame ? 2 : code == waitForFrame ? 3 : length;
            if (keep && s.readBytes(keep, r + 4) != errNone) return s.error();
            if (length > keep) s.setPosition(s.getPosition() + (length - keep));
        }
        if (code == end) return errNone;
    }
}

// The reverse of read: the 4-byte header shrinks to the code, plus a length when the top bit is
// set. Anything in the block after the first end record is not written.
int write(stream& s, const std::vector<uint8_t>& block) {
    size_t at = 0;
    while (at + 4 <= block.size()) {
        const uint8_t* r = block.data() + at;
        const uint8_t code = r[0];
        const uint16_t length = get16(r + 2);
        // A length under 4 cannot cover its own header, and 0 would keep the loop on the same
        // record for good.
        if (length < 4 || at + length > block.size()) return errBadData;
        if (s.writeU8(code) != errNone) return s.error();
        if (code & 0x80) {
            // waitForFrame is stored with a padding byte, so its payload is given as 3 and not
            // worked out as 8 - 4 = 4.
            const uint16_t payload = code == gotoFrame ? 2 : code == waitForFrame ? 3 : uint16_t(length - 4);
            if (s.writeU16(payload) != errNone || (payload && s.writeBytes(payload, r + 4) != errNone)) return s.error();
        }
        if (code == end) return errNone;
        at += length;
    }
    // A block always ends with its code 0 record.
    return s.writeU8(end) != errNone ? s.error() : errNone;
}

// Finds string n, counted from 0, among the zero-terminated strings of a payload. With "a", 0,
// "b", 0 and n = 1, the first pass steps over "a" and the second answers "b". A string whose zero
// is not inside the record gives null, as does an n past the last. The answer points into the
// record and lasts only as long as its block.
const char* payloadString(const uint8_t* record, int n) {
    const uint16_t length = get16(record + 2);
    const char* p = reinterpret_cast<const char*>(record + 4);
    const char* endOf = reinterpret_cast<const char*>(record + length);
    for (int i = 0; p < endOf; ++i) {
        const void* z = std::memchr(p, 0, size_t(endOf - p));
        if (!z) return nullptr;
        if (i == n) return p;
        p = static_cast<const char*>(z) + 1;
    }
    return nullptr;
}

} // namespace actions

// ---- placing ----

// The definition's frames loaded + 1 becomes the character's last use.
static void noteUse(tag& t, uint16_t id) {
    movieDef* d = t.owner();
    if (!d) return;
    // A place tag read after 4 complete frames belongs to the fifth, so it records 5. Tags are
    // read in order, so the latest use overwrites earlier ones.
    if (tagObject* o = d->findCharacter(id)) o->setLastUseFrame(uint16_t(d->framesLoaded + 1));
}

int tagPlaceObject::read(stream& s, uint32_t length) {
    const uint32_t start = s.getPosition();
    if (code() == codePlaceObject) {
        if (s.readU16(&characterId) != errNone || s.readU16(&depth) != errNone || s.readMatrix(&transform) != errNone)
            return setError(s.error());
        flags = hasCharacter | hasMatrix;
        s.align();
        // The colour is optional and no flag announces it: bytes left in the body after the matrix
        // mean it is there. The align above makes the position count whole bytes.
        if (s.getPosition() - start < length) {
            if (s.readCxform(&colour, false) != errNone) return setError(s.error());
            flags |= hasColour;
        }
    } else {
        uint8_t f = 0;
        if (s.readU8(&f) != errNone || s.readU16(&depth) != errNone) return setError(s.error());
        flags = 0;
        if (f & 0x01) flags |= move;
        // The flag is set inside the condition, once the read has succeeded. The result of |= is
        // then nonzero, so the negated half is false and only a failed read leads to the error.
        // The ratio, name and clip depth below use the same form.
        if ((f & 0x02) && (s.readU16(&characterId) != errNone || !(flags |= hasCharacter)))
            return setError(s.error());
        if (f & 0x04) {
            if (s.readMatrix(&transform) != errNone) return setError(s.error());
            s.align();
            flags |= hasMatrix;
        }
        if (f & 0x08) {
            if (s.readCxform(&colour, true) != errNone) return setError(s.error());
            s.align();
            flags |= hasColour;
        }
        if ((f & 0x10) && (s.readU16(&ratio) != errNone || !(flags |= hasRatio))) return setError(s.error());
        if ((f & 0x20) && (s.readString(&name) != errNone || !(flags |= hasName))) return setError(s.error());
        if ((f & 0x40) && (s.readU16(&clipDepth) != errNone || !(flags |= hasClipDepth))) return setError(s.error());
        // Clip actions (bit 7) are skipped with the rest of the body.
        s.setPosition(start + length);
    }
    if (flags & hasCharacter) noteUse(*this, characterId);
    return setError(errNone);
}

int tagPlaceObject::write(stream& s) {
    s.align();
    if (code() == codePlaceObject) {
        const uint32_t start = s.getPosition();
        // Leaves 2 bytes for the short header, which is written last, when the body's length is
        // known: end - start - 2.
        s.setPosition(start + 2);
        s.writeU16(characterId);
        s.writeU16(depth);
        s.writeMatrix(transform);
        s.align();
        if (flags & hasColour) {
            s.writeCxform(colour, false);
            s.align();
        }
        if (s.error() != errNone) return setError(s.error());
        const uint32_t end = s.getPosition();
        s.setPosition(start);
        if (writeShortHeader(s, end - start - 2, true) != errNone) return error();
        return setError(errNone);
    }
    const uint32_t start = beginRecord(s);
    // Turns the tag's own flags back into the file's bits. Bit 7 is never set, since read keeps no
    // clip actions. The fields must follow in the order read expects them.
    uint8_t f = 0;
    if (flags & hasClipDepth) f |= 0x40;
    if (flags & hasName) f |= 0x20;
    if (flags & hasRatio) f |= 0x10;
    if (flags & hasColour) f |= 0x08;
    if (flags & hasMatrix) f |= 0x04;
    if (flags & hasCharacter) f |= 0x02;
    if (flags & move) f |= 0x01;
    s.writeU8(f);
    s.writeU16(depth);
    if (flags & hasCharacter) s.writeU16(characterId);
    if (flags & hasMatrix) {
        s.writeMatrix(transform);
        s.align();
    }
    if (flags & hasColour) {
        s.writeCxform(colour, true);
        s.align();
    }
    if (flags & hasRatio) s.writeU16(ratio);
    if (flags & hasName) s.writeString(name);
    if (flags & hasClipDepth) s.writeU16(clipDepth);
    return endRecord(s, start);
}

int tagPlaceObject::execute(movie* m) {
    displayList& list = m->root()->list();
    // The item is looked up by depth under the movie's own item, so equal depths in different
    // sprites do not meet.
    int32_t item = list.findOrCreate(m->ownItem(), depth);
    if (item < 0) return setError(list.error());
    if (flags & hasCharacter) {
        tagObject* c = owner() ? owner()->findCharacter(characterId) : nullptr;
        // An unknown character is passed over without an error, and the rest of the tag is not
        // applied.
        if (!c) return setError(errNone);
        // When the item already holds this very character it is not placed again; only its colour,
        // transform and name change below.
        if (list.at(item).character != c) {
            if (tagObject* old = list.at(item).character) {
                // Another character at the depth gives way, with what it placed.
                list.clear(item);
                // The slot is emptied before old->remove is called, which is why the old character
                // was saved first.
                list.at(item).character = nullptr;
                list.at(item).kind = itemEmpty;
                old->remove(m, item);
                // A sprite instance going takes its item with it.
                if (!list.valid(item) && (item = list.findOrCreate(m->ownItem(), depth)) < 0)
                    return setError(list.error());
            }
            list.at(item).owner = m;
            if (int e = c->place(m, item)) return setError(e);
        }
    }
    // Placing may have left the item gone, so it is checked again before a reference to it is
    // taken.
    if (!list.valid(item)) return setError(errNone);
    displayItem& it = list.at(item);
    // Without the move flag the item starts afresh: whatever the tag lacks goes back to its
    // default. With it, only what the tag carries is changed and the rest stays as earlier tags
    // set it.
    if (!(flags & move)) {
        it.colour = (flags & hasColour) ? &colour : &kIdentityCxform;
        it.transform = (flags & hasMatrix) ? &transform : &kIdentityMatrix;
        it.name = (flags & hasName) ? name.cString() : "";
    } else {
        if (flags & hasColour) it.colour = &colour;
        if (flags & hasMatrix) it.transform = &transform;
        if (flags & hasName) it.name = name.cString();
    }
    // A move can reach an item that has had nothing set yet; after this none of the three pointers
    // is null.
    if (!it.colour) it.colour = &kIdentityCxform;
    if (!it.transform) it.transform = &kIdentityMatrix;
    if (!it.name) it.name = "";
    list.countChange();
    return setError(errNone);
}

// ---- removing ----

int tagRemoveObject::read(stream& s, uint32_t) {
    // Only the older code has a character id before the depth. It is kept for writing back, while
    // execute goes by depth alone.
    if (code() == codeRemoveObject && s.readU16(&characterId) != errNone) return setError(s.error());
    if (s.readU16(&depth) != errNone) return setError(s.error());
    return setError(errNone);
}

int tagRemoveObject::write(stream& s) {
    s.align();
    const uint32_t start = s.getPosition();
    s.setPosition(start + 2);
    if (code() == codeRemoveObject) s.writeU16(characterId);
    s.writeU16(depth);
    if (s.error() != errNone) return setError(s.error());
    s.setPosition(start);
    // The body is one or two 16-bit values, so its length is known without measuring.
    return writeShortHeader(s, code() == codeRemoveObject ? 4 : 2, true);
}

int tagRemoveObject::execute(movie* m) {
    displayList& list = m->root()->list();
    const int32_t item = list.find(m->ownItem(), depth);
    if (item < 0 || !list.at(item).character) return setError(errNone);
    // Saved before the item goes, because its cache is looked at afterwards. With 7 frames
    // completed, frame 8 is running: a last use of 5 is below 8 and the cache is dropped, while a
    // last use of 8 or later keeps it.
    tagObject* c = list.at(item).character;
    list.removeItem(item);
    // A character the timeline will not place again lets its drawing go (the
    // frame being run is the one after those completed).
    if (c->cache() && c->lastUseFrame() < m->frameCounter() + 1) c->dropCache();
    list.countChange();
    return setError(errNone);
}

// ---- background ----

int tagSetBackgroundColor::read(stream& s, uint32_t) {
    if (s.readU8(&red) != errNone || s.readU8(&green) != errNone || s.readU8(&blue) != errNone)
        return setError(s.error());
    return setError(errNone);
}

int tagSetBackgroundColor::write(stream& s) {
    s.align();
    const uint32_t start = s.getPosition();
    s.setPosition(start + 2);
    s.writeU8(red);
    s.writeU8(green);
    s.writeU8(blue);
    if (s.error() != errNone) return setError(s.error());
    s.setPosition(start);
    return writeShortHeader(s, 3, true);
}

int tagSetBackgroundColor::execute(movie* m) {
    // Only the outermost movie sets the background; the tag does nothing inside a sprite.
    if (m->parentMovie()) return setError(errNone);
    player* p = m->root();
    displayList& list = p->list();
    list.background.red = red;
    list.background.green = green;
    list.background.blue = blue;
    // The colour is stored in either case, but without this flag alpha stays as it was and no
    // change is counted.
    if (p->flags() & player::flagBackground) {
        list.background.alpha = 255;
        list.countChange();
    }
    return setError(errNone);
}

// ---- labels ----

int tagFrameLabel::read(stream& s, uint32_t) {
    if (s.readString(&label) != errNone) return setError(s.error());
    // The count of complete frames is also the index, from 0, of the frame being read: a label met
    // after 4 frames belongs to the fifth and gets 4.
    frame = owner() ? owner()->framesLoaded : 0;
    return setError(errNone);
}

int tagFrameLabel::write(stream& s) {
    const uint32_t start = beginRecord(s);
    s.writeString(label);
    return endRecord(s, start);
}

tagFrameLabel* findLabel(const movieDef& definition, const char* text) {
    // The newest label read comes first.
    for (tag* t = definition.lastTag(); t; t = t->previous())
        if (t->code() == codeFrameLabel) {
            // The tag code is what makes this cast valid. Going backwards from the last tag, a
            // repeated label finds its latest occurrence; case matters in the comparison.
            auto* l = static_cast<tagFrameLabel*>(t);
            if (std::strcmp(l->label.cString(), text) == 0) return l;
        }
    return nullptr;
}

// ---- frame actions ----

int tagDoAction::read(stream& s, uint32_t) { return setError(actions::read(s, &block)); }

int tagDoAction::write(stream& s) {
    const uint32_t start = beginRecord(s);
    if (int e = actions::write(s, block)) return setError(e);
    return endRecord(s, start);
}

int tagDoAction::execute(movie* m) {
    // Nothing runs here: the player's queue is given the movie and the address of this tag's
    // block.
    m->root()->queueActions(m, &block);
    return setError(errNone);
}

// ---- sprites ----

tagDefineSprite::~tagDefineSprite() = default;

int tagDefineSprite::read(stream& s, uint32_t length) {
    // The sprite's frames and tags live in a movieDef of their own, created under this tag's
    // owner. Reading again replaces the earlier one.
    sprite_ = std::unique_ptr<movieDef>(new (std::nothrow) movieDef(owner()));
    if (!sprite_) return setError(errMemory);
    if (tagObject::read(s, length) != errNone) return error();
    if (sprite_->readHeader(s) != errNone || sprite_->readTags() != errNone) return setError(sprite_->error());
    // Done only after every nested tag has been read, as readTags still needs the input.
    sprite_->releaseInput();
    return setError(errNone);
}

int tagDefineSprite::write(stream& s) {
    if (!sprite_) return setError(errFailure);
    const uint32_t start = beginRecord(s);
    s.writeU16(characterId());
    if (sprite_->write(s) != errNone) return setError(sprite_->error());
    return endRecord(s, start);
}

// Each placing makes a new tagSprite that shares the definition in sprite_, so this tag must
// outlive its instances. The instance takes the definition's character id, and it is the instance
// that goes on the display list.
int tagDefineSprite::place(movie* m, int32_t item) {
    if (!sprite_) return errNone;
    // Caps the depth of sprites within sprites: a movie already at kMaxSpriteNesting can place no
    // further sprite.
    if (m->nesting() + 1 > kMaxSpriteNesting) return errBadData;
    auto* instance = new (std::nothrow) tagSprite(m->root(), sprite_.get(), m, item);
    if (!instance) return errMemory;
    instance->setCharacterId(characterId());
    return instance->place(m, item);
}

} // namespace swf
