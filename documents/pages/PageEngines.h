#pragma once
// What the pages ask of the subsystems above the documents, as narrow
// interfaces of their own: the text editor of a text object (text
// engine), the player manager of Flash and 3-D animation objects (Flash
// movies) and the slide show a page belongs to (slide shows). Those
// subsystems implement them; tests use fakes.

#include "vdriver/paths/RPageObjectFrameRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

class vObject;
struct FlashMovieRecord;

namespace Pictorion {

// The editor of a text object as the page uses it; its view rectangle is
// its place on the page.
class RPageTextEditor : public RTextObjectEditor {
  public:
    // The whole text.
    virtual std::u16string CopyTextUTF16() = 0;
    // The editor's state (text, styles, selection) as bytes, and back;
    // 0 or a failure code.
    virtual int32_t CopyState(std::vector<uint8_t>* out) = 0;
    virtual int32_t SetState(const uint8_t* bytes, uint32_t length) = 0;
    // The stage object the editor draws on; null when none.
    virtual vObject* GetSprite() const = 0;
};

// The player manager of the Flash and 3-D animation objects.
class RFlashMovieLayer {
  public:
    virtual ~RFlashMovieLayer() = default;
    // Whether the movie has more than one frame.
    virtual bool HasTiming(FlashMovieRecord* movie) = 0;
    // The stage object the movie plays on; null when none.
    virtual vObject* GetSprite(FlashMovieRecord* movie) = 0;
    // The frame shown now, from 1.
    virtual int32_t CurrentFrame(FlashMovieRecord* movie) = 0;
};
// Installs the layer (null removes it); answers the previous one.
RFlashMovieLayer* SetFlashMovieLayer(RFlashMovieLayer* layer);
RFlashMovieLayer* GetFlashMovieLayer();

// A slide's settings as a page keeps them.
struct SlideSettings {
    int16_t transitionEffect = 4;
    int16_t transitionSound = 4;
    // The time to the next slide in seconds, and whether the show goes on
    // by itself.
    float interval = 7.0f;
    uint8_t advanceFlag = 0;
};

// The slide show (project document) a page belongs to.
class RSlideShowDocument {
  public:
    virtual ~RSlideShowDocument() = default;
    // The slide at the old number now has the new number; the document's
    // answer.
    virtual int32_t RenumberSlide(int16_t oldNumber, int16_t newNumber) = 0;
};

} // namespace Pictorion
