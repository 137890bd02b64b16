/*
 * Drives a modal spelling check as a loop over one search position in text_. Create builds the
 * window, SetText supplies the text, and Run finds the first word and enters the modal loop. From
 * then on each command reaches HandleCommand, which applies it and calls afterWord; that moves the
 * position past the word, searches on and either shows the next word or puts the window in its
 * finished state. The guess list's callbacks are plain functions, so they reach the dialog through
 * gRunning, which has to be set while the list is in use.
 */
#include "text/spelling/SpellCheckDialog.h"

#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "interface/hotspots/HotSpotServices.h"
#include "platform/core/Log.h"
#include "platform/core/String.h"
#include "platform/hitoolbox/CustomWindows.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/EditTextField.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/WindowServer.h"
#include "interface/keys/EditKeyFilters.h"

#include <algorithm>

namespace Pictorion {

namespace {

using namespace plat;

constexpr uint32_t kSignature = osType("brim");
constexpr DataBrowserPropertyID kGuessProperty = osType("brim");
constexpr const char* kStrings = "SpellStrings";
// Undo and Redo follow the document again (the application's message).
constexpr uint32_t kResetUndoTitles = 5579;

// The dialog that runs (one at a time), for the list's callbacks.
SpellCheckDialog* gRunning = nullptr;

std::string toUTF8(const std::u16string& units) {
    return String(units).utf8();
}

// The list asks here for the text of each row. Item IDs count from 1, so item 3 is guesses_[2];
// requests to store a value are turned down, which keeps the rows read-only.
OSStatus guessData(HIControlRef, DataBrowserItemID item, DataBrowserPropertyID property,
                   DataBrowserItemDataRef data, bool setValue) {
    if (setValue || !gRunning || property != kGuessProperty) return kDataBrowserPropertyNotSupported;
    const auto& guesses = gRunning->Guesses();
    if (item == 0 || item > guesses.size()) return kDataBrowserItemNotFound;
    return setDataBrowserItemDataText(data, guesses[item - 1]);
}

// Selecting a row only copies the guess to the replacement field, while a double click also
// carries out the change. Item 0 is no row, and without this check item - 1 would wrap round to a
// huge index.
void guessNotice(HIControlRef, DataBrowserItemID item, DataBrowserItemNotification notice) {
    if (!gRunning || item == 0) return;
    if (notice == kDataBrowserItemSelected) gRunning->ChooseGuess(item - 1, false);
    if (notice == kDataBrowserItemDoubleClicked) gRunning->ChooseGuess(item - 1, true);
}

int16_t runAlert(const char* key, int16_t kind) {
    tString text;
    GetLocalizedString(text, kStrings, key);
    return VDriverRunAlert(text, kind, 0, nullptr, 1, 1);
}

} // namespace

SpellCheckDialog::~SpellCheckDialog() {
    Destroy();
}

// Gives null once the window is gone or was never made, so callers test the result before using a
// control.
HIControlRef SpellCheckDialog::Control(int32_t number) const {
    return window_ && windowServer().isWindow(window_) ? findControlByID(window_, {kSignature, number})
                                                       : nullptr;
}

// Starts by destroying an earlier window, so it can be called again. When no window can be made it
// returns 0 with service_ still empty: SetText then answers 1 and Run returns at once.
OSStatus SpellCheckDialog::Create(ChangeFn onChange, ShowFn onShow, NextTextFn onNextText) {
    Destroy();
    onChange_ = std::move(onChange);
    onShow_ = std::move(onShow);
    onNextText_ = std::move(onNextText);
    position_ = length_ = 0;
    finished_ = false;
    registerStandardControlClasses();
    registerDataBrowserClass();
    registerEditTextFieldClass();
    std::unique_ptr<InterfaceFile> file;
    if (OSStatus err = InterfaceFile::openNamed("Pictorion", file)) return err;
    const WindowDescription* description = file->window("SpellChecker");
    if (!description || createWindowFromDescription(*description, &window_) != 0) {
        window_ = nullptr;
        plat::logf(plat::LogLevel::Error, "spelling check: no window");
        return 0;
    }
    if (HIControlRef word = Control(kWordText)) {
        ControlFontStyle style = word->fontStyle();
        // Only the bold bit is added to the style read from the control, so its other settings
        // stay; the flag makes the face count.
        style.flags |= ControlFontStyle::kFace;
        style.face |= 1;
        setControlFontStyle(word, style);
    }
    // Return changes the word, Escape closes.
    if (HIControlRef change = Control(kChangeButton)) setWindowDefaultButton(window_, change);
    if (HIControlRef close = Control(kCloseButton)) setWindowCancelButton(window_, close);
    if (EditTextControl* field = editTextOf(Control(kReplacementField)))
        InstallEditKeyFilter(field, kReplacementLimit, PlainTextKeyFilter, false, nullptr, nullptr, 0,
                             false, 0, 0);
    if (HIControlRef list = Control(kGuessList)) {
        DataBrowserCallbacks callbacks;
        initDataBrowserCallbacks(&callbacks);
        callbacks.itemData = guessData;
        callbacks.itemNotification = guessNotice;
        setDataBrowserCallbacks(list, callbacks);
        setDataBrowserSelectionFlags(list, kDataBrowserSelectOnlyOne);
        // A column is added only when the interface description brought none. Its property has to
        // be kGuessProperty, the one guessData answers for.
        if (getDataBrowserTableViewColumnCount(list) == 0)
            addDataBrowserListViewColumn(list, {kGuessProperty, DataBrowserColumnType::Text, "",
                                                int16_t(list->bounds().width() - 16), false});
        setDataBrowserListViewHeaderBtnHeight(list, 0);
    }
    // The handler holds this, so Destroy has to remove it before the dialog goes away. Commands
    // that HandleCommand does not know come back as kEventNotHandled and stay open to other
    // handlers.
    handler_ = window_->target().install(
        {{kClassCommand, kCommandKindProcess}, {kClassMouse, kMouseKindDown}},
        [this](EventHandlerCall&, CarbonEvent& e) -> OSStatus {
            if (e.is(kClassMouse, kMouseKindDown)) {
                // Triple clicks are swallowed.
                uint32_t clicks = 1;
                e.get(kParamClickCount, &clicks);
                return clicks > 2 ? kNoErr : kEventNotHandled;
            }
            HICommand command;
            e.get(kParamDirectObject, &command);
            return HandleCommand(command.commandID);
        });
    service_ = std::make_unique<SpellingService>();
    gRunning = this;
    return 0;
}

// The text is stored even when 1 is returned. Create has to come first, as it makes the service.
int16_t SpellCheckDialog::SetText(const std::u16string& text) {
    text_ = text;
    if (!service_ || !service_->IsAvailable()) return 1;
    if (HIControlRef learn = Control(kLearnButton))
        setCustomControlEnabled(learn, service_->IsLearnAvailable());
    return 0;
}

// Leaves position_ and length_ on the next misspelled word, going through as many further texts as
// it takes. It gives false only when there is no service or the owner has no more text, so
// onNextText_ has to return false at some point for the loop to end.
bool SpellCheckDialog::findNext(bool continuing, std::u16string* word) {
    if (!service_) return false;
    if (!continuing) position_ = length_ = 0;
    while (true) {
        const int32_t asked = position_;
        const SpellRange found = service_->CheckString(String(text_), asked);
        // A hit counts only if it lies at or after the asked offset and ends within the text.
        // Asked from 40, a hit at 3 means the checker wrapped round; taking it would bring back
        // words already dealt with.
        if (found.length > 0 && found.location >= asked &&
            size_t(found.location) + size_t(found.length) <= text_.size()) {
            position_ = found.location;
            length_ = found.length;
            if (word) *word = text_.substr(size_t(position_), size_t(length_));
            return true;
        }
        // None left here (a search that wrapped round counts as none): the
        // next text, from its start.
        std::u16string next;
        if (!onNextText_ || !onNextText_(&next)) return false;
        text_ = std::move(next);
        position_ = length_ = 0;
    }
}

// Clears the previous word's display first, then fills it for the new one; null leaves it empty.
// The argument must not point to shownWord_, which is emptied before the word is read.
void SpellCheckDialog::showWord(const std::u16string* word) {
    HIControlRef field = Control(kReplacementField), wordText = Control(kWordText),
                 list = Control(kGuessList);
    setEditTextFieldText(field, "");
    if (wordText) setControlTitle(wordText, "");
    if (list) removeDataBrowserItems(list, 0, {});
    guesses_.clear();
    shownWord_.clear();
    if (!word || !service_) {
        if (wordText) drawCustomControl(wordText);
        return;
    }
    shownWord_ = *word;
    const std::string utf8 = toUTF8(*word);
    if (wordText) {
        setControlTitle(wordText, utf8);
        drawCustomControl(wordText);
    }
    if (ValueRef guesses = service_->Guesses(String(*word))) {
        if (const auto* array = guesses->asArray())
            for (const ValueRef& g : *array)
                if (std::optional<std::string> text = g ? g->asUTF8() : std::nullopt)
                    guesses_.push_back(*text);
    }
    // The only guess, else the word itself.
    setEditTextFieldText(field, guesses_.size() == 1 ? guesses_[0] : utf8);
    if (list) {
        std::vector<DataBrowserItemID> ids;
        // IDs start at 1 because 0 stands for no item: three guesses get 1, 2 and 3. guesses_ is
        // filled before the rows are added, since guessData reads their text from it.
        for (size_t i = 0; i < guesses_.size(); ++i)
            ids.push_back(DataBrowserItemID(i + 1));
        addDataBrowserItems(list, 0, ids, kGuessProperty);
        setDataBrowserScrollPosition(list, 0, 0);
        drawCustomControl(list);
    }
    // With the focus in the field, the new text is selected so that typing replaces it. For the
    // first word the focus is not set yet, and Run does the selecting.
    if (field && window_ && keyboardFocusOf(window_) == field) selectAllEditTextField(field);
    plat::logf(plat::LogLevel::Info, "spelling check: \"%s\" at %d, %zu guesses, field \"%s\"",
               utf8.c_str(), int(position_), guesses_.size(), Replacement().c_str());
    if (onShow_) onShow_(position_, length_);
}

// Leaves Close as the only working button and makes it the default, so Return now closes instead
// of changing a word. The focus moves there as well, because the field is locked.
void SpellCheckDialog::finish() {
    showWord(nullptr);
    for (int32_t n : {kChangeButton, kLearnButton, kSkipButton})
        if (HIControlRef c = Control(n)) setCustomControlEnabled(c, false);
    if (HIControlRef field = Control(kReplacementField)) setEditTextFieldLocked(field, true);
    if (HIControlRef close = Control(kCloseButton)) {
        setWindowDefaultButton(window_, close);
        setKeyboardFocus(window_, close, kControlFocusNextPart);
    }
    if (window_) drawCustomControls(window_);
    plat::logf(plat::LogLevel::Info, "spelling check: finished");
}

void SpellCheckDialog::afterWord(int32_t replacedBy) {
    // The search goes on after what now stands at the word's place: the
    // replacement, or the word itself when it stays (skipped, learned or
    // refused), so that it is not found again.
    if (replacedBy <= 0) replacedBy = int32_t(shownWord_.size());
    // A 5-unit word at 10 replaced by 7 units gives 10 + 5 - (5 - 7) = 17, the offset just after
    // the replacement in the changed text. Skipped, it gives 10 + 5 - 0 = 15.
    position_ += length_ - (int32_t(shownWord_.size()) - replacedBy);
    length_ = replacedBy;
    std::u16string word;
    if (findNext(true, &word)) {
        showWord(&word);
    } else {
        finish();
        finished_ = true;
    }
}

OSStatus SpellCheckDialog::HandleCommand(uint32_t command) {
    if (command == kChange) {
        const std::u16string replacement = String::fromUTF8(Replacement()).units();
        int32_t r = 0;
        // An empty replacement leaves r at 0, which afterWord treats as a skip, so a word cannot
        // be deleted this way. The range test keeps replace from throwing on a position outside
        // the text.
        if (!replacement.empty() && size_t(position_) + size_t(length_) <= text_.size()) {
            std::u16string changed = text_;
            changed.replace(size_t(position_), size_t(length_), replacement);
            // The owner gets the old word's range along with the whole new text. text_ takes the
            // change only after the owner accepts with 0, so the two copies stay alike; without a
            // callback the change counts as refused.
            if (onChange_ && onChange_(changed, replacement, position_, length_) == 0) {
                text_ = std::move(changed);
                r = int32_t(replacement.size());
                plat::logf(plat::LogLevel::Info, "spelling check: changed to \"%s\"",
                           Replacement().c_str());
            } else {
                plat::logf(plat::LogLevel::Info, "spelling check: change refused");
            }
        }
        afterWord(r);
        return kNoErr;
    }
    if (command == kLearn) {
        if (service_) service_->Learn(String::fromUTF8(Replacement()));
        afterWord(0);
        return kNoErr;
    }
    if (command == kSkip) {
        afterWord(0);
        return kNoErr;
    }
    if (command == kClose) {
        if (finished_) {
            endModal();
            return kNoErr;
        }
        // The window is hidden while the question is up. Answer 1 ends the run; any other answer
        // brings the window back with the same word and position.
        if (window_) hideCustomWindow(window_);
        const int16_t answer = alert_ ? alert_("AskToContinue", kAskKind) : runAlert("AskToContinue", kAskKind);
        plat::logf(plat::LogLevel::Info, "spelling check: asked to go on, answer %d", int(answer));
        if (answer == 1) {
            endModal();
        } else if (window_) {
            showCustomWindow(window_);
            windowServer().bringToFront(window_);
        }
        return kNoErr;
    }
    return kEventNotHandled;
}

// A double click runs the whole change, so the next word's guesses refill the list from within the
// list's own notification. The index and guesses_ must not be relied on after that call.
void SpellCheckDialog::ChooseGuess(size_t index, bool doubleClick) {
    if (index >= guesses_.size()) return;
    SetReplacement(guesses_[index]);
    if (doubleClick) HandleCommand(kChange);
}

std::string SpellCheckDialog::Word() const {
    return toUTF8(shownWord_);
}

std::string SpellCheckDialog::Replacement() const {
    return editTextFieldText(Control(kReplacementField));
}

void SpellCheckDialog::SetReplacement(const std::string& utf8) {
    setEditTextFieldText(Control(kReplacementField), utf8);
}

// Searches from the start of the text. With nothing found finished_ is set, so a Close command
// would end without asking.
bool SpellCheckDialog::Start() {
    std::u16string word;
    if (!findNext(false, &word)) {
        finished_ = true;
        return false;
    }
    showWord(&word);
    return true;
}

// Asks for the loop to quit only if one is running, so commands also work when Start was called
// without Run.
void SpellCheckDialog::endModal() {
    running_ = false;
    if (window_ && isModalLoopRunning(window_)) quitAppModalLoopForWindow(window_);
}

void SpellCheckDialog::Run() {
    // Leaving before kModalBegins is sent keeps the two messages paired; past this point both
    // branches reach kModalEnds.
    if (!window_ || text_.empty()) return;
    // Set again here because the end of each run clears it, and a second Run may follow without a
    // new Create.
    gRunning = this;
    // Without a tell_ callback the message goes to the application itself.
    if (tell_) tell_(kModalBegins);
    else HotSpotNotifyApplication(kModalBegins);
    if (Start()) {
        showCustomWindow(window_);
        windowServer().setLevel(window_, kModalLevel);
        windowServer().bringToFront(window_);
        if (HIControlRef field = Control(kReplacementField)) {
            setKeyboardFocus(window_, field, 1);
            selectAllEditTextField(field);
        }
        plat::logf(plat::LogLevel::Info, "spelling check: open");
        running_ = true;
        runAppModalLoopForWindow(window_);
        running_ = false;
        if (windowServer().isWindow(window_)) hideCustomWindow(window_);
    } else {
        plat::logf(plat::LogLevel::Info, "spelling check: nothing misspelled");
        if (alert_) alert_("EndChecking", kEndKind);
        else runAlert("EndChecking", kEndKind);
    }
    if (tell_) tell_(kModalEnds);
    else HotSpotNotifyApplication(kModalEnds);
    plat::logf(plat::LogLevel::Info, "spelling check: closed");
    gRunning = nullptr;
}

OSStatus SpellCheckDialog::Destroy() {
    // Cleared first, so list callbacks that arrive while the controls are disposed of find no
    // dialog. Another dialog's entry is left alone.
    if (gRunning == this) gRunning = nullptr;
    if (handler_) EventTarget::remove(handler_);
    handler_ = nullptr;
    // The window server is asked first, so a window already disposed of elsewhere is not disposed
    // of twice.
    if (window_ && windowServer().isWindow(window_)) {
        disposeCustomControls(window_);
        windowServer().disposeWindow(window_);
    }
    window_ = nullptr;
    service_.reset();
    guesses_.clear();
    return 0;
}

} // namespace Pictorion
