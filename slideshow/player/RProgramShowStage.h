#pragma once
// The sequencer's stage in the running program: the stage driver's picture
// layer (where each slide's picture goes), its composed port (where the
// transitions draw, blitted to the window step by step) and an outgoing
// picture of the stage's size; the effect files of the effects folder
// named by string list 7500, and the transition sounds of their archive.

#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"
#include "slideshow/player/RTransition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class tQTEffect;

namespace Pictorion {

class RHotSpotList;
class RQVKFile;
class StringList;

class RProgramShowStage final : public RShowStage {
  public:
    // The effects folder and the transition sound archive.
    RProgramShowStage(const dcRect& canvas, const fileSpec& effectsFolder,
                      const fileSpec& soundArchive);
    ~RProgramShowStage() override;

    uint32_t Now() override;
    void FillBackground(uint8_t red, uint8_t green, uint8_t blue) override;
    bool DrawPicture(const ShowSlide& slide) override;
    void KeepOutgoing() override;
    void PlayTransition(int16_t effect, int16_t sound) override;
    void ShowStage() override;
    void SetCursor(int16_t id) override;
    int Random() override;

    // The effect file's name of a number, empty when the list has none.
    std::string EffectName(int16_t effect);
    // Steps drawn by the last transition (0: none ran).
    int32_t StepsShown() const { return stepsShown_; }
    bool HasSoundArchive() const;

  private:
    dcRect canvas_;
    dcRect stage_{};
    fileSpec effects_;
    std::unique_ptr<RQVKFile> sounds_;
    std::unique_ptr<StringList> names_;
    // Shows the show's cursors ('tCUR' 10000 + id): it is listed behind
    // the show, which takes every event first, so nothing changes them.
    std::unique_ptr<RHotSpotList> cursors_;
    uint16_t previous_ = 0;
    int32_t stepsShown_ = 0;
};

} // namespace Pictorion
