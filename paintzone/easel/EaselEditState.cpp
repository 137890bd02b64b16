/*
 * Reads the two object limits, decides whether one more object fits on a page, and condenses a
 * page's active objects into an REditState. Both page functions use the same active-object walk
 * and the same idea of an animation, so the limits and the menu entries agree on what counts as
 * one. ComputeEditState first counts, then derives the menu flags and the play state from the
 * counts and the context. Nothing is kept between calls.
 */
#include "paintzone/easel/EaselEditState.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "framework/config/profile.h"
#include "framework/files/filePath.h"
#include "platform/core/bundle/Bundle.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

namespace Pictorion {

namespace {

constexpr const char* kConfigurationName = "DBSX.ini";
constexpr const char* kLimitsSection = "PageObjectLimits";

// The whole int16_t range is accepted, so zero and negative entries come through unchanged;
// PageObjectFits treats them like a missing key.
int16_t readLimit(const fileSpec& ini, const char* key) {
    int16_t value = -1;
    if (profileGetShort(&ini, kLimitsSection, key, &value, -32768, 32767) != 0) return -1;
    return value;
}

bool isAnimation(uint32_t type) {
    return type == kFlashObjectType || type == k3DAnimationObjectType;
}

bool soundsCount(int16_t pageSoundSetting) {
    return pageSoundSetting == 1 || pageSoundSetting == 3;
}

} // namespace

RPageObjectLimits ReadPageObjectLimits(const fileSpec& ini) {
    return {readLimit(ini, "SWFMax"), readLimit(ini, "SWFplusMOVMax")};
}

RPageObjectLimits ReadPageObjectLimits() {
    const std::string path = (plat::Bundle::main()->resourcesPath() / kConfigurationName).string();
    return ReadPageObjectLimits(fileSpec(path.c_str(), 0));
}

bool PageObjectFits(const RPage* page, uint32_t type, const RPageObjectLimits& limits) {
    // With limits of 3 and 5, a Flash object and a movie are both held to 5 and the 3 is not
    // consulted. With 3 and 0, a Flash object is held to 3 and a movie fits.
    const bool combined = limits.swfPlusMovMax > 0 && (isAnimation(type) || type == kMoviePageObjectType);
    const bool animations = !combined && limits.swfMax > 0 && isAnimation(type);
    if (!combined && !animations) return true;
    const RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data) return true;
    int32_t count = 0;
    RIterator it;
    RPageObject* object = nullptr;
    while (data->GetNextActiveObject(it, &object, kAnyObjectType)) {
        const uint32_t t = object->GetType();
        if (isAnimation(t) || (combined && t == kMoviePageObjectType)) ++count;
    }
    // The count excludes the object about to be added, hence the strict comparison: with a limit
    // of 5, four present leave room and five do not.
    return count < (combined ? limits.swfPlusMovMax : limits.swfMax);
}

REditState ComputeEditState(RPage& page, const REditContext& context) {
    REditState state;
    RPageData* data = page.GetPageData();
    if (!data) return state;
    const RPathAnimationsRegistry* paths = data->PathAnimationsIfAny();
    RIterator it;
    RPageObject* object = nullptr;
    while (data->GetNextActiveObject(it, &object, kAnyObjectType)) {
        const uint32_t type = object->GetType();
        if (type == kSoundObjectType && !soundsCount(context.pageSoundSetting)) continue;
        if (type == kTextObjectType) {
            ++state.texts;
            // This has to come before the IsPlayable test further down, which reads the flag for
            // this same object in the same pass.
            object->SetPlayable(context.speechAvailable ? 1 : 0);
        } else if (isAnimation(type)) {
            ++state.animations;
        } else if (type == kMoviePageObjectType) {
            ++state.movies;
        }
        // An object with a path animation counts even if it cannot play by itself, and one with
        // both still counts once.
        if (object->IsPlayable() || (paths && paths->Find(object))) ++state.playable;
    }
    if (state.playable == 0) {
        // Reached only with a count of zero, so a selected sound raises it to exactly 1.
        RPageObject* selected = data->GetSelectedObject();
        if (selected && selected->IsPlayable() && selected->GetType() == kSoundObjectType &&
            soundsCount(context.pageSoundSetting))
            ++state.playable;
    }

    const bool textPanel = context.panel == RToolPanelKind::Text;
    state.cutMoveActive = context.panel == RToolPanelKind::CutMove &&
                          state.texts + state.animations + state.movies > 0;
    const bool textMenus = state.texts > 0 && !context.smallKids && textPanel;
    const uint32_t library = context.libraryContentType;
    // With an animation library open, the animation options are enabled without the cut-and-move
    // panel, as long as the page holds an animation.
    const bool animationLibrary = library == k3DAnimationObjectType ||
                                  library == kFlashAnimationObjectType ||
                                  library == kFlashObjectType;
    state.menus = {
        {kMenuTextStyle, textMenus},
        {kMenuTextFont, textMenus},
        {kMenuSpeakText, !context.smallKids && textPanel && context.speechAvailable},
        {kMenuAnimationOptions, state.animations > 0 && (state.cutMoveActive || animationLibrary)},
        {kMenuMovieOptions, state.movies > 0 && state.cutMoveActive},
    };

    // This answer stands unless the single-object case below replaces it: an engine value of 0
    // then gives false, 1 gives true, and -1 leaves this result.
    state.pagePlayable = state.playable > 0;
    // The one playable object may be the text being typed: it plays only
    // once the engine holds text.
    if (state.playable == 1 && context.speechAvailable && textPanel && context.textEngine >= 0)
        state.pagePlayable = context.textEngine > 0;
    return state;
}

} // namespace Pictorion
