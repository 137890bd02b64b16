#pragma once
// What the interface, the pages and the shell ask of a slide-show document
// and of the slide-show builder: the show's background colour, its slides
// (whether one holds a picture, its name and file), moving and renumbering
// slides, a page's slide entry;
// the builder module while it is the current module, the strip it owns,
// and its transition menu item. The slide shows implement the document and
// the application installs the builder's answers; tests install fakes.
// Without them there is no document and no builder.

#include "framework/files/filePath.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Pictorion {

class CListener;
class RProjectConfiguration;

// A slide's settings as a page keeps them.
struct SlideSettings {
    // Flag A plays the slide's sounds, flag B speaks its text; a non-zero
    // extra value stops sounds and speech instead.
    uint16_t flagA = 1;
    uint16_t flagB = 1;
    uint16_t extraValue = 0;
    int16_t transitionEffect = 4;
    int16_t transitionSound = 4;
    // The time to the next slide in seconds, and whether the show goes on
    // by itself.
    float interval = 7.0f;
    uint8_t advanceFlag = 0;
};

// A slide as the document reports it.
struct RSlidePage {
    // -1 for the placeholder page, which stands where no slide is.
    int16_t slideNumber = -1;
    // The picture's name and file.
    std::string name;
    fileSpec file;
    bool HasPicture() const { return slideNumber != -1; }
};

class RSlideShowDocument {
  public:
    // GetSlidePage's numbers for the first and the last slide.
    static constexpr int16_t kFirstSlide = 0;
    static constexpr int16_t kLastSlide = -2;

    virtual ~RSlideShowDocument() = default;

    // ---- the background ----
    virtual int16_t GetBackgroundColorIndex() const { return 0; }
    // An index into the slide shows' colour table (0 to 20).
    virtual void SetBackgroundColor(int16_t /*index*/) {}

    // ---- the slides ----
    virtual int16_t GetHighestSlideNumber() { return 0; }
    // Slide `number` (1-based; kFirstSlide, kLastSlide); never none: the
    // placeholder page (slide number -1) when no slide matches.
    virtual RSlidePage GetSlidePage(int16_t /*number*/) { return {}; }
    // Moves slide `from` to position `to` (both 1-based), the slide taking
    // its new number: 0, or 1 when there is no such slide.
    virtual int32_t MoveSlide(int16_t /*from*/, int16_t /*to*/) { return 1; }
    // Adds `delta` to the numbers of slides `first` to `last`.
    virtual void RenumberSlides(int16_t /*first*/, int16_t /*last*/, int16_t /*delta*/) {}

    // ---- a page of the show ----
    // The slide at the old number now has the new number; the document's
    // answer.
    virtual int32_t RenumberSlide(int16_t /*oldNumber*/, int16_t /*newNumber*/) { return 0; }
    // The slide at the number is the picture at the path now.
    virtual int32_t SetSlideFile(int16_t /*number*/, const fileSpec& /*path*/) { return 0; }
    // The slide's entry takes the picture's path and the slide's settings.
    virtual int32_t WriteSlideEntry(int16_t /*number*/, const fileSpec& /*path*/,
                                    const SlideSettings& /*settings*/) {
        return 0;
    }

    // ---- the slide-show undo records ----
    // The settings of the page of slide `number`; none when there is none.
    virtual std::optional<SlideSettings> GetSlideSettings(int32_t /*number*/) {
        return std::nullopt;
    }
    // The document takes the configuration back (its slides and settings).
    virtual void TakeProjectConfiguration(const RProjectConfiguration& /*configuration*/) {}
};

// The builder's answers.
class RSlideShowBuilderServices {
  public:
    virtual ~RSlideShowBuilderServices() = default;
    // The slide show the builder shows; none when none is open.
    virtual RSlideShowDocument* CurrentSlideShow() = 0;
    // The builder module while it is the current module, else none.
    virtual CListener* CurrentBuilder() = 0;
    // The slide strip the current builder owns (none without a builder).
    virtual const void* BuilderStrip() = 0;
    // The builder's Transition menu item.
    virtual void EnableTransitionMenuItem(bool enable) = 0;
    // The builder's save prompt for the current slide show (with the
    // "FileStrings" text of the key), also when no builder is open (the
    // player's shutdown): 0 go on, 1 cancelled or not saved.
    virtual int32_t AskToSaveShow(const char* /*textKey*/) { return 0; }
    // The program ends without a question: the current slide show's changes
    // kept without dialogs. 0 kept or nothing to keep, else the failure.
    virtual int32_t KeepShowForQuit() { return 0; }
};

// The installed answers (none removes them); answers the previous ones.
RSlideShowBuilderServices* SetSlideShowBuilderServices(RSlideShowBuilderServices* services);
RSlideShowBuilderServices* GetSlideShowBuilderServices();

// The current slide show, none without answers.
RSlideShowDocument* CurrentSlideShowDocument();

} // namespace Pictorion
