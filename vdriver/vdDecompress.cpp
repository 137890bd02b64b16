#include "vdriver/vdDecompress.h"

#include <cstring>

namespace {

// The decoder's reading and writing ends, each checked before use.
class Unpacker {
  public:
    Unpacker(std::span<const uint8_t> source, std::span<uint8_t> output, size_t end, bool table)
        : in_(source), out_(output), end_(end), table_(table) {}

    int32_t run(size_t* written);

  private:
    bool read(uint8_t* b) {
        if (inPos_ >= in_.size()) return false;
        *b = in_[inPos_++];
        return true;
    }
    // The previous unit.
    bool previous(uint8_t* f, uint8_t* s) const {
        if (pos_ < 2) return false;
        *f = out_[pos_ - 2];
        *s = out_[pos_ - 1];
        return true;
    }
    bool put(uint8_t f, uint8_t s) {
        if (out_.size() - pos_ < 2) return false;
        out_[pos_++] = f;
        out_[pos_++] = s;
        return true;
    }
    // The byte `back` bytes before `at` in the output written so far.
    bool byteBefore(size_t at, unsigned back, uint8_t* b) const {
        if (back == 0 || back > at || at - back >= pos_) return false;
        *b = out_[at - back];
        return true;
    }
    // N bytes copied forward from `distance` bytes back, byte by byte (a
    // copy may overlap what it writes); an odd N ends with the literal.
    bool copyBack(unsigned distance, unsigned count, uint8_t literal);
    bool subCode(uint8_t s);
    bool tableSubCode(uint8_t s, uint8_t kind, uint8_t n, uint8_t pf, uint8_t ps);
    // A table entry in the F (first) or S place of a unit whose previous
    // unit is (pf, ps): the previous byte plus the entry in delta mode, the
    // entry itself in absolute mode.
    uint8_t entry(const uint8_t* table, unsigned index, uint8_t previousByte) const {
        return mode_ ? uint8_t(previousByte + table[index]) : table[index];
    }

