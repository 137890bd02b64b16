#pragma once
// Buttons: their records (a character per state), their condition actions
// and sounds, kept and written back. A placed button shows its up state;
// nothing changes its state otherwise, and its actions and sounds do not run.

#include "flash/swf/sounds.h"
#include "flash/swf/tag.h"

#include <array>
#include <vector>

namespace swf {

class tagDefineButton final : public tagObject {
  public:
    enum : uint8_t { stateUp = 0x01, stateOver = 0x02, stateDown = 0x04, stateHitTest = 0x08 };
    struct record {
        uint8_t flags = 0;
        uint16_t characterId = 0, depth = 0;
        matrix transform;
        cxform colour;
    };
    struct conditionAction {
        uint16_t conditions = 0;
        std::vector<uint8_t> block; // action records (see actions::read)
    };

    // Version 1 for code 7, 2 for code 34.
    explicit tagDefineButton(uint16_t code) : tagObject(code) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    void attach(movieDef* definition) override;
    // The hit-test character's bounds; zero when it is missing.
    void bounds(rect* out) const override;
    int place(movie* m, int32_t item) override;
    int remove(movie* m, int32_t item) override;
    uint8_t placedKind() const override { return 3; }
    void setState(uint8_t state);

    int version() const { return code() == codeDefineButton ? 1 : 2; }
    uint16_t trackAsMenu = 0;
    std::vector<record> records;
    std::vector<conditionAction> conditionActions;
    uint8_t state() const { return state_; }
    int32_t placedItem() const { return item_; }
    movie* placedIn() const { return movie_; }
    tagObject* hitCharacter() const { return hit_; }

  private:
    void resolveHit();
    uint8_t state_ = 0;
    int32_t item_ = -1;
    movie* movie_ = nullptr;
    int hitRecord_ = -1;
    tagObject* hit_ = nullptr;
};

class tagDefineButtonCxform final : public tagObject {
  public:
    tagDefineButtonCxform() : tagObject(codeDefineButtonCxform) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
};

class tagDefineButtonSound final : public tagObject {
  public:
    struct entry {
        uint16_t soundId = 0;
        soundInfo info;
    };
    tagDefineButtonSound() : tagObject(codeDefineButtonSound) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    // Over-up to idle, idle to over-up, over-up to over-down, over-down to over-up.
    std::array<entry, 4> entries;
};

} // namespace swf
