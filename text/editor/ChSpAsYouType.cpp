/*
 * Keeps a sorted list of misspelled words for one editor, each with the place of its underline,
 * and offers a menu of corrections. CheckWord asks the bridge about a word and adds or removes its
 * mark; DrawMarks later paints what the list holds. Positions are stored relative to the text
 * rectangle, so SetTextRect has to supply the right one before words are added and again before
 * they are drawn. Without the bridge that EnsureBridge makes, no word is checked and no menu
 * appears. The menu chooser is shared by all instances.
 */
#include "text/editor/ChSpAsYouType.h"

#include "text/spelling/SpellingService.h"

#include "framework/graphics/dcATSUText.h"
#include "framework/graphics/dcColor.h"
#include "platform/toolbox/Menus.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

constexpr int16_t kBadArgument = -50;

plat::String stringOf(const char16_t* chars, size_t length) {
    return plat::String(std::u16string(chars, length));
}

int32_t popUp(plat::Menu& menu, int top, int left) {
    return plat::popUpMenuSelect(&menu, top, left, 0);
}

ChSpAsYouType::MenuChooser gChooser = popUp;

} // namespace

// Subtracting the rectangle's corner lets marks move with the text: with left 100, a word starting
// at x 120 is kept as 20, and DrawMarks adds the current left back. A null ys gives a mark without
// line heights, whatever count says.
void WordSpellInfo::SetGeometry(int32_t s, int32_t e, int16_t sx, int16_t ex, const int16_t* ys,
                                uint16_t count, const dcRect& r) {
    start = s;
    end = e;
    startX = int16_t(sx - r.left);
    endX = int16_t(ex - r.left);
    lineYs.clear();
    for (uint16_t i = 0; i < count && ys; ++i)
        lineYs.push_back(int16_t(ys[i] - r.top));
}

