#pragma once
// The builder archive's ids and places (content/art/picker.art, on a
// 640 x 480 stage); a slide show of 14 slides for the builder's scrollers (slides 5 and 9
// hold no picture; slide n's picture is "Slide n.dpic"), which moves slides
// as the strip asks and notes renumberings, and a builder module that
// writes down what it hears and the state of its Transition item.

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"
#include "vdriver/packedPoint.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <algorithm>
#include <string>
#include <vector>

namespace buildertest {

constexpr int kSlides = 14;

// The archive's images, bitmaps and regions.
constexpr int16_t kStripLayout = 5000;
constexpr int16_t kStripArrows = 5010;
constexpr int16_t kCardHovers = 5020;
constexpr int16_t kCardMarkers = 5040;
constexpr int16_t kNoteHovers = 5060;
constexpr int16_t kNotePlaces = 5080;
constexpr int16_t kPlayHovers = 5090;
constexpr int16_t kPictureArrows = 5110;
// Animation 5500 (with registration): 3 pictures of 3 images each.
constexpr int16_t kPictureAnimation = 5500;
constexpr int16_t kPictures = 5500;
constexpr int16_t kPictureMarkers = 5130;
constexpr int16_t kPictureBack = 5140;
constexpr int16_t kPictureForward = 5141;
constexpr int16_t kArrowRings = 5150;
constexpr int16_t kTrash = 5160;
constexpr int16_t kThumbnails = 5300;
constexpr int16_t kNoteBadge = 5320;
constexpr int16_t kTransitionIcon = 5321;
constexpr int16_t kPlayRegions = 5400;
// The drop targets' type, and the trash can made of that type.
constexpr uint32_t kTargetType = 0x400077;

// Card n of the strip (4 x 3) and a point on its picture.
inline dcRect card(int n) {
    const int16_t x = int16_t(40 + 130 * (n % 4)), y = int16_t(30 + 104 * (n / 4));
    return {x, y, int16_t(x + 120), int16_t(y + 96)};
}
inline int32_t cardPoint(int n) {
    return Pictorion::PackPoint(int16_t(card(n).left + 60), int16_t(card(n).top + 40));
}
// Cell n of the picture scroller (4 cells), and a point on its picture.
inline dcRect pictureCell(int n) {
    const int16_t x = int16_t(70 + 120 * n);
    return {x, 372, int16_t(x + 110), 458};
}
inline int32_t pictureCellPoint(int n) {
    return Pictorion::PackPoint(int16_t(pictureCell(n).left + 50), 400);
}
// The picture buttons' hot-spot group.
constexpr int16_t kPictureGroup = 920;
inline int32_t trashPoint() {
    return Pictorion::PackPoint(610, 160);
}

// Slide n (1-based) holds picture "Slide n.dpic" unless it is empty.
class FakeShow : public Pictorion::RSlideShowDocument {
  public:
    FakeShow() {
        for (int n = 1; n <= kSlides; ++n)
            slides.push_back(n == 5 || n == 9 ? std::string() : "Slide " + std::to_string(n) + ".dpic");
    }
    int16_t GetHighestSlideNumber() override { return int16_t(slides.size()); }
    Pictorion::RSlidePage GetSlidePage(int16_t number) override {
        if (number == kFirstSlide) number = 1;
        if (number == kLastSlide) number = int16_t(slides.size());
        if (number < 1 || size_t(number) > slides.size()) return {};
        Pictorion::RSlidePage page;
        const std::string& name = slides[size_t(number - 1)];
        page.slideNumber = name.empty() ? int16_t(-1) : number;
        page.name = name;
        if (!name.empty()) page.file = fileSpec(("/tmp/" + name).c_str(), fileEncodingPOSIX);
        return page;
    }
    // The slide goes before the slide now at `to` (past the end: last).
    int32_t MoveSlide(int16_t from, int16_t to) override {
        moves.push_back({from, to});
        if (from < 1 || size_t(from) > slides.size()) return 1;
        std::vector<std::string> v = slides;
        const std::string moved = v[size_t(from - 1)];
        v.erase(v.begin() + (from - 1));
        const int16_t at = to > from ? int16_t(to - 2) : int16_t(to - 1);
        v.insert(v.begin() + std::clamp<int>(at, 0, int(v.size())), moved);
        slides = v;
        return 0;
    }
    void RenumberSlides(int16_t first, int16_t last, int16_t delta) override {
        renumbered.push_back({first, last, delta});
    }
    std::vector<std::string> slides;
    std::vector<std::vector<int16_t>> moves;
    std::vector<std::vector<int16_t>> renumbered;
};

// The builder while it is the current module: what it heard (5598) and
// the state of its Transition item.
class FakeBuilder : public Pictorion::RSlideShowBuilderServices, public Pictorion::CListener {
  public:
    Pictorion::RSlideShowDocument* CurrentSlideShow() override { return show; }
    Pictorion::CListener* CurrentBuilder() override { return current ? this : nullptr; }
    const void* BuilderStrip() override { return strip; }
    void EnableTransitionMenuItem(bool enable) override { transitionItem = enable ? 1 : 0; }
    void ListenToMessage(Pictorion::RMessage& m, int) override { heard.push_back(m.messageId); }

    Pictorion::RSlideShowDocument* show = nullptr;
    const void* strip = nullptr;
    bool current = true;
    int transitionItem = -1;
    std::vector<uint32_t> heard;
};

} // namespace buildertest
