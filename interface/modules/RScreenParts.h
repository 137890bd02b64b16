#pragma once
// What screens and panels are made of and what they ask of the layers
// around them: their hot-spot lists and their buttons from button records
// (the parts), their content files and the standard alerts (the host). The
// application installs the real ones; tests install doubles. Without them
// a screen gets no hot-spot list and no buttons, its content opens, and no
// alert is shown.

#include "interface/buttons/RButton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

class CListener;
class RHotSpotList;

// Destroys the buttons from the last to the first and empties the array.
inline void DestroyButtons(RButtonArray& buttons) {
    while (!buttons.empty())
        buttons.pop_back();
}

// The index of the first button whose state-0 image is the id, else -1.
inline int16_t FindButtonByBitmap(const RButtonArray& buttons, int16_t bitmapId) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->GetBitmapID(0) == bitmapId) return int16_t(i);
    return -1;
}


// Sprite flags of the buttons screens and panels load.
constexpr uint32_t kScreenButtonSpriteFlags = 0xC08000;

class RScreenParts {
  public:
    virtual ~RScreenParts() = default;
    // A new hot-spot list whose messages go to the owner, registered with
    // the main window.
    virtual std::unique_ptr<RHotSpotList> NewHotSpotList(CListener* owner) = 0;
    // The buttons of the button resource `id`, their count through `count`;
    // none, with the count left alone, when the resource is missing.
    virtual RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                            int16_t id, uint32_t spriteFlags) = 0;
};

class RScreenHost {
  public:
    virtual ~RScreenHost() = default;
    // Opens the content archive of that name; 0 on success.
    virtual int16_t OpenContentFile(const char* name, int16_t flags) = 0;
    virtual void CloseContentFile(const char* name) = 0;
    // Shows one of the program's standard alerts.
    virtual void ShowStandardAlert(int16_t id) = 0;
};

// The installed services (NULL: none); each answers the one it replaced.
RScreenParts* SetScreenParts(RScreenParts* parts);
RScreenParts* GetScreenParts();
RScreenHost* SetScreenHost(RScreenHost* host);
RScreenHost* GetScreenHost();

// Through the installed services, with the answers above when none is.
std::unique_ptr<RHotSpotList> ScreenHotSpotList(CListener* owner);
RButtonArray ScreenButtons(CListener* listener, RHotSpotList* list, int16_t* count, int16_t id);
int16_t ScreenOpenContent(const char* name);
void ScreenCloseContent(const char* name);
void ScreenAlert(int16_t id);

// "The requested resource was not found", with a Quit button.
constexpr int16_t kAlertResourceNotFound = 7550;
// How screens open their content files.
constexpr int16_t kContentOpenFlags = 1;

} // namespace Pictorion
