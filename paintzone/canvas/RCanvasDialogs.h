#pragma once
// The dialogs the canvas opens for its commands: the flatten question, the
// alphabet text and the slide show's background colour. The application
// shell draws them; it installs a maker, and tests install fakes. Each
// dialog posts its reply message to the canvas when it is answered.

#include "framework/events/CListener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RSlideShowDocument;

enum class RCanvasDialogKind { Flatten, Alphabet, BackgroundColour };

class RCanvasDialog {
  public:
    virtual ~RCanvasDialog() = default;
    // The button that answered it.
    virtual int16_t Answer() const = 0;
    // The flatten dialog's page-object kinds.
    virtual std::vector<uint32_t> ObjectKinds() const { return {}; }
    // The alphabet dialog's typed text.
    virtual std::string Text() const { return {}; }
};

// What a maker is given: the kind, the canvas that hears the reply, the
// reply's identifier, the menu item (flatten), the alphabet text shown
// (alphabet) and the slide show (background colour).
struct RCanvasDialogRequest {
    RCanvasDialogKind kind;
    CListener* owner;
    uint32_t reply;
    int16_t menuItem = 0;
    std::string alphabetText;
    RSlideShowDocument* document = nullptr;
};
// The dialog open on the screen; none when it cannot be opened.
using RCanvasDialogMaker =
    std::function<std::unique_ptr<RCanvasDialog>(const RCanvasDialogRequest&)>;
// Installs the maker (none: no dialog opens); answers the previous one.
RCanvasDialogMaker SetCanvasDialogMaker(RCanvasDialogMaker maker);
std::unique_ptr<RCanvasDialog> MakeCanvasDialog(const RCanvasDialogRequest& request);

// The answers the canvas acts on.
constexpr int16_t kCanvasDialogCancel = 1395;
constexpr int16_t kCanvasDialogOK = 1396;

} // namespace Pictorion
