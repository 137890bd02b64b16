/*
 * Orders two UTF-8 texts through one ICU collator shared by all calls, falling back to plain byte
 * order when ICU cannot help.
 */
#include "platform/core/Collate.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <memory>
#include <string_view>

namespace plat {

namespace {

struct CollatorClose {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Opened on the first call and kept until the program exits, so a later change of default locale
// has no effect. A failed opening is kept too: null is returned from then on.
UCollator* collator() {
    static const std::unique_ptr<UCollator, CollatorClose> shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The POSIX locale's rules order by code point, capitals first: the
        // root rules then, as a reader expects.
        const std::string_view locale = uloc_getDefault();
        const bool posix = locale.find("POSIX") != std::string_view::npos;
        UCollator* made = ucol_open(posix ? "" : nullptr, &status);
        if (U_FAILURE(status)) return std::unique_ptr<UCollator, CollatorClose>();
        ucol_setStrength(made, UCOL_SECONDARY);
        return std::unique_ptr<UCollator, CollatorClose>(made);
    }();
    return shared.get();
}

} // namespace

int compareLocalizedCaseless(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = collator();
    if (c) {
        const UCollationResult r = ucol_strcollUTF8(c, a.data(), int32_t(a.size()), b.data(),
                                                    int32_t(b.size()), &status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    // Here case does count: "B" sorts before "a", as byte 0x42 is below 0x61.
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace plat
