/*
 * Keeps one maker for the whole program in a function-local static, built on first use, and gives
 * null when asked for a dialog while none is installed.
 */
#include "panels/PronounceDlgMaker.h"

#include <utility>

namespace Pictorion {

namespace {

RPronounceDlgMaker& maker() {
    static RPronounceDlgMaker installed;
    return installed;
}

} // namespace

RPronounceDlgMaker SetPronounceDlgMaker(RPronounceDlgMaker next) {
    return std::exchange(maker(), std::move(next));
}

bool HasPronounceDlgMaker() {
    return bool(maker());
}

std::unique_ptr<IPronounceDlg> MakePronounceDlg(CListener* owner, uint32_t closingMessage) {
    return maker() ? maker()(owner, closingMessage) : nullptr;
}

} // namespace Pictorion
