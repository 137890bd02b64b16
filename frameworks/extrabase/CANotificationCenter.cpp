/*
 * Adapts plain callbacks with an observer pointer to the platform's centre, which does the
 * delivery. Each registration is also listed here with its token, since the platform removes by
 * token while callers remove by observer, name and object. The mutex guards that list alone.
 */
#include "frameworks/extrabase/CANotificationCenter.h"

#include <algorithm>

// Never destroyed: a sound player made late may remove its observer during
// the exit's shutdown, after the statics made before it went.
CANotificationCenter& CANotificationCenter::GetDefaultCenter() {
    static CANotificationCenter* const center =
        new CANotificationCenter(plat::NotificationCenter::defaultCenter());
    return *center;
}

CANotificationCenter::~CANotificationCenter() {
    std::lock_guard lock(mMutex);
    for (const Entry& entry : mEntries)
        mCenter.removeObserver(entry.token);
}

void CANotificationCenter::AddObserver(void* observer, Callback callback, std::string_view name,
                                       plat::NotificationObject object) {
    if (!callback) return;
    // The object is passed without a move because the entry below still needs it for matching at
    // removal.
    const plat::NotificationCenter::Token token = mCenter.addObserver(
        std::string(name), object,
        [observer, callback](const plat::Notification& n) { callback(observer, n); });
    std::lock_guard lock(mMutex);
    mEntries.push_back({observer, std::string(name), std::move(object), token});
}

void CANotificationCenter::RemoveObserver(void* observer, std::string_view name,
                                          const plat::NotificationObject& object) {
    // An empty name or object widens the match: with both empty, every registration of this
    // observer goes, while a name alone removes it for that name whatever the object.
    const bool everyObject = std::holds_alternative<std::monostate>(object);
    std::vector<plat::NotificationCenter::Token> gone;
    {
        std::lock_guard lock(mMutex);
        std::erase_if(mEntries, [&](const Entry& e) {
            const bool match = e.observer == observer && (name.empty() || e.name == name) &&
                               (everyObject || e.object == object);
            if (match) gone.push_back(e.token);
            return match;
        });
    }
    // Tokens are handed back after the lock is released, so the platform's centre is not called
    // while the list is locked.
    for (plat::NotificationCenter::Token token : gone)
        mCenter.removeObserver(token);
}

void CANotificationCenter::PostNotification(std::string_view name, plat::NotificationObject object,
                                            plat::ValueRef userInfo) {
    mCenter.post(std::string(name), std::move(object), std::move(userInfo));
}
