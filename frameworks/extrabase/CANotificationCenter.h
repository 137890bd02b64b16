#pragma once
// The in-process notification centre as the audio engine uses it: an
// observer (any pointer) registers a plain callback for a name and an
// object, and is removed again by observer, name and object. Posting goes
// through the platform's centre, so an observer removed during a post is
// not called afterwards.

#include "platform/core/notify/NotificationCenter.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CANotificationCenter {
  public:
    using Callback = void (*)(void* observer, const plat::Notification& notification);
    // As a name: every name. As an object, an empty one means every object.
    static constexpr std::string_view EveryName{};

    static CANotificationCenter& GetDefaultCenter();

    explicit CANotificationCenter(plat::NotificationCenter& center) : mCenter(center) {}
    ~CANotificationCenter();
    CANotificationCenter(const CANotificationCenter&) = delete;
    CANotificationCenter& operator=(const CANotificationCenter&) = delete;

    void AddObserver(void* observer, Callback callback, std::string_view name,
                     plat::NotificationObject object);
    // Removes the observer's registrations for the name and the object.
    void RemoveObserver(void* observer, std::string_view name,
                        const plat::NotificationObject& object);
    void PostNotification(std::string_view name, plat::NotificationObject object,
                          plat::ValueRef userInfo = nullptr);

  private:
    struct Entry {
        void* observer;
        std::string name;
        plat::NotificationObject object;
        plat::NotificationCenter::Token token;
    };
    plat::NotificationCenter& mCenter;
    std::mutex mMutex;
    std::vector<Entry> mEntries;
};
