/*
 * Reads, writes and shows SWF buttons, along with the tags that give them colours and sounds.
 * Reading fills a button's records and condition actions and picks the record used for hit
 * testing. Placing enters the button in the player's button list and calls setState, which puts
 * the records' characters on the display list and takes them off again. movie_ and item_ say where
 * the button is shown, and setState needs both, so they change only after the old state is
 * cleared. The colour tag keeps no colours itself: it reads into, and writes from, the records of
 * a button read earlier.
 */
#include "flash/swf/buttons.h"

#include "flash/swf/displayTags.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"

#include <algorithm>
#include <new>

namespace swf {

// ---- DefineButton ----

int tagDefineButton::read(stream& s, uint32_t length) {
    const uint32_t start = s.getPosition();
    if (tagObject::read(s, length) != errNone) return error();
    records.clear();
    conditionActions.clear();
    uint16_t actionOffset = 0;
    if (version() == 2) {
        uint8_t menu = 0;
        if (s.readU8(&menu) != errNone || s.readU16(&actionOffset) != errNone) return setError(s.error());
        trackAsMenu = menu ? 1 : 0;
    }
    for (;;) {
        uint8_t flags = 0;
        if (s.readU8(&flags) != errNone) return setError(s.error());
        // A zero flags byte ends the list, so no stored record has flags 0.
        if (flags == 0) break;
        record r;
        r.flags = flags;
        if (s.readU16(&r.characterId) != errNone || s.readU16(&r.depth) != errNone || s.readMatrix(&r.transform) != errNone)
            return setError(s.error());
        if (version() == 2 && s.readCxform(&r.colour, true) != errNone) return setError(s.error());
        // The matrix and colour are packed in bits; the next record starts on a whole byte.
        s.align();
        try {
            records.push_back(r);
        } catch (const std::bad_alloc&) {
            return setError(errMemory);
        }
    }
    try {
        if (version() == 1) {
            conditionAction c;
            c.conditions = 8;
            if (int e = actions::read(s, &c.block)) return setError(e);
            conditionActions.push_back(std::move(c));
        } else if (actionOffset != 0) {
            // The entries are read straight on from the records: the offset only tells that there
            // are some. An entry's size matters only when it is 0, which marks the last one.
            for (;;) {
                uint16_t size = 0;
                conditionAction c;
                if (s.readU16(&size) != errNone || s.readU16(&c.conditions) != errNone) return setError(s.error());
                if (int e = actions::read(s, &c.block)) return setError(e);
                conditionActions.push_back(std::move(c));
                if (size == 0) break;
            }
        } else {
            // A lone end record in the form actions::read builds: code 0, a zero byte, then the
            // length 4, low byte first. Its conditions of 0 make write leave the action offset at
            // 0.
            conditionActions.push_back({0, {0, 0, 4, 0}});
        }
    } catch (const std::bad_alloc&) {
        return setError(errMemory);
    }
    (void)start;
    // The first record flagged for hit testing wins: with flags 0x01, 0x08 and 0x0F, hitRecord_
    // becomes 1. With no such record the read fails.
    hitRecord_ = -1;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].flags & stateHitTest) {
            hitRecord_ = int(i);
            break;
        }
    if (hitRecord_ < 0) return setError(errBadData);
    resolveHit();
    return setError(errNone);
}

// Runs from both read and attach, as the lookup needs the owner as well as the records. Without
// either, hit_ is null and bounds answers an empty rectangle.
void tagDefineButton::resolveHit() {
    hit_ = owner() && hitRecord_ >= 0 ? owner()->findCharacter(records[size_t(hitRecord_)].characterId) : nullptr;
}

void tagDefineButton::attach(movieDef* definition) {
    tagObject::attach(definition);
    resolveHit();
}

void tagDefineButton::bounds(rect* out) const {
    if (hit_) hit_->bounds(out);
    else *out = rect{};
}

int tagDefineButton::write(stream& s) {
    const uint32_t start = beginRecord(s);
    s.writeU16(characterId());
    uint32_t placeholder = 0;
    if (version() == 2) {
        s.writeU8(uint8_t(trackAsMenu ? 1 : 0));
        placeholder = s.getPosition();
        s.writeU16(0);
    }
    for (const record& r : records) {
        s.writeU8(r.flags);
        s.writeU16(r.characterId);
        s.writeU16(r.depth);
        s.writeMatrix(r.transform);
        // Version 1 records carry no colour here; theirs goes through tagDefineButtonCxform.
        if (version() == 2) s.writeCxform(r.colour, true);
        s.align();
    }
    s.writeU8(0);
    if (version() == 1) {
        if (!conditionActions.empty()) {
            if (int e = actions::write(s, conditionActions.front().block)) return setError(e);
        } else {
            s.writeU8(0);
        }
    } else if (!conditionActions.empty() && conditionActions.front().conditions != 0) {
        uint32_t at = s.getPosition();
        s.setPosition(placeholder);
        // The offset counts from its own first byte: with no records, its 2 bytes and the closing
        // flags byte give 3.
        s.writeU16(uint16_t(at - placeholder));
        s.setPosition(at);
        for (size_t i = 0; i < conditionActions.size(); ++i) {
            // Each entry starts with size 0, patched once its end is known if another follows. The
            // size counts from the entry's first byte: a block that is a lone end record gives 2 +
            // 2 + 1 = 5. The last entry keeps 0, where read stops.
            const uint32_t entry = s.getPosition();
            s.writeU16(0);
            s.writeU16(conditionActions[i].conditions);
            if (int e = actions::write(s, conditionActions[i].block)) return setError(e);
            if (i + 1 < conditionActions.size()) {
                at = s.getPosition();
                s.setPosition(entry);
                s.writeU16(uint16_t(at - entry));
                s.setPosition(at);
            }
        }
    }
    return endRecord(s, start);
}

