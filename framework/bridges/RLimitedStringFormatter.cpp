/*
 * Limits a text to a number of characters counted after an optional set is trimmed from both ends.
 * Values for display pass from stringForObjectValue to formattedStringForString, which may shorten
 * them, while isPartialStringValid only accepts or refuses an edit.
 */
#include "framework/bridges/RLimitedStringFormatter.h"

#include "platform/toolbox/EventManager.h"

plat::String RLimitedStringFormatter::trimmed(const plat::String& text) const {
    if (!trimming_) return text;
    const auto& u = text.units();
    size_t end = u.size();
    while (end > 0 && trimming_->contains(u[end - 1])) --end;
    size_t start = 0;
    while (start < end && trimming_->contains(u[start])) ++start;
    return text.substr(start, end - start);
}

plat::String RLimitedStringFormatter::formattedStringForString(const plat::String& text) const {
    if (maxLength_ == 0) return text;
    plat::String cut = trimmed(text);
    // The trimmed length decides, but a text that fits keeps its ends: with a limit of 3 and
    // spaces trimmed, " abc " comes back whole and " abcd " becomes "abc".
    if (cut.length() <= maxLength_) return text;
    return cut.substr(0, maxLength_);
}

plat::String RLimitedStringFormatter::stringForObjectValue(const plat::ValueRef& value) const {
    if (!value || !value->asString()) return plat::String();
    return formattedStringForString(**value->asString());
}

bool RLimitedStringFormatter::getObjectValue(plat::ValueRef* value,
                                             const plat::String& text) const {
    if (value) *value = plat::Value::string(std::make_shared<plat::String>(text));
    return true;
}

bool RLimitedStringFormatter::isPartialStringValid(const plat::String& proposed,
                                                   std::optional<std::string>* error) const {
    if (maxLength_ == 0 || trimmed(proposed).length() <= maxLength_) return true;
    if (soundAlertAllowed_) plat::events().beep();
    if (error) error->reset();
    return false;
}
