// ATSUIInterface: the style runs, kept sorted, end to end and covering the
// text, and mirrored into the layout after every change.

#include "text/styled/ATSUIInterface.h"

#include "text/styled/FontHelpers.h"
#include "text/styled/StyleConversion.h"

#include "platform/text/StyledLayout.h"

#include <algorithm>

namespace {

// Set takes the address of the value, so the one-byte setting has to be an object.
constexpr uint8_t kOn = 1;

// Compares what the styles hold, not their addresses, so two separate but equal styles can be
// merged. Both runs must have a style.
bool SameStyle(const MultiStyleSpec& a, const MultiStyleSpec& b) {
    return *a.style == *b.style;
}

} // namespace

void ATSUIInterface::SortRuns() {
    // std::list::sort keeps equal starts in their order.
    runs.runs.sort(
        [](const MultiStyleSpec& a, const MultiStyleSpec& b) { return a.start < b.start; });
}

ATSUIInterface::RunList::iterator ATSUIInterface::FindRunAt(uint32_t offset) {
    RunList& list = runs.runs;
    // The end counts as inside, so at a border the earlier run is found: with runs 0 to 5 and 5 to
    // 9, offset 5 gives the first. StyleAt leaves the end out and gives the second. The sum is
    // made in 64 bits so that it cannot wrap.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->start <= offset && uint64_t(offset) <= uint64_t(it->start) + it->length) return it;
    return list.empty() ? list.end() : std::prev(list.end());
}

MultiStyleSpec* ATSUIInterface::FindSpecAt(uint32_t offset) {
    auto it = FindRunAt(offset);
    return it == runs.runs.end() ? nullptr : &*it;
}

ATSUIStyle* ATSUIInterface::StyleAt(uint32_t offset, uint32_t* runStart, uint32_t* runLength) {
    RunList& list = runs.runs;
    if (list.empty()) return nullptr;
    // The fallback for an offset at or past the end of the text, which no run contains.
    auto found = std::prev(list.end());
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->start <= offset && uint64_t(offset) < uint64_t(it->start) + it->length) {
            found = it;
            break;
        }
    if (runStart) *runStart = found->start;
    if (runLength) *runLength = found->length;
    return found->style.get();
}

// Looks for the very same style object; an equal style elsewhere is not a match.
MultiStyleSpec* ATSUIInterface::FindSpecByStyle(const ATSUIStyle* style) {
    for (MultiStyleSpec& r : runs.runs)
        if (r.style.get() == style) return &r;
    return nullptr;
}

std::unique_ptr<MultiStyleStorage> ATSUIInterface::CopyStyles() const {
    return std::make_unique<MultiStyleStorage>(runs);
}

std::unique_ptr<MultiStyleStorage> ATSUIInterface::CopyStylesInRange(uint32_t start,
                                                                     uint32_t length) const {
    auto out = std::make_unique<MultiStyleStorage>();
    const uint64_t from = start, end = uint64_t(start) + length;
    uint32_t at = 0;
    // The four cases are a run that reaches in from the left, one that spans the range, one that
    // reaches out to the right and one that lies within. For the range 3 to 7 over runs 0 to 5 and
    // 5 to 9, the parts are 2 and 2, handed on as 0 to 2 and 2 to 4.
    for (const MultiStyleSpec& r : runs.runs) {
        const uint64_t rs = r.start, re = uint64_t(r.start) + r.length;
        uint64_t part = 0;
        if (rs < from && re > from && re <= end)
            part = re - from;
        else if (rs < from && re > end)
            part = length;
        else if (rs >= from && rs < end && re > end)
            part = end - rs;
        else if (rs >= from && re <= end)
            part = r.length;
        else
            continue;
        out->Append(r.style.get(), at, uint32_t(part));
        at += uint32_t(part);
    }
    return out;
}

OSStatus ATSUIInterface::SetStyles(const MultiStyleStorage* storage) {
    if (!storage) return kATSUParamErr;
    // A storage is taken only when its runs lie end to end from 0 to the
    // text's end; another leaves the runs as they are.
    uint64_t at = 0;
    // The whole storage is checked before anything changes. Runs 0 to 4 and 4 to 10 suit a text of
    // 10 units; 0 to 4 and 5 to 10 leave a gap and are refused. An empty run is allowed only when
    // it is alone.
    for (const MultiStyleSpec& r : storage->runs) {
        if (r.start != at || (r.length == 0 && storage->runs.size() > 1))
            return kATSUInvalidTextRangeErr;
        at += r.length;
    }
    // Measured against the text the layout is bound to now, so new text has to be bound before its
    // styles are set.
    if (at != TextLength() || storage->runs.empty()) return kATSUInvalidTextRangeErr;
    runs.runs = storage->runs;
    return ApplyRuns();
}

