/*
 * Delivers each notification in two stages: matching entries are collected under the lock, then
 * called without it. Observers can therefore add, remove or post from inside a call without
 * deadlocking on the mutex.
 */
#include "platform/core/notify/NotificationCenter.h"

#include <algorithm>

namespace plat {

// Never destroyed: observers may still leave it while the process's other
// statics go at exit.
NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name,
                                                          NotificationObject object,
                                                          Observer observer) {
    std::lock_guard guard(mutex_);
    Token token = nextToken_++;
    entries_.push_back(std::make_shared<Entry>(
        Entry{token, std::move(name), std::move(object), std::move(observer)}));
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard guard(mutex_);
    // The flag reaches posts that already hold this entry in their own list, where erasing it from
    // entries_ has no effect.
    for (auto& entry : entries_)
        if (entry->token == token) entry->removed = true;
    std::erase_if(entries_, [&](const auto& e) { return e->token == token; });
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard guard(mutex_);
    return entries_.size();
}

void NotificationCenter::post(const Notification& notification) {
    // Shared ownership keeps an entry alive while it is being called, even if its observer removes
    // itself.
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard guard(mutex_);
        for (const auto& entry : entries_) {
            bool nameMatches = entry->name.empty() || entry->name == notification.name;
            bool objectMatches = std::holds_alternative<std::monostate>(entry->object) ||
                                 entry->object == notification.object;
            if (nameMatches && objectMatches) matching.push_back(entry);
        }
    }
    for (const auto& entry : matching) {
        bool removed;
        {
            std::lock_guard guard(mutex_);
            // Read again just before each call, since an earlier observer may have removed this
            // one.
            removed = entry->removed;
        }
        if (!removed) entry->observer(notification);
    }
}

} // namespace plat
