/*
 * Stores the hover-suspension count as given; the setter replaces it, so raising it means reading
 * it first.
 */
#include "framework/global/globals.h"

namespace {
int16_t hoverSuspension = 0;
}

int16_t GetHoverSuspension() {
    return hoverSuspension;
}

void SetHoverSuspension(int16_t count) {
    hoverSuspension = count;
}
