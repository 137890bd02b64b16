#pragma once
// The player: the main timeline of a loaded movie, its sprite timelines on
// the owner's millisecond clock, the display list they place characters
// in, the frame actions they queue, and the sounds they start.

#include "flash/swf/movieDef.h"

#include <cstdint>
#include <vector>

namespace swf {

class player;
class sound;
class swfRenderingContext;
class tagDefineButton;

// Item kinds.
enum : uint8_t {
    itemFree = 0,
    itemEmpty = 1,
    itemOther = 2,
    itemButton = 3,
    itemShape = 4,
    itemSprite = 5,
    itemText = 6,
};

class movie;

// One entry of the display list. Colour transform, matrix and name refer to
// what the placing tag or button record holds.
struct displayItem {
    int32_t next = -1, previous = -1, parent = -1;
    uint16_t depth = 0;
    uint16_t level = 0; // 0 at the top, the parent's + 1 below it
    tagObject* character = nullptr;
    const cxform* colour = nullptr;
    const matrix* transform = nullptr;
    const char* name = nullptr;
    uint8_t kind = itemFree;
    movie* owner = nullptr; // the timeline that placed it
};

// All items of a player in one list: an item's children follow it, before
// anything that is not its descendant, and siblings stand in descending
// depth order. The pool grows 8 items at a time, up to kMaxItems live items
// (a movie whose sprites place themselves twice over would otherwise double
// its items every frame).
class displayList {
  public:
    static constexpr int32_t kMaxItems = 4096;

    explicit displayList(player* owner) : owner_(owner) {}
    displayList(const displayList&) = delete;
    displayList& operator=(const displayList&) = delete;
    ~displayList() { clear(-1); }

    // The item of the parent at the depth, made (kind 1) when missing; -1
    // with error 2 without memory.
    int32_t findOrCreate(int32_t parent, uint16_t depth);
    // The item of the parent at the depth, or -1.
    int32_t find(int32_t parent, uint16_t depth) const;
    // Removes the item, its descendants first, calling each character's remove.
    void removeItem(int32_t index);
    // -1: every item, the background and the change count; else the item's children.
    void clear(int32_t below);
    // The item a "/"-separated path names from an item; -1 (error 7) when none.
    int32_t findByPath(int32_t from, const char* path);
    int countParents(int32_t index) const;

    displayItem& at(int32_t index) { return items_[size_t(index)]; }
    const displayItem& at(int32_t index) const { return items_[size_t(index)]; }
    bool valid(int32_t index) const { return index >= 0 && size_t(index) < items_.size() && items_[size_t(index)].kind != itemFree; }
    int32_t first() const { return first_; }
    int32_t last() const { return last_; }
    int32_t liveCount() const { return live_; }
    size_t poolSize() const { return items_.size(); }
    player* owner() const { return owner_; }
    int error() const { return error_; }

    void countChange() { ++changes; }
    uint32_t changes = 0;
    rgba background{0, 0, 0, 0};

  private:
    void unlinkItem(int32_t index);

    player* owner_;
    std::vector<displayItem> items_;
    int32_t freeHead_ = -1, first_ = -1, last_ = -1, live_ = 0;
    int error_ = errNone;
};

// One timeline: the main movie or a sprite instance.
class movie {
  public:
    movie(player* root, movieDef* definition, movie* parent, int32_t item);
    movie(const movie&) = delete;
    movie& operator=(const movie&) = delete;
    virtual ~movie();

    int gotoFrame(uint16_t frame);
    int gotoLabel(const char* label);
    // Runs the tags up to the end of the next frame.
    int advance();
    // Advances when the frame is due, then ticks the child timelines.
    int tick();
    void play(uint32_t now);
    void stop() { nextFrameTime_ = 0; }
    uint16_t frameCounter() const { return frameCounter_; }
    // Milliseconds a frame lasts; 0 for a frame rate of 0 (never steps).
    uint32_t period() const;
    bool playing() const { return nextFrameTime_ != 0; }
    uint32_t nextFrameTime() const { return nextFrameTime_; }

