#include "flash/swf/tag.h"

#include "flash/swf/movieDef.h"

#include <algorithm>
#include <cstring>

namespace swf {

// ---- tag ----

tag::~tag() {
    if (owner_) owner_->unlink(this);
}

void tag::attach(movieDef* definition) {
    if (owner_) {
        unlinking();
        owner_->unlink(this);
    }
    if (!definition) return;
    definition->link(this, definition->insertion_);
    definition->insertion_ = this;
    linked();
}

int tag::read(stream&, uint32_t) { return setError(errNone); }

int tag::write(stream& s) { return setError(writeShortHeader(s, 0, false)); }

int tag::writeShortHeader(stream& s, uint32_t length, bool skipBody) {
    const uint32_t start = s.getPosition();
    if (s.writeU16(static_cast<uint16_t>(code_ * 64 + std::min(length, kShortBodyMax))) != errNone)
        return setError(s.error());
    if (skipBody) s.setPosition(start + 2 + length);
    return setError(errNone);
}

int tag::writeHeader(stream& s, uint32_t length, bool rewrite) {
    const uint32_t start = s.getPosition();
    if (rewrite && length <= kShortBodyMax) {
        uint8_t body[kShortBodyMax];
        s.setPosition(start + 6);
        if (s.readBytes(length, body) != errNone) return setError(s.error());
        s.setPosition(start);
        if (s.writeU16(static_cast<uint16_t>(code_ * 64 + length)) != errNone ||
            s.writeBytes(length, body) != errNone)
            return setError(s.error());
        return setError(errNone);
    }
    if (s.writeU16(static_cast<uint16_t>(code_ * 64 + 63)) != errNone ||
        s.writeU32(length) != errNone)
        return setError(s.error());
    if (rewrite) s.setPosition(start + 6 + length);
    return setError(errNone);
}

uint32_t tag::beginRecord(stream& s) {
    s.align();
    const uint32_t start = s.getPosition();
    s.setPosition(start + 6);
    return start;
}

int tag::endRecord(stream& s, uint32_t start) {
    s.align();
    if (s.error() != errNone) return setError(s.error());
    const uint32_t end = s.getPosition();
    s.setPosition(start);
    return writeHeader(s, end - start - 6, true);
}

// ---- tagObject ----

tagObject::~tagObject() {
    if (owner()) unlinking();
}

int tagObject::read(stream& s, uint32_t) {
    if (s.readU16(&id_) != errNone) return setError(s.error());
    if (owner() && !inDictionary_) owner()->enterDictionary(this);
    return setError(errNone);
}

void tagObject::linked() {
    if (id_ != 0 && !inDictionary_) owner()->enterDictionary(this);
}

void tagObject::unlinking() {
    if (inDictionary_) owner()->leaveDictionary(this);
    cache_.reset();
    lastUseFrame_ = 0;
}

// ---- tagData ----

int tagData::read(stream& s, uint32_t length) {
    if (length > s.remaining()) return setError(errBadData);
    try {
        body_.resize(length);
    } catch (const std::bad_alloc&) {
        return setError(errMemory);
    }
    if (length && s.readBytes(length, body_.data()) != errNone) return setError(s.error());
    return setError(errNone);
}

int tagData::write(stream& s) {
    s.align();
    if (writeHeader(s, static_cast<uint32_t>(body_.size()), false) != errNone) return error();
    if (!body_.empty() && s.writeBytes(static_cast<uint32_t>(body_.size()), body_.data()) != errNone)
        return setError(s.error());
    return setError(errNone);
}

// ---- xtagExtensions ----

const char xtagExtensions::kMarker[] = "<Harrowgate Software>";

xtagExtensions::xtagExtensions()
    : tag(codeExtensions), body_(kMarker, kMarker + kMarkerLength), recognised_(true) {}

int xtagExtensions::read(stream& s, uint32_t length) {
    if (length > s.remaining()) return setError(errBadData);
    try {
        body_.resize(length);
    } catch (const std::bad_alloc&) {
        return setError(errMemory);
    }
    if (length && s.readBytes(length, body_.data()) != errNone) return setError(s.error());
    // A prefix of the marker text counts as the marker.
    const uint32_t compared = std::min(length, kMarkerLength);
    recognised_ = compared == 0 || std::memcmp(body_.data(), kMarker, compared) == 0;
    if (recognised_ && owner() && !owner()->extensions_) owner()->extensions_ = this;
    return setError(errNone);
}

int xtagExtensions::write(stream& s) {
    const uint32_t start = beginRecord(s);
    if (!body_.empty() && s.writeBytes(static_cast<uint32_t>(body_.size()), body_.data()) != errNone)
        return setError(s.error());
    return endRecord(s, start);
}

// A recognised marker goes to the head of the list; what is attached next
// follows it.
void xtagExtensions::attach(movieDef* definition) {
    if (!definition || !recognised_) {
        tag::attach(definition);
        return;
    }
    tag::attach(nullptr);
    definition->link(this, nullptr);
    definition->insertion_ = this;
    if (!definition->extensions_) definition->extensions_ = this;
    linked();
}

// ---- xtagColorXTable ----

namespace {

// Bytes left before the end of the body.
uint32_t leftIn(const stream& s, uint32_t end) {
    const uint32_t at = s.getPosition();
    return at < end ? end - at : 0;
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

int xtagColorXTable::read(stream& s, uint32_t length) {
    entries_.clear();
    const uint32_t end = s.getPosition() + std::min(length, s.remaining());
    auto fail = [&](int e) {
        entries_.clear();
        entries_.shrink_to_fit();
        return setError(e);
    };
    uint16_t count = 0;
    if (s.readU16(&count) != errNone) return fail(s.error());
    // Each entry takes at least 9 bytes (colour, type, RGBA).
    if (uint32_t(count) * 9 > leftIn(s, end)) return fail(errBadData);
    std::vector<entry> read;
    read.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        entry e;
        uint8_t type = 0;
        if (s.readColor(&e.colour, true) != errNone || s.readU8(&type) != errNone)
            return fail(errBadData);
        e.fill.push_back(type);
        switch (type) {
        case fillSolid: {
            uint8_t c[4];
            if (s.readBytes(4, c) != errNone) return fail(s.error());
            e.fill.insert(e.fill.end(), c, c + 4);
            break;
        }
        case fillLinear:
        case fillRadial: {
            uint8_t stops = 0;
            if (s.readU8(&stops) != errNone) return fail(s.error());
            if (stops < 1 || stops > 8 || uint32_t(stops) * 4 > leftIn(s, end))
                return fail(errBadData);
            putU16(e.fill, stops);
            for (uint8_t k = 0; k < stops; ++k) {
                uint8_t stop[4];
                if (s.readBytes(4, stop) != errNone) return fail(s.error());
                e.fill.insert(e.fill.end(), stop, stop + 4);
                e.fill.push_back(255);
            }
            break;
        }
        case fillStretched:
        case fillTiled: {
            uint16_t w = 0, h = 0;
            if (s.readU16(&w) != errNone || s.readU16(&h) != errNone) return fail(s.error());
            const uint64_t pixels = uint64_t(w) * h * 3;
            if (pixels > leftIn(s, end)) return fail(errBadData);
            putU16(e.fill, w);
            putU16(e.fill, h);
            const size_t at = e.fill.size();
            try {
                e.fill.resize(at + pixels);
            } catch (const std::bad_alloc&) {
                return fail(errMemory);
            }
            if (pixels && s.readBytes(static_cast<uint32_t>(pixels), e.fill.data() + at) != errNone)
                return fail(s.error());
            break;
        }
        default:
            return fail(errBadData);
        }
        read.push_back(std::move(e));
    }
    entries_ = std::move(read);
    return setError(errNone);
}

int xtagColorXTable::write(stream& s) {
    const uint32_t start = beginRecord(s);
    if (s.writeU16(static_cast<uint16_t>(entries_.size())) != errNone) return setError(s.error());
    for (const entry& e : entries_) {
        if (e.fill.empty()) return setError(errBadData);
        if (s.writeColor(e.colour, true) != errNone || s.writeU8(e.fill[0]) != errNone)
            return setError(s.error());
        const uint8_t* p = e.fill.data() + 1;
        const size_t n = e.fill.size() - 1;
        if (e.fill[0] == fillLinear || e.fill[0] == fillRadial) {
            if (n < 2) return setError(errBadData);
            const unsigned stops = p[0] | (p[1] << 8);
            if (n < 2 + stops * 5u) return setError(errBadData);
            if (s.writeU8(static_cast<uint8_t>(stops)) != errNone) return setError(s.error());
            for (unsigned k = 0; k < stops; ++k)
                if (s.writeBytes(4, p + 2 + k * 5) != errNone) return setError(s.error());
        } else if (n && s.writeBytes(static_cast<uint32_t>(n), p) != errNone) {
            return setError(s.error());
        }
    }
    return endRecord(s, start);
}

// Linked right after the marker (at the head without one).
void xtagColorXTable::attach(movieDef* definition) {
    if (!definition) {
        tag::attach(nullptr);
        return;
    }
    tag::attach(nullptr);
    // After the marker, or after the table attached before it, so that a
    // second table keeps its place in file order.
    tag* after = definition->colorTable_ ? static_cast<tag*>(definition->colorTable_) : definition->extensions_;
    const bool atInsertion = definition->insertion_ == after;
    definition->link(this, after);
    if (atInsertion) definition->insertion_ = this;
    definition->colorTable_ = this;
    linked();
}

namespace {

uint32_t colourValue(const uint8_t* c) {
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
}

} // namespace

// Entries stand in descending order of their colour value.
const uint8_t* xtagColorXTable::find(const uint8_t* fill) const {
    if (!fill || fill[0] != 0) return fill;
    const uint32_t wanted = colourValue(fill + 4);
    for (const entry& e : entries_) {
        const uint8_t c[4] = {e.colour.red, e.colour.green, e.colour.blue, e.colour.alpha};
        const uint32_t value = colourValue(c);
        if (value < wanted) break;
        if (value == wanted) return e.fill.data();
    }
    return fill;
}

} // namespace swf
