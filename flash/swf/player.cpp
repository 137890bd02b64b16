/*
 * Plays a movie definition: timelines run their tags frame by frame and place characters on one
 * display list, which the player hands to a rendering context. While the movie plays, render ticks
 * the root timeline and its children; a tick that is due runs tags up to the next ShowFrame, where
 * queued action blocks are carried out. The display list is a single chain linked by index, with
 * an item's children behind it and siblings in falling depth. Sprites taken out while tags are
 * running wait in graveyard_ until sweep deletes them.
 */
#include "flash/swf/player.h"

#include "flash/swf/buttons.h"
#include "flash/swf/displayTags.h"
#include "flash/swf/renderingContext.h"
#include "flash/swf/sounds.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

namespace swf {

namespace {

// A chain of actions that jumps from timeline to timeline is cut here.
constexpr int kMaxActionNesting = 32;

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

// ---- characters on the display list ----

int tagObject::place(movie* m, int32_t item) {
    displayList& list = m->root()->list();
    displayItem& it = list.at(item);
    it.character = this;
    it.kind = placedKind();
    it.owner = m;
    addUse();
    list.countChange();
    return errNone;
}

int tagObject::remove(movie*, int32_t) {
    releaseUse();
    return errNone;
}

// ---- display list ----

int32_t displayList::find(int32_t parent, uint16_t depth) const {
    const uint16_t level = parent < 0 ? 0 : uint16_t(items_[size_t(parent)].level + 1);
    // The item's subtree follows it in the chain. A lower level means the subtree is over, deeper
    // descendants are passed by, and the first sibling with a smaller depth ends the search
    // because depths fall.
    for (int32_t i = parent < 0 ? first_ : items_[size_t(parent)].next; i >= 0; i = items_[size_t(i)].next) {
        const displayItem& it = items_[size_t(i)];
        if (it.level < level) break;
        if (it.parent != parent) continue;
        if (it.depth == depth) return i;
        if (it.depth < depth) break;
    }
    return -1;
}

int32_t displayList::findOrCreate(int32_t parent, uint16_t depth) {
    error_ = errNone;
    const uint16_t level = parent < 0 ? 0 : uint16_t(items_[size_t(parent)].level + 1);
    // The item that the new one goes in front of, -1 for the end of the chain. Among siblings at
    // depths 9, 5 and 2, a new depth 7 stops at 5 and so lands behind 9 and all of 9's children.
    int32_t before = -1;
    for (int32_t i = parent < 0 ? first_ : items_[size_t(parent)].next; i >= 0; i = items_[size_t(i)].next) {
        const displayItem& it = items_[size_t(i)];
        if (it.level < level) {
            before = i;
            break;
        }
        if (it.parent != parent) continue;
        if (it.depth == depth) return i;
        if (it.depth < depth) {
            before = i;
            break;
        }
    }
    if (live_ >= kMaxItems) {
        error_ = errMemory;
        return -1;
    }
    if (freeHead_ < 0) {
        const size_t n = items_.size();
        try {
            items_.resize(n + 8);
        } catch (const std::bad_alloc&) {
            error_ = errMemory;
            return -1;
        }
        // Pushed from the top down so that the lowest is handed out first: growing from 16 gives
        // slots 16 to 23, and 16 is used next.
        for (size_t k = n + 8; k-- > n;) {
            items_[k] = displayItem{};
            items_[k].next = freeHead_;
            freeHead_ = int32_t(k);
        }
    }
    const int32_t index = freeHead_;
    displayItem& it = items_[size_t(index)];
    freeHead_ = it.next;
    it = displayItem{};
    it.parent = parent;
    it.depth = depth;
    it.level = level;
    it.kind = itemEmpty;
    it.next = before;
    it.previous = before >= 0 ? items_[size_t(before)].previous : last_;
    if (it.previous >= 0) items_[size_t(it.previous)].next = index;
    else first_ = index;
    if (before >= 0) items_[size_t(before)].previous = index;
    else last_ = index;
    ++live_;
    return index;
}

void displayList::unlinkItem(int32_t index) {
    displayItem& it = items_[size_t(index)];
    if (it.previous >= 0) items_[size_t(it.previous)].next = it.next;
    else first_ = it.next;
    if (it.next >= 0) items_[size_t(it.next)].previous = it.previous;
    else last_ = it.previous;
    it = displayItem{};
    it.next = freeHead_;
    freeHead_ = index;
    --live_;
}

void displayList::removeItem(int32_t index) {
    if (!valid(index)) return;
    // Children first: each follows its parent directly.
    for (int32_t i = items_[size_t(index)].next; i >= 0 && items_[size_t(i)].level > items_[size_t(index)].level;) {
        if (items_[size_t(i)].parent == index) {
            removeItem(i);
            // The removal changed the chain, so the walk begins again right behind the item.
            i = items_[size_t(index)].next;
        } else {
            i = items_[size_t(i)].next;
        }
    }
    if (tagObject* c = items_[size_t(index)].character) {
        movie* m = items_[size_t(index)].owner;
        // Cleared before the call, because a sprite that loses its last use retires and calls
        // removeItem for this same index; with the pointer gone, its use isn't released twice.
        items_[size_t(index)].character = nullptr;
        c->remove(m, index);
        // The character's removal may have freed the item itself.
        if (!valid(index)) return;
    }
    unlinkItem(index);
    countChange();
}

void displayList::clear(int32_t below) {
    if (below < 0) {
        while (first_ >= 0) removeItem(first_);
        changes = 0;
        background = rgba{0, 0, 0, 0};
        return;
    }
    if (!valid(below)) return;
    for (int32_t i = items_[size_t(below)].next; i >= 0 && items_[size_t(i)].level > items_[size_t(below)].level;) {
        if (items_[size_t(i)].parent == below) {
            removeItem(i);
            i = items_[size_t(below)].next;
        } else {
            i = items_[size_t(i)].next;
        }
    }
}

// A leading slash starts at the top, two dots climb one parent and stay at the top once there, and
// empty segments are skipped. The result -1 is also the top itself, as for a lone slash, so only
// error_ tells it from a path that wasn't found.
int32_t displayList::findByPath(int32_t from, const char* path) {
    error_ = errNone;
    if (!path) return error_ = errNotFound, -1;
    int32_t current = from;
    const char* p = path;
    if (*p == '/') {
        current = -1;
        ++p;
    }
    while (*p) {
        const char* slash = std::strchr(p, '/');
        const size_t n = slash ? size_t(slash - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.') {
            if (current >= 0) current = items_[size_t(current)].parent;
        } else if (n > 0) {
            int32_t i = current < 0 ? first_ : items_[size_t(current)].next;
            const uint16_t level = i >= 0 ? items_[size_t(i)].level : 0;
            int32_t found = -1;
            for (; i >= 0 && items_[size_t(i)].level >= level; i = items_[size_t(i)].next) {
                const char* name = items_[size_t(i)].name;
                if (name && *name && std::strncmp(name, p, n) == 0) {
                    found = i;
                    break;
                }
            }
            if (found < 0) return error_ = errNotFound, -1;
            current = found;
        }
        p += n;
        if (*p == '/') ++p;
    }
    return current;
}

int displayList::countParents(int32_t index) const {
    int n = 0;
    for (int32_t i = valid(index) ? items_[size_t(index)].parent : -1; i >= 0; i = items_[size_t(i)].parent) ++n;
    return n;
}

// ---- timelines ----

movie::movie(player* root, movieDef* definition, movie* parent, int32_t item)
    : root_(root), definition_(definition), parent_(parent), item_(item) {
    uint64_t tags = 0;
    for (tag* t = definition ? definition->firstTag() : nullptr; t; t = t->next()) ++tags;
    tagLimit_ = 64 * std::max<uint64_t>(tags, 1);
    if (parent) {
        nesting_ = uint16_t(parent->nesting_ + 1);
        parent->linkChild(this);
    }
}

movie::~movie() {
    retire();
}

void movie::linkChild(movie* child) {
    child->next_ = firstChild_;
    child->previous_ = nullptr;
    if (firstChild_) firstChild_->previous_ = child;
    firstChild_ = child;
}

void movie::retire() {
    if (retired_) return;
    // Set first, so that a later call, such as the destructor's, finds the work done and returns
    // at once.
    retired_ = true;
    nextFrameTime_ = 0;
    // The player itself skips this block: when its base destructor gets here, its display list is
    // already destroyed.
    if (root_ != this) {
        root_->forget(this);
        displayList& list = root_->list();
        list.clear(item_);
        if (list.valid(item_)) {
            list.at(item_).character = nullptr;
            list.removeItem(item_);
        }
    }
    // Out of the parent's list; the sibling link stays for a walk in progress.
    if (parent_ && !parent_->retired_) {
        if (previous_) previous_->next_ = next_;
        else if (parent_->firstChild_ == this) parent_->firstChild_ = next_;
        if (next_) next_->previous_ = previous_;
    }
}

void movie::rewind() {
    displayList& list = root_->list();
    // Calling clear(-1) would also reset the change count and the background. Removing item by
    // item keeps both, so render still sees that something changed.
    if (item_ < 0) {
        while (list.first() >= 0) list.removeItem(list.first());
    } else {
        list.clear(item_);
    }
    frameCounter_ = 0;
    current_ = nullptr;
    buttonCount = 0;
}

uint32_t movie::period() const {
    const int32_t rate = definition_ ? definition_->frameRate : 0;
    // Milliseconds per frame: 1000 times 65536 over the 16.16 rate. 12 frames per second is 786432
    // and gives 83.
    return rate > 0 ? uint32_t(65536000u / uint32_t(rate)) : 0;
}

void movie::play(uint32_t now) {
    const uint32_t p = period();
    // 0 means stopped, so a sum that wraps round to 0 is raised to 1.
    nextFrameTime_ = p ? std::max<uint32_t>(now + p, 1) : 0;
}

int movie::advance() {
    if (!definition_ || retired_) return error_ = errFailure;
    // Timelines taken out of play meanwhile are deleted by the player later.
    ++advancing_;
    // While running_ is above 0, releaseUse puts sprites aside instead of deleting them, so this
    // timeline outlives an action that removes it. The guard lowers both counters on each way out.
    ++root_->running_;
    struct leave {
        int& n;
        int& running;
        ~leave() {
            --n;
            --running;
        }
    } guard{advancing_, root_->running_};
    tag* t = current_ ? current_->next() : definition_->firstTag();
    for (;;) {
        // Bounds a timeline without a ShowFrame, which would otherwise go round through rewind for
        // ever; with ten tags it fails no later than the 641st step.
        if (++tagsRun_ > tagLimit_ || ++root_->runTags_ > root_->runBudget_) return error_ = errBadData;
        if (!t || t->code() == codeEnd) {
            // At the end, a root with child timelines or buttons, or a timeline whose buttonCount
            // is above 0, keeps its display and looks again a period later. Others that are
            // playing start over from the first tag.
            const bool hold = (root_ == this && (firstChild_ || !root_->buttons().empty())) || buttonCount > 0;
            if (hold) {
                nextFrameTime_ = std::max<uint32_t>(root_->currentTime() + period(), 1);
                return error_ = errNone;
            }
            if (!playing() && current_) return error_ = errNone;
            rewind();
            t = definition_->firstTag();
            continue;
        }
        if (auto* a = dynamic_cast<tagAction*>(t)) {
            if (int e = a->execute(this)) return error_ = e;
            if (retired_) return error_ = errNone;
        }
        if (t->code() == codeShowFrame) {
            const uint16_t before = frameCounter_;
            if (int e = root_->runPendingActions()) return error_ = e;
            if (retired_) return error_ = errNone;
            // An unchanged counter means that no action jumped, and this ShowFrame ends the frame.
            // After a jump, say from 3 to 7, current_ is the seventh ShowFrame and the loop goes
            // on with the tags behind it.
            if (frameCounter_ == before) {
                current_ = t;
                ++frameCounter_;
                return error_ = errNone;
            }
            t = current_ ? current_->next() : definition_->firstTag();
            continue;
        }
        t = t->next();
    }
}

int movie::tick() {
    if (!advancing_ && !seekDepth_) tagsRun_ = 0;
    const uint32_t now = root_->currentTime();
    if (nextFrameTime_ != 0 && now >= nextFrameTime_) {
        // Set before advance so that a stop or play among the actions has the last word. Counting
        // from now makes up no lost frames: due at 950 but ticked at 1000 with a period of 83, the
        // next is 1083.
        nextFrameTime_ = std::max<uint32_t>(now + period(), 1);
        if (int e = advance()) return e;
    }
    for (movie* c = firstChild_; c; c = c->next_)
        if (!c->retired_) c->tick();
    return errNone;
}

int movie::gotoFrame(uint16_t frame) {
    if (!definition_ || retired_) return error_ = errFailure;
    if (!advancing_ && !seekDepth_) tagsRun_ = 0;
    // Only a seek made while nothing runs starts a new budget; a jump made by an action goes on
    // using up the current one.
    if (!root_->running_) root_->runTags_ = 0;
    ++seekDepth_;
    // 0xFFFF asks for the last frame, which is also what PrevFrame comes to when the counter is 0.
    if (frame == 0xFFFF) frame = uint16_t(definition_->frameCount ? definition_->frameCount - 1 : 0);
    int e = errNone;
    if (frame > definition_->frameCount) {
        e = errNotFound;
    } else {
        // Tags can't be undone, so going back replays from the start: from 9 to 4 clears the
        // display and then advances up to four times.
        if (frame < frameCounter_) rewind();
        while (frameCounter_ < frame && !retired_) {
            const uint16_t before = frameCounter_;
            if ((e = advance()) != errNone) break;
            // A timeline holding on its last frame goes no further.
            if (frameCounter_ == before) break;
        }
    }
    --seekDepth_;
    return error_ = e;
}

int movie::gotoLabel(const char* label) {
    tagFrameLabel* l = definition_ && label ? findLabel(*definition_, label) : nullptr;
    if (!l) return error_ = errNotFound;
    return gotoFrame(l->frame);
}

// ---- the player ----

namespace {

uint64_t tagsOf(const movieDef* d) {
    uint64_t n = 0;
    for (tag* t = d->firstTag(); t; t = t->next()) ++n;
    for (const movieDef* c = d->firstChild(); c; c = c->nextSibling()) n += tagsOf(c);
    return n;
}

} // namespace

player::player(movieDef* definition, callback cb, void* user)
    : movie(this, definition, nullptr, -1), list_(this), callback_(cb), user_(user) {
    runBudget_ = 64 * std::max<uint64_t>(definition ? tagsOf(definition) : 0, 1);
}

player::~player() {
    pending_.clear();
    while (!sounds_.empty()) deleteSound(sounds_.back());
    // Every sprite instance goes with its items.
    list_.clear(-1);
    sweep();
    for (movie* c = firstChild_; c;) {
        movie* n = c->next_;
        delete c;
        c = n;
    }
    firstChild_ = nullptr;
}

void player::sweep() {
    while (!graveyard_.empty()) {
        movie* m = graveyard_.back();
        graveyard_.pop_back();
        delete m;
    }
}

void player::forget(movie* m) {
    // Neither a queued block nor a sound may keep pointing at a timeline that is about to be
    // deleted.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [m](const pending& p) { return p.target == m; }),
                   pending_.end());
    for (sound* s : sounds_)
        if (s->owner() == m) s->orphan();
}

int player::render(swfRenderingContext* context, uint32_t now) {
    now_ = now;
    // Sounds the host has finished playing.
    for (size_t i = sounds_.size(); i-- > 0;)
        if (sounds_[i]->finished()) deleteSound(sounds_[i]);
    int e = errNone;
    const bool wasPlaying = playing();
    runTags_ = 0;
    if (wasPlaying) {
        ++running_;
        e = tick();
        --running_;
    }
    if (!running_) sweep();
    // 1 means nothing was drawn: without forced_, drawing needs a playing movie, a tick without
    // error and at least one change.
    if ((!wasPlaying || e != errNone || list_.changes == 0) && !forced_) return 1;
    notify(3, nullptr);
    if (context) context->render(&list_, (flags_ & flagOutline) ? uint32_t(swfRenderingContext::flagOutline) : 0u);
    notify(4, nullptr);
    list_.changes = 0;
    forced_ = false;
    return 0;
}

void player::clearFlags(int bits) {
    flags_ &= ~bits;
    if (bits & flagBackground) {
        list_.background.alpha = 0;
        list_.countChange();
    }
    if (bits & flagOutline) list_.countChange();
}

int player::resume(uint32_t now) {
    now_ = now;
    for (size_t i = 0; i < sounds_.size();) {
        sound* s = sounds_[i];
        // After deleteSound the next sound has moved to index i, so i stays.
        if (s->update(s->owner() ? s->owner()->frameCounter() : 0) != 0) deleteSound(s);
        else ++i;
    }
    play(now);
    return errNone;
}

void player::pause() {
    stopSounds();
    stop();
}

void player::stopSounds() {
    for (sound* s : sounds_) s->stopPlaying();
}

void player::deleteSound(sound* s) {
    auto it = std::find(sounds_.begin(), sounds_.end(), s);
    if (it == sounds_.end()) return;
    sounds_.erase(it);
    delete s;
}

int player::notify(uint32_t code, const void* data) {
    return callback_ ? callback_(this, playerEvent{code, data}, user_) : 0;
}

void player::queueActions(movie* target, const std::vector<uint8_t>* block) {
    try {
        // Only the pointer is kept, so the block must outlive the queue entry. Without memory the
        // entry is dropped.
        pending_.push_back({target, block});
    } catch (const std::bad_alloc&) {
    }
}

int player::runPendingActions() {
    if (actionNesting_ >= kMaxActionNesting) {
        pending_.clear();
        return errBadData;
    }
    ++actionNesting_;
    int e = errNone;
    while (!pending_.empty() && e == errNone) {
        // Copied and taken off before it runs, since the block can clear the queue or, by a jump,
        // reach a ShowFrame and call this method again.
        const pending p = pending_.front();
        pending_.erase(pending_.begin());
        e = runBlock(p.target, *p.block);
    }
    --actionNesting_;
    return e;
}

int player::runBlock(movie* target, const std::vector<uint8_t>& block) {
    int skip = 0;
    for (size_t at = 0; at + 4 <= block.size();) {
        const uint8_t* r = block.data() + at;
        const uint8_t code = r[0];
        const uint16_t length = get16(r + 2);
        // 4 is the size of the record header; a shorter length such as 0 would keep the loop on
        // the same record for ever.
        if (code == actions::end || length < 4) break;
        at += length;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (target->retired()) break;
        // A target being moved by gotoFrame ignores jumps and WaitForFrame, so the actions of
        // replayed frames can't send it elsewhere.
        const bool seeking = target->seekDepth() > 0;
        switch (code) {
        case actions::gotoFrame:
            if (seeking) break;
            target->gotoFrame(get16(r + 4));
            pending_.clear();
            break;
        case actions::getURL: {
            const char* url = actions::payloadString(r, 0);
            const char* where = actions::payloadString(r, 1);
            if (url && where && strcasecmp(where, "_self") == 0) notify(0, url);
            break;
        }
        case actions::nextFrame:
            if (seeking) break;
            // Frame actions run before the counter passes their ShowFrame, so it is still the
            // index of the frame being shown: in frame 3 this goes to 4. Blocks still queued are
            // dropped after the jump.
            target->gotoFrame(uint16_t(target->frameCounter() + 1));
            pending_.clear();
            break;
        case actions::prevFrame:
            if (seeking) break;
            target->gotoFrame(uint16_t(target->frameCounter() - 1));
            pending_.clear();
            break;
        case actions::play:
            target->play(now_);
            break;
        case actions::stop:
            target->stop();
            break;
        case actions::stopSounds:
            while (!sounds_.empty()) deleteSound(sounds_.back());
            break;
        case actions::waitForFrame:
            if (seeking) break;
            // With 5 frames loaded, a wait for frame 8 with a count of 2 passes over the next two
            // records, while a wait for frame 5 skips none.
            if (target->definition()->framesLoaded < get16(r + 4)) skip = r[6];
            break;
        case actions::setTarget: {
            const char* path = actions::payloadString(r, 0);
            const int32_t item = path ? list_.findByPath(target->ownItem(), path) : -1;
            // The static cast makes no check of its own, so the kind is tested first. If the path
            // leads to no sprite, the target stays as it was.
            if (item >= 0 && list_.at(item).kind == itemSprite)
                target = static_cast<tagSprite*>(list_.at(item).character);
            break;
        }
        case actions::gotoLabel: {
            if (seeking) break;
            if (const char* label = actions::payloadString(r, 0)) target->gotoLabel(label);
            pending_.clear();
            break;
        }
        default:
            // ToggleQuality and codes without a meaning here.
            break;
        }
        if (target->retired()) break;
    }
    return errNone;
}

// ---- sprite instances ----

tagSprite::tagSprite(player* root, movieDef* definition, movie* parent, int32_t item)
    : tagObject(codeDefineSprite), movie(root, definition, parent, item) {}

int tagSprite::place(movie* m, int32_t item) {
    if (int e = tagObject::place(m, item)) return e;
    // With the counter at 0 this runs no tags. The play call then sets the first advance one
    // period ahead: placed at 1000 with 12 frames per second, the sprite is due at 1083.
    gotoFrame(0);
    movie::play(root()->currentTime());
    return errNone;
}

void tagSprite::releaseUse() {
    tagObject::releaseUse();
    // Only the last use ends the instance. It is deleted at once only when no timeline runs, as a
    // call further up the stack could still be using it; after the delete no member may be
    // touched.
    if (useCount() > 0 || retired()) return;
    retire();
    if (root()->running_) root()->graveyard_.push_back(this);
    else delete this;
}

} // namespace swf
