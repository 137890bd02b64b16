/*
 * Posts notifications through a center wrapped around a plain platform one and counts what each
 * listener hears. A private plain center keeps the first two tests apart from the rest of the
 * process, and the last test goes through the shared one. Registrations hold pointers to local
 * listeners, so in the shared center the listener is removed before it goes out of scope.
 */
#include "frameworks/extrabase/CANotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Records the names it hears, in order. With removeDuringPost set, its callback takes that other
// listener out of the center in the middle of a post.
struct Listener {
    std::vector<std::string> heard;
    CANotificationCenter* center = nullptr;
    Listener* removeDuringPost = nullptr;
    static void callback(void* observer, const plat::Notification& n) {
        auto* self = static_cast<Listener*>(observer);
        self->heard.push_back(n.name);
        if (self->removeDuringPost)
            self->center->RemoveObserver(self->removeDuringPost, CANotificationCenter::EveryName,
                                         {});
    }
};

// Just their addresses matter: they are two different objects to post about.
int gOutput = 0, gInput = 0;

TEST(CANotificationCenter, ObserversHearTheirNamesAndObjects) {
    plat::NotificationCenter plain;
    CANotificationCenter center(plain);
    Listener a, b;
    center.AddObserver(&a, Listener::callback, "AUAudioDidDie", &gOutput);
    center.AddObserver(&a, Listener::callback, "AUAudioDidRevive", &gOutput);
    center.AddObserver(&b, Listener::callback, CANotificationCenter::EveryName, {});
    // Of these three posts, the first listener hears the two about gOutput and misses the one
    // about gInput; the second, registered without an object, hears all three.
    center.PostNotification("AUAudioDidDie", &gOutput);
    center.PostNotification("AUAudioDidDie", &gInput);
    center.PostNotification("AUAudioDidRevive", &gOutput);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"AUAudioDidDie", "AUAudioDidRevive"}));
    EXPECT_EQ(b.heard.size(), 3u);

    // One name goes, then every name.
    center.RemoveObserver(&a, "AUAudioDidDie", &gOutput);
    // The first listener has lost this name but keeps the other, so it goes from 2 to 3, and the
    // second goes from 3 to 5.
    center.PostNotification("AUAudioDidDie", &gOutput);
    center.PostNotification("AUAudioDidRevive", &gOutput);
    EXPECT_EQ(a.heard.size(), 3u);
    center.RemoveObserver(&a, CANotificationCenter::EveryName, &gOutput);
    center.RemoveObserver(&b, CANotificationCenter::EveryName, {});
    center.PostNotification("AUAudioDidRevive", &gOutput);
    EXPECT_EQ(a.heard.size(), 3u);
    EXPECT_EQ(b.heard.size(), 5u);
    EXPECT_EQ(plain.observerCount(), 0u);
}

TEST(CANotificationCenter, AnObserverRemovedDuringAPostIsNotCalled) {
    plat::NotificationCenter plain;
    CANotificationCenter center(plain);
    Listener first, second;
    first.center = &center;
    first.removeDuringPost = &second;
    // The remover is added ahead of its target; in the other order the target could be called
    // before its removal.
    center.AddObserver(&first, Listener::callback, "Changed", {});
    center.AddObserver(&second, Listener::callback, "Changed", {});
    center.PostNotification("Changed", {});
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_TRUE(second.heard.empty());
}

TEST(CANotificationCenter, TheDefaultCenterIsTheProcesssOwn) {
    Listener a;
    CANotificationCenter::GetDefaultCenter().AddObserver(&a, Listener::callback, "Told", {});
    // Posting straight to the platform's default center must reach an observer that was added
    // through the wrapper.
    plat::NotificationCenter::defaultCenter().post("Told");
    CANotificationCenter::GetDefaultCenter().RemoveObserver(&a, "Told", {});
    plat::NotificationCenter::defaultCenter().post("Told");
    EXPECT_EQ(a.heard.size(), 1u);
}

} // namespace
