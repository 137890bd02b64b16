// The maker of the canvas's dialogs.
#include "paintzone/canvas/RCanvasDialogs.h"

#include <utility>

namespace Pictorion {

namespace {

RCanvasDialogMaker& dialogMaker() {
    // Constructed empty on first use, so installing a maker works even during static
    // initialization.
    static RCanvasDialogMaker maker;
    return maker;
}

} // namespace

RCanvasDialogMaker SetCanvasDialogMaker(RCanvasDialogMaker maker) {
    return std::exchange(dialogMaker(), std::move(maker));
}

std::unique_ptr<RCanvasDialog> MakeCanvasDialog(const RCanvasDialogRequest& request) {
    // Calling an empty std::function throws, so with no maker installed the caller gets null.
    return dialogMaker() ? dialogMaker()(request) : nullptr;
}

} // namespace Pictorion
