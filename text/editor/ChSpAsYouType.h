#pragma once
// Spelling as you type for one editor: the marked words with the geometry
// of their red underlines, the checks through the spelling bridge, and the
// drawing of the marks. The editor decides which words to hand over and
// when.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Menu;
}

namespace Pictorion {

class SpellingService;

// The suggestions menu.
constexpr int16_t kSpellingMenuId = 143;

// One marked word; positions relative to the text rectangle.
struct WordSpellInfo {
    std::u16string word;
    int32_t start = 0;
    int32_t end = 0;
    int16_t startX = 0;
    int16_t endX = 0;
    // The underline's height on every line the word covers.
    std::vector<int16_t> lineYs;
    // Range and positions replaced; absolute positions made relative.
    void SetGeometry(int32_t start, int32_t end, int16_t startX, int16_t endX,
                     const int16_t* ys, uint16_t count, const dcRect& textRect);
};

class ChSpAsYouType {
  public:
    ChSpAsYouType();
    ~ChSpAsYouType();

    bool enabled = false;

    // Makes the bridge's object when there is none; it stays empty when the
    // bridge cannot be bound.
    void EnsureBridge();
    bool HasBridge() const { return bridge_ != nullptr; }
    SpellingService* Bridge() const { return bridge_.get(); }
    void SetTextRect(const dcRect& r) { textRect_ = r; }
    const dcRect& TextRect() const { return textRect_; }

    int16_t ClearWords();
    size_t CountWords() const { return words_.size(); }
    // The n-th mark from 1; none out of range.
    WordSpellInfo* GetWord(size_t n);
    int16_t RemoveWordAt(int32_t start);
    // Replaces a mark at the same start; absolute positions.
    int16_t AddWord(const std::u16string& word, int32_t start, int32_t end, int16_t startX,
                    int16_t endX, const int16_t* ys, uint16_t count);
    // Marks the word when the bridge finds it misspelled, else removes a
    // mark at its start; words of one character are left alone. lastCaret
    // becomes caret in every case.
    int16_t CheckWord(const char16_t* chars, size_t length, int32_t start, int32_t end,
                      int16_t startX, int16_t endX, const int16_t* ys, uint16_t count,
                      int32_t caret);
    // Whether the bridge finds the word misspelled; false without a bridge,
    // while switched off and for words of one character.
    bool Misspelled(const char16_t* chars, size_t length) const;
    // Every mark in red under its word, cut to the text rectangle less 2 on
    // each side and to `canvas`.
    int32_t DrawMarks(const dcRect& canvas) const;
    // Menu 143 at the screen point for the word: the bridge's guesses in
    // bold at the top, then ignore, learn, cut, copy, paste, the spelling
    // dialog and the switch (checked when `spellingOn`). *choice: 1 a
    // guess (in *text), 2 ignore, 3 learn, 4 cut, 5 copy, 6 paste, 7 the
    // dialog, 8 the switch, 0 nothing. 0, -50 without the out-arguments.
    int16_t ShowSuggestionsMenu(dcPoint global, const char16_t* chars, size_t length,
                                bool spellingOn, int16_t* choice, std::u16string* text);
    // How the menu is shown: the toolbox's pop-up (tests script their own).
    using MenuChooser = int32_t (*)(plat::Menu& menu, int top, int left);
    static void SetMenuChooser(MenuChooser chooser);
    int16_t IgnoreWordText(const char16_t* chars, size_t length);
    int16_t LearnWordText(const char16_t* chars, size_t length);
    int32_t LastCaret() const { return lastCaret_; }

    // The marks kept apart, in memory only: per mark its start and end
    // (4 bytes each), startX, endX and the number of lines (2 each), 129
    // line heights (2 each, zero after the last), the word's length (4)
    // and its UTF-16 units, in the machine's byte order; positions
    // relative. -50 without out.
    int16_t SnapshotWords(std::vector<uint8_t>* out) const;
    // The marks become the snapshot's, with their geometry as kept; -50 for
    // an empty snapshot, -50 at the first entry that is cut short or does
    // not make sense (the walk stops there, the marks before it stay).
    int16_t RestoreWords(const std::vector<uint8_t>& snapshot);

  private:
    std::vector<WordSpellInfo> words_; // sorted by start, one per start
    int32_t lastCaret_ = 0;
    dcRect textRect_{};
    std::unique_ptr<SpellingService> bridge_;
};

} // namespace Pictorion