int tagDefineButton::place(movie* m, int32_t item) {
    // A button shows in one place at a time.
    if (movie_) {
        // This must run while movie_ and item_ still name the old place. It also brings state_ to
        // 0; otherwise setState(stateUp) below would see no change and show nothing.
        setState(0);
        auto& list = movie_->root()->buttons();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (movie_->buttonCount) --movie_->buttonCount;
    }
    if (int e = tagObject::place(m, item)) return e;
    movie_ = m;
    item_ = item;
    ++m->buttonCount;
    player* p = m->root();
    auto& list = p->buttons();
    // Buttons with fewer parents come first, and a new one goes after its equals: among counts 1,
    // 2, 2, 3, a button with 2 lands just before the 3.
    const int mine = p->list().countParents(item);
    auto at = std::find_if(list.begin(), list.end(), [&](tagDefineButton* b) {
        return p->list().countParents(b->item_) > mine;
    });
    try {
        list.insert(at, this);
    } catch (const std::bad_alloc&) {
    }
    setState(stateUp);
    return errNone;
}

int tagDefineButton::remove(movie* m, int32_t item) {
    // A call for an item other than the one held leaves the button's state alone and goes straight
    // to the base class.
    if (movie_ && item == item_) {
        setState(0);
        player* p = movie_->root();
        if (p->currentButton == this) p->currentButton = nullptr;
        if (movie_->buttonCount) --movie_->buttonCount;
        auto& list = p->buttons();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        movie_ = nullptr;
        item_ = -1;
    }
    return tagObject::remove(m, item);
}

// Takes off the characters of the old state's records, then places those of the new state under
// item_, each at its record's depth. State 0 matches no record, so it just clears the button. A
// record in both states is taken off and placed again.
void tagDefineButton::setState(uint8_t state) {
    if (state == state_ || !movie_) {
        state_ = movie_ ? state_ : 0;
        return;
    }
    displayList& list = movie_->root()->list();
    for (const record& r : records)
        if (r.flags & state_) {
            const int32_t i = list.find(item_, r.depth);
            if (i >= 0) list.removeItem(i);
        }
    state_ = state;
    for (const record& r : records) {
        if (!(r.flags & state)) continue;
        tagObject* c = owner() ? owner()->findCharacter(r.characterId) : nullptr;
        if (!c) continue;
        const int32_t i = list.findOrCreate(item_, r.depth);
        if (i < 0) continue;
        if (list.at(i).character != c) {
            // A different character already at this depth stays, so when two records of one state
            // share a depth the first wins.
            if (list.at(i).character) continue;
            if (c->place(movie_, i) != errNone || !list.valid(i)) continue;
        }
        // The item points into records, so that vector must not grow or be refilled while the
        // button is shown.
        list.at(i).colour = &r.colour;
        list.at(i).transform = &r.transform;
        if (!list.at(i).name) list.at(i).name = "";
    }
    list.countChange();
}

// ---- DefineButtonCxform ----

int tagDefineButtonCxform::read(stream& s, uint32_t length) {
    if (tagObject::read(s, length) != errNone) return error();
    // The tag does not say how many colours it holds: the button's records give their number and
    // order, so the button must be read first.
    auto* button = owner() ? owner()->find<tagDefineButton>(characterId()) : nullptr;
    if (!button) return setError(errBadData);
    for (auto& r : button->records)
        if (s.readCxform(&r.colour, false) != errNone) return setError(s.error());
    return setError(errNone);
}

int tagDefineButtonCxform::write(stream& s) {
    auto* button = owner() ? owner()->find<tagDefineButton>(characterId()) : nullptr;
    if (!button) return setError(errBadData);
    const uint32_t start = beginRecord(s);
    s.writeU16(characterId());
    for (const auto& r : button->records) s.writeCxform(r.colour, false);
    return endRecord(s, start);
}

// ---- DefineButtonSound ----

int tagDefineButtonSound::read(stream& s, uint32_t length) {
    if (tagObject::read(s, length) != errNone) return error();
    for (entry& e : entries) {
        e = entry{};
        if (s.readU16(&e.soundId) != errNone) return setError(s.error());
        if (e.soundId != 0)
            if (int r = e.info.read(s)) return setError(r);
    }
    return setError(errNone);
}

int tagDefineButtonSound::write(stream& s) {
    const uint32_t start = beginRecord(s);
    s.writeU16(characterId());
    // An id of 0 is an empty slot with no sound info after it, so a tag with no sounds has a body
    // of 2 + 4 * 2 = 10 bytes.
    for (const entry& e : entries) {
        s.writeU16(e.soundId);
        if (e.soundId != 0) e.info.write(s);
    }
    return endRecord(s, start);
}

} // namespace swf
