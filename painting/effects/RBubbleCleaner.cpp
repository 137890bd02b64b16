#include "painting/effects/RBubbleCleaner.h"

namespace Pictorion {

namespace {

RBubbleCleanerMaker& maker() {
    static RBubbleCleanerMaker installed;
    return installed;
}

} // namespace

RBubbleCleanerMaker SetBubbleCleanerMaker(RBubbleCleanerMaker next) {
    RBubbleCleanerMaker previous = std::move(maker());
    maker() = std::move(next);
    return previous;
}

std::unique_ptr<RBubbleCleaner> MakeBubbleCleaner(CListener& easel) {
    return maker() ? maker()(easel) : nullptr;
}

} // namespace Pictorion
