#pragma once
// A stage, a canvas and an owner that record what the sequencer asks of
// them, on a clock the test moves.

#include "slideshow/player/RTransition.h"

#include <set>
#include <string>
#include <vector>

namespace showtest {

using namespace Pictorion;

struct FakeStage : RShowStage {
    uint32_t now = 1000;
    std::vector<int16_t> pictures;               // slide numbers drawn
    std::vector<std::pair<int16_t, int16_t>> transitions; // effect, sound
    std::set<int16_t> unreadable;                 // slide numbers without a picture
    std::vector<int> randoms;                     // handed out in turn
    size_t nextRandom = 0;
    int16_t cursor = 0;
    int fills = 0;

    uint32_t Now() override { return now; }
    void FillBackground(uint8_t, uint8_t, uint8_t) override { ++fills; }
    bool DrawPicture(const ShowSlide& slide) override {
        if (unreadable.count(slide.number)) return false;
        pictures.push_back(slide.number);
        return true;
    }
    void KeepOutgoing() override {}
    void PlayTransition(int16_t effect, int16_t sound) override {
        transitions.emplace_back(effect, sound);
    }
    void ShowStage() override {}
    void SetCursor(int16_t id) override { cursor = id; }
    int Random() override { return randoms.empty() ? 0 : randoms[nextRandom++ % randoms.size()]; }
};

// What the slides hold, by slide number.
struct FakeCanvas : RShowCanvas {
    std::set<int16_t> withText, withSound, withEndingMovie;
    int16_t slide = 0;
    int stops = 0;
    bool SetSlide(const ShowSlide& s) override {
        slide = s.number;
        return true;
    }
    void StopSpeech() override { ++stops; }
    void StopSounds() override {}
    void StopMedia() override {}
    void StopPathAnimations() override {}
    bool HasText() override { return withText.count(slide) > 0; }
    bool HasSound() override { return withSound.count(slide) > 0; }
    bool HasMovieThatEnds() override { return withEndingMovie.count(slide) > 0; }
    void CommitPending() override {}
};

struct FakeOwner : RShowOwner {
    std::vector<int32_t> waits;
    int ended = 0;
    void SetAdvanceWait(int32_t mode) override { waits.push_back(mode); }
    void ShowEnded() override { ++ended; }
};

// A slide of the number with an advance mode and an interval.
inline ShowSlide slideOf(int16_t number, uint8_t advance = 0, float interval = 2.0f) {
    ShowSlide s;
    s.number = number;
    s.settings.advanceFlag = advance;
    s.settings.interval = interval;
    return s;
}

} // namespace showtest
