#pragma once
// The page-setup dialog the program draws: which way the page lies (tall or
// wide), the size it prints at, in per cent, and the paper (one of the
// standard papers). OK checks the size: one out of 1 to 400 is refused with
// a message and the dialog stays open. Cancel leaves everything as it was.

#include "framework/dialogs/wkxModalDialog.h"
#include "platform/core/Status.h"
#include "platform/print/PrintTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class wkxDigitsEditor;
class wkxRadioButton;
class wkxStaticText;

constexpr int16_t kwkxPageSetupDialogId = 2101; // its 'DLOG', 'DITL' and 'STR#'

enum : uint16_t {
    kwkxPageSetupPortrait = 2,
    kwkxPageSetupLandscape = 3,
    kwkxPageSetupScale = 5,
    kwkxPageSetupMessage = 7,
    // One radio button per standard paper, in their order from here.
    kwkxPageSetupA4 = 9,
    kwkxPageSetupLetter = 10,
    kwkxPageSetupLegal = 11,
    kwkxPageSetupOK = 1000,
    kwkxPageSetupCancel = 1001,
};

// The texts of its 'STR#', from 1.
enum : int16_t {
    kwkxPageSetupScaleMessage = 1,
};

inline constexpr int32_t kwkxPageSetupLeastScale = 1;
inline constexpr int32_t kwkxPageSetupMostScale = 400;

struct wkxPageSetup {
    plat::Orientation orientation = plat::Orientation::Landscape;
    int32_t scale = 100; // per cent
    plat::Paper paper = plat::defaultPaper();
};

class wkxPageSetupWindow final : public wkxModalDialog {
  public:
    enum class Step { Going, Accepted, Cancelled };

    // Built from the resources, showing the setup. Throws wkxXcept(2) when a
    // resource is missing.
    explicit wkxPageSetupWindow(const wkxPageSetup& setup);

    Step handle(const wkxControlNotice& notice);
    const wkxPageSetup& chosen() const { return chosen_; }
    std::string message() const;
    wkxRadioButton* orientationButton(plat::Orientation o) const {
        return o == plat::Orientation::Portrait ? portrait_ : landscape_;
    }
    wkxDigitsEditor* scale() const { return scale_; }
    // The button of the standard paper of that name, or null.
    wkxRadioButton* paperButton(std::string_view name) const;

  private:
    void choose(plat::Orientation o);
    // Takes the standard paper of that place.
    void choosePaper(size_t index);
    // Turns on the button of that place only; none for -1.
    void showPaper(int index);
    Step accept();

    wkxPageSetup chosen_;
    std::string scaleMessage_;
    wkxRadioButton* portrait_ = nullptr;
    wkxRadioButton* landscape_ = nullptr;
    wkxDigitsEditor* scale_ = nullptr;
    wkxStaticText* message_ = nullptr;
    std::vector<plat::Paper> papers_;
    std::vector<wkxRadioButton*> paperButtons_; // one per paper of papers_
};

// Tests look at the dialog once it is shown and after each notice; `idle`
// false cancels it.
struct wkxPageSetupObserver {
    std::function<void(wkxPageSetupWindow&)> shown;
    std::function<void(wkxPageSetupWindow&, const wkxControlNotice&)> handled;
    std::function<bool()> idle;
};
void wkxSetPageSetupObserver(wkxPageSetupObserver observer);

// Runs the dialog modally over the setup: kStatusOK, with `accepted` and the
// choices in the setup when OK was pressed; kPrintDialogUnavailable when its
// resources are missing.
plat::Status wkxRunPageSetupDialog(wkxPageSetup& setup, bool* accepted);
