/*
 * Gives style runs value semantics: copying a run, or a storage with its list of runs, makes new
 * styles, so a change to the copy does not reach the source. The constructors put an empty style
 * in place of a missing one.
 */
#include "text/styled/MultiStyleStorage.h"

#include <iterator>

MultiStyleSpec::MultiStyleSpec() : style(std::make_unique<ATSUIStyle>()) {}

MultiStyleSpec::MultiStyleSpec(const ATSUIStyle* s, uint32_t start, uint32_t length)
    : style(s ? std::make_unique<ATSUIStyle>(*s) : std::make_unique<ATSUIStyle>()), start(start),
      length(length) {}

// useCount is not carried over; the copy starts at 1. Assignment likewise leaves the target's
// count alone.
MultiStyleSpec::MultiStyleSpec(const MultiStyleSpec& other)
    : MultiStyleSpec(other.style.get(), other.start, other.length) {}

MultiStyleSpec& MultiStyleSpec::operator=(const MultiStyleSpec& other) {
    if (this == &other) return *this;
    start = other.start;
    length = other.length;
    style =
        other.style ? std::make_unique<ATSUIStyle>(*other.style) : std::make_unique<ATSUIStyle>();
    return *this;
}

MultiStyleStorage::MultiStyleStorage(const MultiStyleSpec* specs, size_t n) {
    for (size_t i = 0; specs && i < n; ++i)
        runs.push_back(specs[i]);
}

std::unique_ptr<Pictorion::RTextStyleRuns> MultiStyleStorage::Clone() const {
    return std::make_unique<MultiStyleStorage>(*this);
}

MultiStyleSpec* MultiStyleStorage::GetSpec(size_t n) {
    // Refusing 0 also keeps n - 1 from wrapping. The list is walked from its front, so GetSpec(3)
    // takes two steps.
    if (n < 1 || n > runs.size()) return nullptr;
    return &*std::next(runs.begin(), std::ptrdiff_t(n - 1));
}

const MultiStyleSpec* MultiStyleStorage::GetSpec(size_t n) const {
    // The cast is sound because the other overload changes nothing.
    return const_cast<MultiStyleStorage*>(this)->GetSpec(n);
}

ATSUIStyle* MultiStyleStorage::GetStyle(size_t n) {
    MultiStyleSpec* spec = GetSpec(n);
    return spec ? spec->style.get() : nullptr;
}

void MultiStyleStorage::Append(const ATSUIStyle* style, uint32_t start, uint32_t length) {
    runs.emplace_back(style, start, length);
}