namespace {

constexpr size_t kSnapshotLines = 129;
// Sum of the fixed fields: 4 + 4 + 2 + 2 + 2 for range, x positions and line count, 129 * 2 = 258
// for the heights and 4 for the word's length. The literal offsets in RestoreWords depend on the
// same layout.
constexpr size_t kSnapshotHeader = 276; // before the word's units

template <typename T> void putRaw(std::vector<uint8_t>* out, T value) {
    const auto* b = reinterpret_cast<const uint8_t*>(&value);
    out->insert(out->end(), b, b + sizeof value);
}

// Copying the bytes avoids a misaligned read: an entry with a three-unit word takes 282 bytes, so
// the next one does not begin on a multiple of four.
template <typename T> T getRaw(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

int16_t ChSpAsYouType::SnapshotWords(std::vector<uint8_t>* out) const {
    if (!out) return kBadArgument;
    out->clear();
    for (const WordSpellInfo& w : words_) {
        putRaw(out, w.start);
        putRaw(out, w.end);
        putRaw(out, w.startX);
        putRaw(out, w.endX);
        // Lines past the 129th are dropped; all 129 slots are written regardless, which keeps the
        // header's size fixed.
        const size_t lines = std::min(w.lineYs.size(), kSnapshotLines);
        putRaw(out, int16_t(lines));
        for (size_t i = 0; i < kSnapshotLines; ++i)
            putRaw(out, int16_t(i < lines ? w.lineYs[i] : 0));
        putRaw(out, int32_t(w.word.size()));
        for (char16_t c : w.word)
            putRaw(out, c);
    }
    return 0;
}

int16_t ChSpAsYouType::RestoreWords(const std::vector<uint8_t>& snapshot) {
    if (snapshot.empty()) return kBadArgument;
    words_.clear();
    size_t at = 0;
    while (at < snapshot.size()) {
        const uint8_t* p = snapshot.data() + at;
        if (snapshot.size() - at < kSnapshotHeader) return kBadArgument;
        WordSpellInfo w;
        w.start = getRaw<int32_t>(p);
        w.end = getRaw<int32_t>(p + 4);
        w.startX = getRaw<int16_t>(p + 8);
        w.endX = getRaw<int16_t>(p + 10);
        const int16_t lines = getRaw<int16_t>(p + 12);
        const int32_t n = getRaw<int32_t>(p + 272);
        // Dividing the bytes left by two, instead of doubling n, keeps a huge n from overflowing
        // the test. Starts must strictly increase, because AddWord's binary search relies on a
        // sorted list.
        if (lines < 0 || size_t(lines) > kSnapshotLines || n < 0 || w.start < 0 ||
            w.end < w.start || (snapshot.size() - at - kSnapshotHeader) / 2 < size_t(n) ||
            (!words_.empty() && words_.back().start >= w.start))
            return kBadArgument;
        for (int16_t i = 0; i < lines; ++i)
            w.lineYs.push_back(getRaw<int16_t>(p + 14 + 2 * i));
        for (int32_t i = 0; i < n; ++i)
            w.word.push_back(getRaw<char16_t>(p + kSnapshotHeader + 2 * i));
        words_.push_back(std::move(w));
        at += kSnapshotHeader + 2 * size_t(n);
    }
    return 0;
}

ChSpAsYouType::ChSpAsYouType() = default;
// Defined here, where SpellingService is a complete type, as unique_ptr needs that to delete it.
ChSpAsYouType::~ChSpAsYouType() = default;

void ChSpAsYouType::EnsureBridge() {
    if (bridge_) return;
    bridge_ = std::make_unique<SpellingService>();
    // An unavailable service is dropped again, so callers need only test for null, and a later
    // call tries afresh.
    if (!bridge_->IsAvailable()) bridge_.reset();
}

int16_t ChSpAsYouType::ClearWords() {
    words_.clear();
    return 0;
}

// The pointer goes into the vector, so adding, removing or restoring marks can leave it dangling.
WordSpellInfo* ChSpAsYouType::GetWord(size_t n) {
    return n >= 1 && n <= words_.size() ? &words_[n - 1] : nullptr;
}

int16_t ChSpAsYouType::RemoveWordAt(int32_t start) {
    auto it = std::find_if(words_.begin(), words_.end(),
                           [&](const WordSpellInfo& w) { return w.start == start; });
    if (it != words_.end()) words_.erase(it);
    return 0;
}

int16_t ChSpAsYouType::AddWord(const std::u16string& word, int32_t start, int32_t end,
                               int16_t startX, int16_t endX, const int16_t* ys, uint16_t count) {
    RemoveWordAt(start);
    WordSpellInfo w;
    w.word = word;
    w.SetGeometry(start, end, startX, endX, ys, count, textRect_);
    // With starts 3 and 10 in the list, a mark at 7 goes in before 10.
    auto at = std::upper_bound(words_.begin(), words_.end(), start,
                               [](int32_t s, const WordSpellInfo& x) { return s < x.start; });
    words_.insert(at, std::move(w));
    return 0;
}

bool ChSpAsYouType::Misspelled(const char16_t* chars, size_t length) const {
    if (!bridge_ || !enabled || !chars || length <= 1) return false;
    const plat::SpellRange r = bridge_->CheckStringWithOptions(
        stringOf(chars, length), 0, nullptr, false, SpellingService::DocumentTag(), nullptr);
    return r.length > 0;
}

int16_t ChSpAsYouType::CheckWord(const char16_t* chars, size_t length, int32_t start,
                                 int32_t end, int16_t startX, int16_t endX, const int16_t* ys,
                                 uint16_t count, int32_t caret) {
    // Misspelled also answers false when it cannot check, so the same conditions are tested first;
    // otherwise a word met while checking is off would lose its mark as if it were right.
    if (bridge_ && enabled && chars && length > 1) {
        if (Misspelled(chars, length))
            AddWord(std::u16string(chars, length), start, end, startX, endX, ys, count);
        else
            RemoveWordAt(start);
    }
    lastCaret_ = caret;
    return 0;
}

int32_t ChSpAsYouType::DrawMarks(const dcRect& canvas) const {
    dcRect clip{int16_t(textRect_.left + 2), textRect_.top, int16_t(textRect_.right - 2),
                textRect_.bottom};
    if (!rectSect(clip, canvas)) return 0;
    const dcColor red = dcColorFromRGB(255, 0, 0);
    for (const WordSpellInfo& w : words_) {
        std::vector<int16_t> ys;
        for (int16_t y : w.lineYs)
            ys.push_back(int16_t(y + textRect_.top));
        const int32_t status =
            dcDrawRangeUnderline(int16_t(textRect_.left + w.startX),
                                 int16_t(textRect_.left + w.endX), uint16_t(ys.size()), ys.data(),
                                 clip, red);
        if (status != 0) return status;
    }
    return 0;
}

void ChSpAsYouType::SetMenuChooser(MenuChooser chooser) {
    gChooser = chooser ? chooser : popUp;
}

int16_t ChSpAsYouType::ShowSuggestionsMenu(dcPoint global, const char16_t* chars, size_t length,
                                           bool spellingOn, int16_t* choice,
                                           std::u16string* text) {
    if (!choice || !text || !chars) return kBadArgument;
    *choice = 0;
    const plat::Menu* base = plat::getMenu(kSpellingMenuId);
    if (!bridge_ || !base) return 0;
    plat::Menu menu = *base;
    const std::u16string word(chars, length);
    std::vector<std::u16string> guesses;
    // Items 1 and 2 are ignore and learn only while no guesses are in the menu, so this must run
    // before the insertions below.
    auto disableIgnoreAndLearn = [&] {
        for (uint16_t n : {1, 2})
            if (plat::MenuItem* item = menu.item(n)) item->enabled = false;
    };
    if (word.find(u' ') != std::u16string::npos || word.find(u'\r') != std::u16string::npos) {
        disableIgnoreAndLearn();
    } else if (length > 1) {
        const plat::String s = stringOf(chars, length);
        // The bridge is asked directly and not through Misspelled, so guesses are offered even
        // while enabled is false.
        const plat::SpellRange r = bridge_->CheckStringWithOptions(
            s, 0, nullptr, false, SpellingService::DocumentTag(), nullptr);
        if (r.length > 0) {
            if (plat::ValueRef list = bridge_->Guesses(s))
                if (const plat::Array* items = list->asArray())
                    for (const plat::ValueRef& g : *items)
                        if (g && g->asString() && *g->asString())
                            guesses.push_back((*g->asString())->units());
        } else {
            disableIgnoreAndLearn();
        }
    }
    if (!guesses.empty()) {
        menu.insertItem({.text = "-", .enabled = false}, 0);
        // Each insertion goes to the front, so walking backwards leaves the guesses in their
        // order, above the separator.
        for (size_t i = guesses.size(); i-- > 0;) {
            plat::MenuItem item;
            item.text = plat::String(guesses[i]).utf8();
            item.bold = true;
            menu.insertItem(item, 0);
        }
    }
    // g is how far the fixed items have moved down. Three guesses and the separator make 4, so
    // learn, normally item 2, comes back as item 6, and 6 - 4 = 2 leads to choice 3.
    const size_t g = guesses.empty() ? 0 : guesses.size() + 1;
    if (plat::MenuItem* item = menu.item(uint16_t(g + 9)))
        item->mark = spellingOn ? plat::kCheckMark : plat::kNoMark;
    const int32_t result = gChooser(menu, global.y, global.x);
    const int n = result ? int(result & 0xFFFF) : 0;
    if (n >= 1 && size_t(n) <= guesses.size()) {
        *choice = 1;
        *text = guesses[size_t(n) - 1];
        return 0;
    }
    // No selection, the separator and fixed items without a case all leave *choice at 0.
    const int fixed = n - int(g);
    switch (fixed) {
    case 1: *choice = 2; break;
    case 2: *choice = 3; break;
    case 4: *choice = 4; break;
    case 5: *choice = 5; break;
    case 6: *choice = 6; break;
    case 8: *choice = 7; break;
    case 9: *choice = 8; break;
    default: break;
    }
    return 0;
}

// Only the bridge is told; a mark already in words_ stays until the word is checked again or the
// mark is removed.
int16_t ChSpAsYouType::IgnoreWordText(const char16_t* chars, size_t length) {
    if (!chars) return kBadArgument;
    if (bridge_) bridge_->Ignore(stringOf(chars, length));
    return 0;
}

int16_t ChSpAsYouType::LearnWordText(const char16_t* chars, size_t length) {
    if (!chars) return kBadArgument;
    if (bridge_ && bridge_->IsLearnAvailable()) bridge_->Learn(stringOf(chars, length));
    return 0;
}

} // namespace Pictorion