    std::span<const uint8_t> in_;
    std::span<uint8_t> out_;
    size_t end_;
    bool table_;
    size_t inPos_ = 0;
    size_t pos_ = 0;
    uint8_t mode_ = 0;
    uint8_t tables_[32] = {}; // T1 = bytes 0-15, T2 = bytes 16-31
};

bool Unpacker::copyBack(unsigned distance, unsigned count, uint8_t literal) {
    const size_t total = count + (count & 1);
    if (distance == 0 || distance > pos_ || out_.size() - pos_ < total) return false;
    for (unsigned i = 0; i < count; ++i, ++pos_)
        out_[pos_] = out_[pos_ - distance];
    if (count & 1) out_[pos_++] = literal;
    return true;
}

int32_t Unpacker::run(size_t* written) {
    int32_t result = kvdUnpackDone;
    for (;;) {
        if (pos_ > end_) break;
        uint8_t c;
        if (!read(&c)) {
            result = kvdUnpackMalformed;
            break;
        }
        if (c == 0) break;
        bool ok = true;
        if (table_ && c == 0x01) {
            // Mode byte, then the two tables.
            ok = read(&mode_);
            for (int i = 0; ok && i < 32; ++i)
                ok = read(&tables_[i]);
        } else if (c < 0x40) {
            // c units as they stand.
            const size_t bytes = size_t(c) * 2;
            ok = in_.size() - inPos_ >= bytes && out_.size() - pos_ >= bytes;
            if (ok) {
                std::memcpy(&out_[pos_], &in_[inPos_], bytes);
                inPos_ += bytes;
                pos_ += bytes;
            }
        } else if (c < 0x80) {
            // The previous unit, (c & 0x3F) times.
            uint8_t f = 0, s = 0;
            ok = (c & 0x3F) == 0 || previous(&f, &s);
            for (int i = 0; ok && i < (c & 0x3F); ++i)
                ok = put(f, s);
        } else if (c < 0xA0) {
            // The previous two units, (c & 0x1F) times.
            ok = (c & 0x1F) == 0 || pos_ >= 4;
            const size_t from = pos_ - 4;
            for (int i = 0; ok && i < (c & 0x1F); ++i) {
                ok = out_.size() - pos_ >= 4;
                if (ok) {
                    std::memmove(&out_[pos_], &out_[from], 4);
                    pos_ += 4;
                }
            }
        } else if (c < 0xC0) {
            // The two units found b units back, (c & 0x1F) times. Both must
            // have been written already.
            uint8_t b;
            ok = read(&b) && ((c & 0x1F) == 0 || (b >= 2 && size_t(b) * 2 <= pos_));
            uint8_t units[4] = {};
            if (ok && (c & 0x1F)) std::memcpy(units, &out_[pos_ - size_t(b) * 2], 4);
            for (int i = 0; ok && i < (c & 0x1F); ++i) {
                ok = out_.size() - pos_ >= 4;
                if (ok) {
                    std::memcpy(&out_[pos_], units, 4);
                    pos_ += 4;
                }
            }
        } else {
            for (int i = 0; ok && i < (c & 0x3F); ++i) {
                uint8_t s;
                ok = read(&s) && subCode(s);
            }
        }
        if (!ok) {
            result = kvdUnpackMalformed;
            break;
        }
    }
    if (written) *written = pos_;
    return result;
}

bool Unpacker::subCode(uint8_t s) {
    const uint8_t kind = s >> 4;
    const uint8_t n = s & 0x0F;
    const uint8_t k = s & 0x0C;
    uint8_t pf = 0, ps = 0, q0 = 0, q1 = 0, q2 = 0;

    // Back-reference copies.
    const bool copyKind = kind == 10 || kind == 11 || kind == 14 || (!table_ && kind == 15);
    if (copyKind && k != 0 && !(table_ && s == 0xED)) {
        const bool longCopy = (kind == 15 && k == 12) || (table_ && kind == 14 && k == 12);
        if (longCopy) {
            if (!read(&q0) || !read(&q1)) return false;
            const unsigned count = (q0 >> 2) + 3;
            if ((count & 1) && !read(&q2)) return false;
            return copyBack(unsigned(q0 & 3) << 8 | q1, count, q2);
        }
        static constexpr uint8_t kLengths[16][4] = {
            {},
            {},
            {},
            {},
            {},
            {},
            {},
            {},
            {},
            {},
            {0, 3, 4, 5}, // kind 10
            {0, 6, 7, 8}, // kind 11
            {},
            {},
            {0, 9, 10, 11}, // kind 14
            {0, 12, 13, 0}, // kind 15 (12 is the long copy)
        };
        const unsigned count = kLengths[kind][k >> 2];
        if (!read(&q0)) return false;
        if ((count & 1) && !read(&q1)) return false;
        return copyBack(unsigned(s & 3) << 8 | q0, count, q1);
    }

    // A previous unit before the start of the output reads as (0, 0).
    if (!previous(&pf, &ps)) pf = ps = 0;
    const size_t f = pos_; // where F goes; S goes at f + 1
    switch (kind) {
    case 0:
        // The unit n units back.
        if (n == 0 || size_t(n) * 2 > pos_) return false;
        return put(out_[pos_ - size_t(n) * 2], out_[pos_ - size_t(n) * 2 + 1]);
    case 1:
        if (n == 0) return read(&q0) && put(pf, q0);
        // n bytes before S's place: 1 is the F just written.
        if (n == 1) return put(pf, pf);
        return byteBefore(f + 1, n, &q0) && put(pf, q0);
    case 4:
        if (n == 0) return read(&q0) && put(q0, ps);
        return byteBefore(f, n, &q0) && put(q0, ps);
    case 5:
        if (n == 0) return read(&q0) && read(&q1) && put(q0, q1);
        if (n < 8) return byteBefore(f, n, &q1) && read(&q0) && put(q1, q0);
        if (!read(&q0)) return false;
        if (n == 8) return false; // would name S's own place
        if (n == 9) return put(q0, q0);
        return byteBefore(f + 1, n - 8, &q1) && put(q0, q1);
    default:
        break;
    }
    if (table_) return tableSubCode(s, kind, n, pf, ps);

    switch (kind) {
    case 2:
        return put(pf, uint8_t(ps + n));
    case 3:
        return put(pf, uint8_t(ps - n));
    case 6:
        return read(&q0) && put(q0, uint8_t(ps + n));
    case 7:
        return read(&q0) && put(q0, uint8_t(ps - n));
    case 8:
        return put(uint8_t(pf + n), ps);
    case 9:
        return read(&q0) && put(uint8_t(pf + n), q0);
    case 10:
        return read(&q0) && put(uint8_t(pf + (q0 >> 4)), uint8_t(ps + (q0 & 15)));
    case 11:
        return read(&q0) && put(uint8_t(pf + (q0 >> 4)), uint8_t(ps - (q0 & 15)));
    case 12:
        return put(uint8_t(pf - n), ps);
    case 13:
        return read(&q0) && put(uint8_t(pf - n), q0);
    case 14:
        return read(&q0) && put(uint8_t(pf - (q0 >> 4)), uint8_t(ps + (q0 & 15)));
    case 15:
        return read(&q0) && put(uint8_t(pf - (q0 >> 4)), uint8_t(ps - (q0 & 15)));
    default:
        return false;
    }
}

bool Unpacker::tableSubCode(uint8_t s, uint8_t kind, uint8_t n, uint8_t pf, uint8_t ps) {
    const uint8_t* t1 = tables_;
    const uint8_t* t2 = tables_ + 16;
    uint8_t q0 = 0, q1 = 0;
    // Two units from two operand bytes; each nibble indexes the table its
    // bit of `choice` names (bits 3..0 for U1.F, U1.S, U2.F, U2.S; set: T2).
    auto twoUnits = [&](unsigned choice) {
        if (!read(&q0) || !read(&q1)) return false;
        const uint8_t* ta = choice & 8 ? t2 : t1;
        const uint8_t* tb = choice & 4 ? t2 : t1;
        const uint8_t* tc = choice & 2 ? t2 : t1;
        const uint8_t* td = choice & 1 ? t2 : t1;
        const uint8_t f1 = entry(ta, q0 >> 4, pf), s1 = entry(tb, q0 & 15, ps);
        if (!put(f1, s1)) return false;
        return put(entry(tc, q1 >> 4, f1), entry(td, q1 & 15, s1));
    };
    if (s == 0xED) return twoUnits(0);
    switch (kind) {
    case 2:
        return put(pf, entry(t1, n, ps));
    case 3:
        return put(pf, entry(t2, n, ps));
    case 6:
        return read(&q0) && put(q0, entry(t1, n, ps));
    case 7:
        return read(&q0) && put(q0, entry(t2, n, ps));
    case 8:
        return put(entry(t1, n, pf), ps);
    case 9:
        return read(&q0) && put(entry(t1, n, pf), q0);
    case 12:
        return put(entry(t2, n, pf), ps);
    case 13:
        return read(&q0) && put(entry(t2, n, pf), q0);
    case 10:
        return read(&q0) && put(entry(t1, q0 >> 4, pf), entry(t1, q0 & 15, ps));
    case 11:
        return read(&q0) && put(entry(t1, q0 >> 4, pf), entry(t2, q0 & 15, ps));
    case 14:
        return read(&q0) && put(entry(t2, q0 >> 4, pf), entry(t1, q0 & 15, ps));
    case 15:
        if (n == 0) return read(&q0) && put(entry(t2, q0 >> 4, pf), entry(t2, q0 & 15, ps));
        return twoUnits(n);
    default:
        return false;
    }
}

} // namespace

int32_t vdUnpackFramesDirect(std::span<const uint8_t> source, std::span<uint8_t> output,
                             size_t outputEnd, size_t* written) {
    return Unpacker(source, output, outputEnd, false).run(written);
}

int32_t vdUnpackFramesTable(std::span<const uint8_t> source, std::span<uint8_t> output,
                            size_t outputEnd, size_t* written) {
    return Unpacker(source, output, outputEnd, true).run(written);
}

int32_t vdUnpackFrames(std::span<const uint8_t> source, std::span<uint8_t> output, size_t outputEnd,
                       bool tableVariant, size_t* written) {
    return tableVariant ? vdUnpackFramesTable(source, output, outputEnd, written)
                        : vdUnpackFramesDirect(source, output, outputEnd, written);
}