OSStatus ATSUIInterface::SetRunStyle(ATSUIStyle* style, uint32_t start, uint32_t length) {
    if (!style) return kATSUParamErr;
    const bool whole = start == kATSUFromTextBeginning && length == kATSUToTextEnd;
    const int32_t status = whole ? layout->setRunStyle(0, plat::kToTextEnd, ToRunStyle(style))
                                 : layout->setRunStyle(start, length, ToRunStyle(style));
    if (status != plat::kStyledNoErr) return status;
    // The run is changed only after the layout has accepted the range. For the whole text it is
    // left alone, since the range constants would otherwise be stored as its start and length.
    if (MultiStyleSpec* spec = FindSpecByStyle(style); spec && !whole) {
        spec->start = start;
        spec->length = length;
    }
    return style->Set(kATSUNoCaretAngleTag, 1, &kOn);
}

OSStatus ATSUIInterface::ApplyRuns() {
    RunList& list = runs.runs;
    for (auto it = list.begin(); it != list.end();) {
        OSStatus status = kATSUNoErr;
        if (it->length == 0) {
            // The size is tested afresh at each run, so even when all are empty the last one
            // survives and the text keeps a style. An erased run leaves earlier pointers to it
            // dangling, so look runs up again after this call.
            if (list.size() > 1) {
                it = list.erase(it);
                continue;
            }
            // The one run of an empty text styles the whole layout.
            it->start = 0;
            status = SetRunStyle(it->style.get(), kATSUFromTextBeginning, kATSUToTextEnd);
        } else {
            status = SetRunStyle(it->style.get(), it->start, it->length);
        }
        // Stops at the first failure; later runs are then not yet in the layout.
        if (status != kATSUNoErr) return status;
        ++it;
    }
    return kATSUNoErr;
}

OSStatus ATSUIInterface::NormalizeRuns() {
    RunList& list = runs.runs;
    for (auto it = list.begin(); it != list.end();) {
        auto next = std::next(it);
        if (next != list.end() && SameStyle(*it, *next)) {
            // The iterator stays on the merged run, so a chain of equal runs folds into one:
            // lengths 3, 2 and 4 give 9. Only lengths are added, and neighbours are taken in list
            // order before the sort below, so the list must already be sorted and end to end.
            it->length += next->length;
            list.erase(next);
            continue;
        }
        it = next;
    }
    SortRuns();
    return ApplyRuns();
}

OSStatus ATSUIInterface::AdjustRuns(uint32_t offset, int32_t delta, bool atRunStart) {
    RunList& list = runs.runs;
    // Signed 64-bit values let the change be negative. For a deletion, end is where the deleted
    // text stopped in the old offsets: 3 units removed at 5 give end 8.
    const int64_t at = offset, change = delta, end = at - change;
    bool lastLeft = false;
    if (change < 0) {
        // Runs inside the deleted text go; the last one left stays, empty.
        for (auto it = list.begin(); it != list.end();) {
            const int64_t s = it->start, e = s + it->length;
            if (at <= s && e <= end) {
                if (list.size() == 1) {
                    it->start = 0;
                    it->length = 0;
                    lastLeft = true;
                    break;
                }
                it = list.erase(it);
                continue;
            }
            ++it;
        }
    }
    if (!lastLeft && !list.empty()) {
        // The run that takes the change.
        auto taker = list.end();
        for (auto it = list.begin(); it != list.end() && taker == list.end(); ++it) {
            const int64_t s = it->start, e = s + it->length;
            // At a border the flag decides who grows. Inserting 2 units at 5 into runs 0 to 5 and
            // 5 to 9 gives 0 to 7 and 7 to 11 without it, and 0 to 5 and 5 to 11 with it. Without
            // the flag, a run starting at 0 also takes a change at offset 0, having no run before
            // it.
            const bool takes =
                atRunStart ? (s <= at && at < e) : ((s < at && at <= e) || (s == 0 && e >= at));
            if (takes) taker = it;
        }
        // Characters added where no run takes them (at the end, at a run
        // start) go to the run that ends there, so that the runs still
        // cover the text.
        if (taker == list.end() && change > 0) {
            for (auto it = list.begin(); it != list.end(); ++it)
                if (int64_t(it->start) + it->length == at) taker = it;
            if (taker == list.end()) taker = std::prev(list.end());
        }
        if (taker != list.end()) {
            const int64_t s = taker->start, e = s + taker->length;
            // A run reaching past the deleted text loses the whole change; one that ends within it
            // is cut at the offset. An insertion always takes the first form.
            taker->length = uint32_t(e > end ? e + change - s : at - s);
        }
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it == taker || int64_t(it->start) < at) continue;
            const int64_t s = it->start;
            if (s < end) {
                // The run began inside the deleted text, so it loses its front and moves to the
                // offset. Deleting 3 to 7 from runs 0 to 5 and 5 to 9 cuts the first to 0 to 3 and
                // leaves the second with 2 units, 3 to 5.
                it->length = uint32_t(std::max<int64_t>(0, int64_t(it->length) - (end - s)));
                it->start = offset;
            } else {
                it->start = uint32_t(s + change);
            }
        }
    }
    return NormalizeRuns();
}

