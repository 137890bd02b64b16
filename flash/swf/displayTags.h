#pragma once
// The tags that make a timeline: placing, moving and removing characters,
// the background colour, frame labels, frame actions and sprites.

#include "flash/swf/tag.h"
#include "framework/text/tString.h"

#include <memory>
#include <vector>

namespace swf {

class movieDef;

// Action records in memory: the file's code byte (kept whole), an unused
// byte, the u16 record length (header included), the payload. GotoFrame
// (0x81) holds a u16 frame (length 6), WaitForFrame (0x8A) a u16 frame and a
// skip count (length 8); other codes with the top bit their payload as read;
// codes without it nothing (length 4). The block ends with code 0.
namespace actions {
enum : uint8_t {
    end = 0x00,
    nextFrame = 0x04,
    prevFrame = 0x05,
    play = 0x06,
    stop = 0x07,
    toggleQuality = 0x08,
    stopSounds = 0x09,
    gotoFrame = 0x81,
    getURL = 0x83,
    waitForFrame = 0x8A,
    setTarget = 0x8B,
    gotoLabel = 0x8C,
};
// Reads records until code 0 (stored) into block; errors of the stream.
int read(stream& s, std::vector<uint8_t>* block);
// Writes the records of a block up to its code 0 record.
int write(stream& s, const std::vector<uint8_t>& block);
// The n-th zero-terminated string of a record's payload, or null when it
// does not end inside the record.
const char* payloadString(const uint8_t* record, int n);
} // namespace actions

class tagPlaceObject : public tagAction {
  public:
    enum : uint16_t {
        hasClipDepth = 0x01,
        hasColour = 0x02,
        hasCharacter = 0x04,
        hasMatrix = 0x08,
        move = 0x10,
        hasName = 0x20,
        hasRatio = 0x40,
    };
    explicit tagPlaceObject(uint16_t code) : tagAction(code) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    int execute(movie* m) override;

    int version() const { return code() == codePlaceObject ? 1 : 2; }
    uint16_t flags = 0, depth = 0, characterId = 0, clipDepth = 0, ratio = 0;
    cxform colour;
    matrix transform;
    tString name;
};

class tagRemoveObject : public tagAction {
  public:
    explicit tagRemoveObject(uint16_t code) : tagAction(code) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    int execute(movie* m) override;
    uint16_t characterId = 0, depth = 0;
};

class tagSetBackgroundColor : public tagAction {
  public:
    tagSetBackgroundColor() : tagAction(codeSetBackgroundColor) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    int execute(movie* m) override;
    uint8_t red = 0, green = 0, blue = 0;
};

class tagFrameLabel : public tag {
  public:
    tagFrameLabel() : tag(codeFrameLabel) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    tString label;
    uint16_t frame = 0;
};

class tagDoAction : public tagAction {
  public:
    tagDoAction() : tagAction(codeDoAction) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    int execute(movie* m) override;
    std::vector<uint8_t> block;
};

class tagDefineSprite : public tagObject {
  public:
    tagDefineSprite() : tagObject(codeDefineSprite) {}
    ~tagDefineSprite() override;
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    int place(movie* m, int32_t item) override;
    movieDef* sprite() const { return sprite_.get(); }

  private:
    std::unique_ptr<movieDef> sprite_;
};

// The label of a definition with exactly this text; null when none.
tagFrameLabel* findLabel(const movieDef& definition, const char* text);

} // namespace swf
