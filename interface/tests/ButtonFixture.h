#pragma once
// Buttons of the hot-spot test archive, made from descriptions: the push
// button, the toggle and the one-shot button of 'MBTN' 600 with the kinds
// and groups a test asks for.

#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotList.h"
#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

#include <memory>

namespace hstest {

using Pictorion::ButtonInfo;
using Pictorion::RButton;
using Pictorion::PackPoint;

constexpr uint32_t kSpriteFlags = 0xC08000;

inline ButtonInfo pushInfo(int16_t message = 1001, int16_t kind = 1, int16_t group = 0) {
    ButtonInfo b;
    b.images[0] = 600;
    b.images[1] = 601;
    b.message = message;
    b.kind = kind;
    b.value = 7;
    b.hoverImage = 602;
    b.group = group;
    return b;
}

inline ButtonInfo toggleInfo(int16_t message = 1002, int16_t group = 0) {
    ButtonInfo b;
    b.images[0] = 610;
    b.images[1] = 611;
    b.images[2] = 612;
    b.message = message;
    b.group = group;
    return b;
}

inline ButtonInfo oneShotInfo(int16_t message = 1003, int16_t group = 0) {
    ButtonInfo b;
    b.images[0] = 630;
    b.images[1] = 631;
    b.images[3] = 633;
    b.message = message;
    b.group = group;
    return b;
}

inline std::unique_ptr<RButton> makeButton(const ButtonInfo& info, Pictorion::RHotSpotList& list,
                                           Pictorion::CListener* target) {
    auto button = std::make_unique<RButton>();
    EXPECT_EQ(1, button->LoadFromCDATA(info, target, &list, kSpriteFlags));
    button->Draw();
    return button;
}

// A point inside the button's hit rectangle.
inline int32_t centre(const RButton& b) {
    const dcRect& r = b.Rect();
    return PackPoint(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2));
}

} // namespace hstest
