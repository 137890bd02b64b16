/*
 * Takes UTF-8 to UTF-16, composes it and converts it back; a failure reported at any stage yields
 * nothing rather than partial text.
 */
#include "platform/core/Normalize.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <climits>

namespace plat {

std::optional<std::string> normalizeNFC(std::string_view utf8) {
    if (utf8.size() > size_t(INT32_MAX)) return std::nullopt;
    // u_strFromUTF8 refuses ill-formed bytes, where UnicodeString::fromUTF8
    // would replace them.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Measures only: with no buffer, ICU reports an overflow and the length needed, so that error
    // is expected. An "e" plus U+0301, 3 bytes, gives length 2.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), int32_t(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text;
    // ICU calls do nothing when handed a failed status, so the overflow must be cleared first.
    status = U_ZERO_ERROR;
    UChar* units = text.getBuffer(length);
    if (!units && length > 0) return std::nullopt;
    u_strFromUTF8(units, length, nullptr, utf8.data(), int32_t(utf8.size()), &status);
    // Ends the direct access getBuffer() opened; the string is unusable until then.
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
