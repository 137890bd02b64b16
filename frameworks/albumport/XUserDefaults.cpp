/*
 * Looks a key up first in the program's stored preferences and then in a map of registered values
 * held in memory; writes go to the stored domain alone, so a registered value shows again once the
 * stored one is removed.
 */
#include "frameworks/albumport/XUserDefaults.h"

#include "platform/core/prefs/PreferencesDomain.h"

XUserDefaults& XUserDefaults::standardUserDefaults() {
    static XUserDefaults defaults;
    return defaults;
}

void XUserDefaults::registerDefaults(const plat::ValueRef& dictionary) {
    const plat::Dictionary* entries = dictionary ? dictionary->asDictionary() : nullptr;
    if (!entries) return;
    // Null entries are skipped, so each value in the map is non-null and objectForKey can call
    // deepCopy on it without a check.
    for (const auto& [key, value] : *entries)
        if (value) registered_[key] = value->deepCopy();
}

plat::ValueRef XUserDefaults::objectForKey(std::string_view key) {
    if (auto domain = plat::PreferencesDomain::application())
        if (auto stored = domain->copyValue(key)) return stored;
    auto found = registered_.find(key);
    return found == registered_.end() ? nullptr : found->second->deepCopy();
}

bool XUserDefaults::setObject(std::string_view key, const plat::ValueRef& value) {
    auto domain = plat::PreferencesDomain::application();
    return domain && domain->setValue(key, value) == plat::kStatusOK;
}

bool XUserDefaults::synchronize() {
    auto domain = plat::PreferencesDomain::application();
    return domain && domain->synchronize() == plat::kStatusOK;
}

void XUserDefaults::resetRegistrationDomain() {
    registered_.clear();
}
