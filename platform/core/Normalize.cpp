#include "platform/core/Normalize.h"

#include <unicode/normalizer2.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

namespace plat {

std::optional<std::string> normalizeNFC(std::string_view utf8) {
    if (utf8.size() > size_t(INT32_MAX)) return std::nullopt;
    // u_strFromUTF8 refuses ill-formed bytes, where UnicodeString::fromUTF8
    // would replace them.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), int32_t(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text;
    status = U_ZERO_ERROR;
    UChar* units = text.getBuffer(length);
    if (!units && length > 0) return std::nullopt;
    u_strFromUTF8(units, length, nullptr, utf8.data(), int32_t(utf8.size()), &status);
    text.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) return std::nullopt;

    status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) return std::nullopt;
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

} // namespace plat

namespace plat {

namespace {

bool validUTF8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), int32_t(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

} // namespace

int compareCaseless(std::string_view a, std::string_view b) {
    const bool goodA = a.size() <= size_t(INT32_MAX) && validUTF8(a);
    const bool goodB = b.size() <= size_t(INT32_MAX) && validUTF8(b);
    if (!goodA || !goodB) {
        if (goodA != goodB) return goodA ? -1 : 1;
        return a.compare(b);
    }
    // One collator for the program, used under a lock (a collator is not
    // to be shared between threads unlocked).
    static std::mutex lock;
    static UCollator* collator = [] {
        // The C locale's "en_US_POSIX" orders by code point, capitals
        // first; it stands for no locale, so the root order is used.
        const char* locale = uloc_getDefault();
        if (!locale || std::strcmp(locale, "en_US_POSIX") == 0) locale = "";
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open(locale, &status);
        if (U_FAILURE(status)) return static_cast<UCollator*>(nullptr);
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    if (!collator) return a.compare(b);
    std::lock_guard<std::mutex> guard(lock);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace plat