OSStatus ATSUIInterface::SplitRunAt(MultiStyleSpec* run, uint32_t offset) {
    // Only an offset strictly inside splits; at a border, or without a run, nothing is cut, so
    // callers need not test first.
    if (run && run->start < offset && uint64_t(offset) < uint64_t(run->start) + run->length) {
        RunList& list = runs.runs;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const MultiStyleSpec& r) { return &r == run; });
        if (it != list.end()) {
            MultiStyleSpec tail(*run);
            tail.start = offset;
            // Has to be worked out before the head is shortened, as it reads the full length. A
            // run 2 to 10 split at 5 gives 2 to 5 and 5 to 10.
            tail.length = run->start + run->length - offset;
            run->length = offset - run->start;
            list.insert(std::next(it), std::move(tail));
            SortRuns();
        }
    }
    return ApplyRuns();
}

OSStatus ATSUIInterface::SetAttributeInRange(uint32_t start, uint32_t length, ATSUAttributeTag tag,
                                             size_t size, const void* value) {
    SplitRunAt(FindSpecAt(start), start);
    // Held at the largest offset so that a length of kATSUToTextEnd does not wrap. The run for the
    // second split is looked up anew because the first one changed the list.
    const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(start) + length, UINT32_MAX));
    SplitRunAt(FindSpecAt(end), end);
    OSStatus status = kATSUNoErr;
    // The loop below has nothing to walk in an empty text, so the attribute goes to its lone run.
    if (TextLength() == 0 && start == 0 && length == 0) {
        if (!runs.runs.empty())
            status = SetStyleAttribute(runs.runs.front().style.get(), tag, size, value);
    } else {
        for (uint32_t at = start; at < end && status == kATSUNoErr;) {
            uint32_t runStart = 0, runLength = 0;
            ATSUIStyle* style = StyleAt(at, &runStart, &runLength);
            if (!style) break;
            status = SetStyleAttribute(style, tag, size, value);
            const uint32_t next = runStart + runLength;
            // Past the text's end StyleAt keeps answering with the last run, whose end no longer
            // lies ahead; this stops the walk when the range is longer than the text.
            if (next <= at) break;
            at = next;
        }
    }
    // Done even after a failure, because the splits have already been made; pieces that turn out
    // equal are joined again. The first error is the one returned.
    const OSStatus normalized = NormalizeRuns();
    return status != kATSUNoErr ? status : normalized;
}

OSStatus ATSUIInterface::InsertStyles(uint32_t offset, uint32_t replacedLength,
                                      uint32_t insertedLength, MultiStyleStorage* storage) {
    if (!storage) return kATSUParamErr;
    OSStatus status = AdjustRuns(offset, -int32_t(replacedLength), false);
    const OSStatus split = SplitRunAt(FindSpecAt(offset), offset);
    if (status == kATSUNoErr) status = split;
    // Makes room for the new runs. An empty run stays where it is, and ApplyRuns drops it once
    // other runs stand beside it.
    for (MultiStyleSpec& r : runs.runs)
        if (r.start >= offset && r.length > 0) r.start += insertedLength;
    uint32_t next = offset;
    for (MultiStyleSpec& r : storage->runs) {
        // Rewrites the caller's storage too, from its own positions to those in the text: at
        // offset 5, lengths 2 and 3 start at 5 and 7. Their sum must equal insertedLength, or the
        // runs no longer lie end to end.
        r.start = next;
        next += r.length;
        runs.runs.push_back(r);
        SortRuns();
    }
    const OSStatus normalized = NormalizeRuns();
    return status != kATSUNoErr ? status : normalized;
}

OSStatus ATSUIInterface::UseSystemFontForUnknownFonts() {
    const ATSUFontID system = SystemFontID();
    bool changed = false;
    for (MultiStyleSpec& r : runs.runs) {
        char name[32];
        // A failed lookup counts as unknown, just like an empty name.
        if (StyleFontName(r.style.get(), name, sizeof name) == kATSUNoErr && name[0] != '\0')
            continue;
        if (r.style->Set(kATSUFontTag, sizeof system, &system) == kATSUNoErr) changed = true;
    }
    // Runs are pushed but not merged, so neighbours that now have equal styles stay apart until
    // the next NormalizeRuns.
    return changed ? ApplyRuns() : kATSUNoErr;
}
