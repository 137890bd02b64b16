#pragma once
// SpellCheckDialog: the spelling check window. It walks through a text word
// by word: it shows each misspelled word in bold, the checker's guesses in a
// list and a replacement field (the only guess, else the word itself), and
// lets the child change the word (Change, or a double click on a guess),
// skip it, learn it, or close. It knows nothing of editors: its owner gives
// it the text and three callbacks that apply a change, show the word in the
// text, and give the next text once one is finished. Closing before the
// end asks "AskToContinue"; a text without a misspelling shows only
// "EndChecking". The window is "SpellChecker" of the interface description
// "Pictorion", run modally. Offsets are UTF-16 units.

#include "platform/hitoolbox/CustomControls.h"
#include "platform/core/Value.h"
#include "text/spelling/SpellingService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Pictorion {

class SpellCheckDialog {
  public:
    // The commands of the window's controls.
    static constexpr uint32_t kChange = plat::osType("Chng");
    static constexpr uint32_t kLearn = plat::osType("LrnW");
    static constexpr uint32_t kSkip = plat::osType("not!");
    static constexpr uint32_t kClose = plat::osType("clos");
    // The controls, by their numbers with signature 'brim'.
    enum : int32_t {
        kChangeButton = 1,
        kLearnButton = 2,
        kSkipButton = 3,
        kCloseButton = 4,
        kReplacementField = 5,
        kGuessList = 6,
        kWordText = 7,
    };
    static constexpr int32_t kReplacementLimit = 500;
    // The application hears these around the modal run.
    static constexpr uint32_t kModalBegins = 5578;
    static constexpr uint32_t kModalEnds = 5573;
    static constexpr int16_t kAskKind = 4102;
    static constexpr int16_t kEndKind = 4;

    // Non-zero when the change is refused (the text then stays as it was).
    using ChangeFn = std::function<int32_t(const std::u16string& newText,
                                           const std::u16string& replacement, int32_t position,
                                           int32_t length)>;
    using ShowFn = std::function<void(int32_t position, int32_t length)>;
    using NextTextFn = std::function<bool(std::u16string* text)>;
    // The alert of a "SpellStrings" text and kind; its answer (1: the
    // first button). VDriverRunAlert unless a test gives its own.
    using AlertFn = std::function<int16_t(const char* key, int16_t kind)>;
    // What the application hears (the modal state, the undo menu's
    // titles); nothing unless given.
    using TellFn = std::function<void(uint32_t message)>;

    SpellCheckDialog() = default;
    ~SpellCheckDialog();
    SpellCheckDialog(const SpellCheckDialog&) = delete;
    SpellCheckDialog& operator=(const SpellCheckDialog&) = delete;

    // The window and its controls; 0 also when the window could not be
    // made (the dialog then never runs), the interface file's status when
    // it cannot be opened.
    plat::OSStatus Create(ChangeFn onChange, ShowFn onShow, NextTextFn onNextText);
    // 1 when spelling is not available (the owner then does not run it).
    int16_t SetText(const std::u16string& text);
    // Shows the first misspelled word and runs the window until it is
    // closed; only "EndChecking" when there is none.
    void Run();
    plat::OSStatus Destroy();

    void SetAlert(AlertFn alert) { alert_ = std::move(alert); }
    void SetTell(TellFn tell) { tell_ = std::move(tell); }

    // The steps of a run, for Run and tests: the first word found and
    // shown (false: none), and a command of the window.
    bool Start();
    plat::OSStatus HandleCommand(uint32_t command);
    // A guess of the list chosen (from 0), or double-clicked.
    void ChooseGuess(size_t index, bool doubleClick);

    plat::WindowRef Window() const { return window_; }
    plat::HIControlRef Control(int32_t number) const;
    const std::u16string& Text() const { return text_; }
    int32_t Position() const { return position_; }
    int32_t Length() const { return length_; }
    bool Finished() const { return finished_; }
    bool Running() const { return running_; }
    std::string Word() const;
    std::string Replacement() const;
    void SetReplacement(const std::string& utf8);
    const std::vector<std::string>& Guesses() const { return guesses_; }

  private:
    bool findNext(bool continuing, std::u16string* word);
    void showWord(const std::u16string* word);
    void finish();
    void afterWord(int32_t replacedBy);
    void endModal();

    plat::WindowRef window_ = nullptr;
    std::unique_ptr<SpellingService> service_;
    plat::EventHandlerRef handler_ = nullptr;
    std::u16string text_;
    std::u16string shownWord_;
    std::vector<std::string> guesses_;
    int32_t position_ = 0;
    int32_t length_ = 0;
    bool finished_ = false;
    bool running_ = false;
    ChangeFn onChange_;
    ShowFn onShow_;
    NextTextFn onNextText_;
    AlertFn alert_;
    TellFn tell_;
};

} // namespace Pictorion
