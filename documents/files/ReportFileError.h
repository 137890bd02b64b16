#pragma once
// The one alert that reports a file failure by its code: a framework file
// code (10103, 10300, 10313, 10354) or a four-character failure code of the
// exporters and the document code. Texts come from the string table
// "FileStrings" (one from "SavingPicture") and take the named parameters
// ("file" and others) that the caller declares before the call.

#include "framework/events/RMessage.h"

#include <cstdint>

namespace Pictorion {

// Codes with a meaning of their own.
constexpr int32_t kFileErrorRecentMissing = int32_t(fourCC("AbsF")); // answer 2: FIND
constexpr int32_t kFileErrorModifiedOutside = int32_t(fourCC("FSMO")); // answer 4: SAVE AS
constexpr int32_t kFileErrorSilent = int32_t(fourCC("FEMO"));
// The answer for 'FEMO', which shows nothing.
constexpr int16_t kFileErrorSilentAnswer = 19791;

// Shows the alert for the code and answers the chosen button's result code;
// `reserved` is 0.
int16_t ReportFileError(int32_t code, int32_t reserved);

} // namespace Pictorion
