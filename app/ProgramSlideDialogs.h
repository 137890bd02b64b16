#pragma once
// The builder's per-slide dialogs as the program opens them: the
// transition dialog (1340), the timing dialog (1341) and the
// sounds-and-reading dialog (1342) for the selected slide, their answers
// written to that slide or to every slide.

#include "interface/slideshows/RSlideShowDocument.h"

#include <cstdint>

namespace Pictorion {

class RPicker;

void InstallSlideDialogs();
void RemoveSlideDialogs();

// What a slide dialog's OK chose: the values of its kind in `chosen`, for
// the slide it was opened for or (all) for every slide.
struct SlideDialogAnswer {
    enum class Kind { Timing, Transition, Options };
    Kind kind = Kind::Timing;
    bool all = false;
    SlideSettings chosen;
};

// The answer written into slide `number` of the builder's show, or into
// every slide and the new slides' settings (a transition for all marks
// them customised). A timing or a transition is one undo step ('pDUR',
// 'pTRA') that gives every slide its values back; the switches make none.
void ApplySlideDialogAnswer(RPicker& builder, int16_t number, const SlideDialogAnswer& answer);

} // namespace Pictorion
