#pragma once
// The easel's warning dialog: a question by warning id ("RDlgWarnings")
// whose answer (1702 save first, 1703 don't save, 1395 cancel) comes back
// to the owner as the reply message, with the dialog as its data. The
// application installs the maker of its warnings dialog; tests install a
// double. Without a maker no question can be asked.

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class CListener;

class REaselWarning {
  public:
    virtual ~REaselWarning() = default;
    // Asks; the reply may come before it returns.
    virtual void Open(int16_t warningId) = 0;
    // The answer code once it replied.
    virtual int16_t Answer() const = 0;
    // What the reply carries as its data.
    virtual const void* Identity() const = 0;
};

using REaselWarningMaker =
    std::function<std::unique_ptr<REaselWarning>(CListener* owner, uint32_t reply)>;
// Installs the maker (empty: none); answers the previous one.
REaselWarningMaker SetEaselWarningMaker(REaselWarningMaker maker);
// A new dialog for the owner and reply; none without a maker.
std::unique_ptr<REaselWarning> NewEaselWarning(CListener* owner, uint32_t reply);

} // namespace Pictorion
