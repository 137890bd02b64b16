#pragma once
// A text-field formatter that limits a text's length: the text is measured
// after trimming the characters of an optional set from both ends, and a
// proposed edit longer than the limit is refused, with a beep when allowed.

#include "platform/core/String.h"
#include "platform/core/Value.h"
#include "platform/core/foundation/TextSearch.h"

#include <cstdint>
#include <optional>
#include <string>

class RLimitedStringFormatter {
  public:
    uint32_t maxLength() const { return maxLength_; } // 0: no limit
    void setMaxLength(uint32_t length) { maxLength_ = length; }
    const std::optional<plat::CharacterSet>& trimmingCharacterSet() const { return trimming_; }
    void setTrimmingCharacterSet(std::optional<plat::CharacterSet> set) { trimming_ = std::move(set); }
    bool isSoundAlertAllowed() const { return soundAlertAllowed_; }
    void setSoundAlertAllowed(bool allowed) { soundAlertAllowed_ = allowed; }

    // Without a limit the text; else the untrimmed text when its trimmed form
    // fits, otherwise the trimmed form cut to the limit.
    plat::String formattedStringForString(const plat::String& text) const;
    // A string value formatted; an empty text for anything else.
    plat::String stringForObjectValue(const plat::ValueRef& value) const;
    // The text itself, always accepted.
    bool getObjectValue(plat::ValueRef* value, const plat::String& text) const;
    // Whether a proposed text may replace the field's text; `error` is
    // cleared when it is refused.
    bool isPartialStringValid(const plat::String& proposed, std::optional<std::string>* error) const;

  private:
    plat::String trimmed(const plat::String& text) const;

    uint32_t maxLength_ = 0;
    std::optional<plat::CharacterSet> trimming_;
    bool soundAlertAllowed_ = false;
};