    int lastError() const { return error_; }
    player* root() const { return root_; }
    movieDef* definition() const { return definition_; }
    movie* parentMovie() const { return parent_; }
    movie* firstChild() const { return firstChild_; }
    movie* nextSibling() const { return next_; }
    int32_t ownItem() const { return item_; }
    uint16_t seekDepth() const { return seekDepth_; }
    uint16_t nesting() const { return nesting_; }
    uint16_t buttonCount = 0;
    tag* currentTag() const { return current_; }
    bool retired() const { return retired_; }

  protected:
    friend class player;
    void linkChild(movie* child);
    // Removes what the timeline placed and takes it out of play; the player
    // deletes it once no timeline is running.
    void retire();
    void rewind();

    int error_ = errNone;
    player* root_;
    movieDef* definition_;
    movie* parent_;
    int32_t item_;
    movie* previous_ = nullptr;
    movie* next_ = nullptr;
    movie* firstChild_ = nullptr;
    uint16_t frameCounter_ = 0;
    tag* current_ = nullptr;
    uint32_t nextFrameTime_ = 0;
    uint16_t seekDepth_ = 0;
    uint16_t nesting_ = 0;
    bool retired_ = false;
    int advancing_ = 0;
    uint64_t tagsRun_ = 0;
    uint64_t tagLimit_ = 64;
};

struct playerEvent {
    uint32_t code; // 0 open a URL in the movie's place, 3 drawing begins, 4 drawing ended
    const void* data;
};

class player : public movie {
  public:
    using callback = int (*)(player*, const playerEvent&, void*);
    enum : int { flagBackground = 1, flagOutline = 2 };

    explicit player(movieDef* definition, callback cb = nullptr, void* user = nullptr);
    ~player() override;

    // 0 when it drew, 1 when nothing was drawn.
    int render(swfRenderingContext* context, uint32_t now);
    void clearFlags(int bits);
    void setFlags(int bits) { flags_ |= bits; }
    int flags() const { return flags_; }
    int resume(uint32_t now);
    void pause();
    void forceRedraw() { forced_ = true; }
    uint32_t currentTime() const { return now_; }
    void setCurrentTime(uint32_t now) { now_ = now; }

    displayList& list() { return list_; }

    // Frame actions, run at the next frame end of any timeline.
    void queueActions(movie* target, const std::vector<uint8_t>* block);
    int runPendingActions();

    std::vector<sound*>& sounds() { return sounds_; }
    void deleteSound(sound* s);
    void stopSounds();

    std::vector<tagDefineButton*>& buttons() { return buttons_; }
    tagDefineButton* currentButton = nullptr;

    int notify(uint32_t code, const void* data);

  private:
    friend class movie;
    friend class tagSprite;
    struct pending {
        movie* target;
        const std::vector<uint8_t>* block;
    };
    int runBlock(movie* target, const std::vector<uint8_t>& block);
    void forget(movie* m);
    void sweep();

    displayList list_;
    int flags_ = flagBackground;
    uint32_t now_ = 0;
    std::vector<pending> pending_;
    int actionNesting_ = 0;
    callback callback_;
    void* user_;
    std::vector<sound*> sounds_;
    std::vector<tagDefineButton*> buttons_;
    std::vector<movie*> graveyard_;
    bool forced_ = false;
    int running_ = 0;
    // Tags all timelines may run in one drawing (or one goto of the owner's):
    // 64 times the tags of the movie and all its sprites.
    uint64_t runTags_ = 0;
    uint64_t runBudget_ = 64;
};

// A playing instance of a DefineSprite, made when the sprite is placed.
class tagSprite : public tagObject, public movie {
  public:
    tagSprite(player* root, movieDef* definition, movie* parent, int32_t item);
    int place(movie* m, int32_t item) override;
    void releaseUse() override;
    uint8_t placedKind() const override { return itemSprite; }
};

// The deepest sprites may nest.
constexpr uint16_t kMaxSpriteNesting = 64;

} // namespace swf
