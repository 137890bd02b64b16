#pragma once
// The user's defaults of the program: the values stored in its own
// preferences domain, over a registration domain held in memory. A key with
// no stored value answers the value registered for it; registering never
// writes anything. Main thread only.

#include "platform/core/Value.h"

#include <string_view>

class XUserDefaults {
  public:
    static XUserDefaults& standardUserDefaults();

    // Adds the dictionary's entries to the registration domain (a key given
    // again replaces the earlier registration). Anything else is ignored.
    void registerDefaults(const plat::ValueRef& dictionary);
    // The stored value (a copy), else the registered one, else null.
    plat::ValueRef objectForKey(std::string_view key);
    // Stores a copy (null removes the stored value, leaving the
    // registration). False when the value cannot be stored.
    bool setObject(std::string_view key, const plat::ValueRef& value);
    // Writes the stored values when they changed; false when they could
    // not be written.
    bool synchronize();

    // Forgets the registration domain.
    void resetRegistrationDomain();

  private:
    plat::Dictionary registered_;
};
