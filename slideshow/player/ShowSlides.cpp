/*
 * Turns the document's slide entries into the show's list, giving numbers to those without one and
 * sorting by number.
 */
#include "slideshow/document/RDocument.h"
#include "slideshow/player/RTransition.h"

#include <algorithm>

namespace Pictorion {

ShowSlides ShowSlidesOf(const RDocument& document) {
    ShowSlides slides;
    int16_t highest = 0;
    for (const RDocument::SlideEntry& entry : document.Slides())
        highest = std::max(highest, entry.number);
    // With numbers 2, 0, 5 and a next number of 4, the unnumbered slide gets 6.
    int16_t next = std::max<int16_t>(document.NextSlideNumber(), int16_t(highest + 1));
    for (const RDocument::SlideEntry& entry : document.Slides())
        slides.push_back({entry.number > 0 ? entry.number : next++, entry.file, entry.settings});
    // Equal numbers keep their document order.
    std::stable_sort(slides.begin(), slides.end(),
                     [](const ShowSlide& a, const ShowSlide& b) { return a.number < b.number; });
    return slides;
}

} // namespace Pictorion
