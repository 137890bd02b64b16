#pragma once
// The style runs of a text. A MultiStyleSpec is one run: its own style and
// the range it covers; no two runs share a style. A MultiStyleStorage is an
// ordered list of runs, the unit in which runs travel between the editor,
// the clipboard, the undo records and the text objects.

#include "documents/pages/PageEngines.h"
#include "text/styled/ATSUIStyle.h"

#include <cstdint>
#include <list>
#include <memory>

class MultiStyleSpec {
  public:
    // A new, empty style over (0, 0).
    MultiStyleSpec();
    // A copy of the style over the range.
    MultiStyleSpec(const ATSUIStyle* style, uint32_t start, uint32_t length);
    MultiStyleSpec(const MultiStyleSpec& other);
    MultiStyleSpec& operator=(const MultiStyleSpec& other);
    virtual ~MultiStyleSpec() = default;

    std::unique_ptr<ATSUIStyle> style;
    uint32_t start = 0;
    uint32_t length = 0;
    int32_t useCount = 1;
};

class MultiStyleStorage : public Pictorion::RTextStyleRuns {
  public:
    MultiStyleStorage() = default;
    // Copies of n runs, in array order.
    MultiStyleStorage(const MultiStyleSpec* specs, size_t n);
    MultiStyleStorage(const MultiStyleStorage& other) = default;
    MultiStyleStorage& operator=(const MultiStyleStorage& other) = default;
    ~MultiStyleStorage() override = default;

    std::unique_ptr<Pictorion::RTextStyleRuns> Clone() const override;

    // The n-th run counting from 1; none out of range.
    MultiStyleSpec* GetSpec(size_t n);
    const MultiStyleSpec* GetSpec(size_t n) const;
    // The n-th run's style; none out of range.
    ATSUIStyle* GetStyle(size_t n);
    size_t Count() const { return runs.size(); }
    // Appends a copy of the style over the range.
    void Append(const ATSUIStyle* style, uint32_t start, uint32_t length);

    std::list<MultiStyleSpec> runs;
};
