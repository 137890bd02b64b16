/*
 * Checks the shared list of capture devices against a fake set of devices, with no hardware
 * involved. Devices are added to a fake scope, the list is fetched by media type, and a menu
 * attached to it is read back as plain items. Changes reach the list through the static Note
 * calls, after which the tests look at the menus and at the notices the list posted. The list is
 * given the address of a local menu, so each test that attaches one detaches it again before the
 * menu goes out of scope.
 */
#include "media/capture/QTECaptureDeviceList.h"
#include "media/capture/tests/CaptureFakes.h"

#include "platform/core/notify/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using Pictorion::testing::FakeCaptureScope;
constexpr auto kVideo = CaptureMediaType::video;
constexpr auto kSound = CaptureMediaType::sound;

// Counts a list's notices, with the element notices' indexes.
struct Notices {
    // The callbacks write through this, so a Notices must stay where it was built. The
    // registrations are the last members and are therefore destroyed before the counters that
    // their callbacks fill.
    explicit Notices(const QTECaptureDeviceList& list) {
        auto& center = plat::NotificationCenter::defaultCenter();
        // The address of the list is the filter: notices posted for another list are not counted
        // here.
        const void* object = &list;
        updates = plat::ObserverRegistration(
            center, center.addObserver(kCaptureDeviceListDidUpdate, object, [this](const plat::Notification&) {
                ++listNotices;
            }));
        elements = plat::ObserverRegistration(
            center, center.addObserver(kCaptureDeviceListDidUpdateElement, object,
                                       [this](const plat::Notification& n) {
                                           // An index that is not an integer is stored as -1, so
                                           // it shows up as a wrong value in the comparison
                                           // instead of getting lost.
                                           indexes.push_back(
                                               n.userInfo->get(kCaptureDeviceListUpdatedElementIndexKey)
                                                   ->asInteger()
                                                   .value_or(-1));
                                       }));
    }
    int listNotices = 0;
    std::vector<int64_t> indexes;
    plat::ObserverRegistration updates, elements;
};

TEST(CaptureDeviceList, OneListPerSetOfTypes) {
    FakeCaptureScope scope;
    auto video = QTECaptureDeviceList::captureDeviceListForMediaType(kVideo);
    EXPECT_EQ(QTECaptureDeviceList::captureDeviceListForMediaType(kVideo), video);
    // A single type and a set of just that type must lead to the same list, whereas {video, sound}
    // is a set of its own and gets a different one.
    EXPECT_EQ(QTECaptureDeviceList::captureDeviceListForMediaTypes({kVideo}), video);
    EXPECT_NE(QTECaptureDeviceList::captureDeviceListForMediaType(kSound), video);
    EXPECT_NE(QTECaptureDeviceList::captureDeviceListForMediaTypes({kVideo, kSound}), video);
}

TEST(CaptureDeviceList, NoCameraIsOneDimmedNotAvailable) {
    FakeCaptureScope scope;
    auto list = QTECaptureDeviceList::captureDeviceListForMediaType(kVideo);
    CaptureMenu menu;
    list->attachMenu(&menu);
    // The "Not Available" entry exists only in the menu. The list itself still counts 0 devices
    // and answers index 0 with null.
    EXPECT_EQ(list->captureDeviceCount(), 0u);
    EXPECT_EQ(list->captureDeviceAtIndex(0), nullptr);
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].title, "Not Available");
    EXPECT_FALSE(menu.items[0].enabled);
    EXPECT_EQ(menu.items[0].device, nullptr);
    list->detachMenu(&menu);
}

TEST(CaptureDeviceList, TitlesSayWhoHasTheDevice) {
    FakeCaptureScope scope;
    // The last row sets all three flags: holding the device ourselves takes away "(In Use)" but
    // not "(Off)".
    struct Case {
        const char* name;
        bool busy, suspended, ours;
        const char* title;
    } cases[] = {
        {"Front Camera", false, false, false, "Front Camera"},
        {"Front Camera", true, false, false, "Front Camera (In Use)"},
        {"Front Camera", false, true, false, "Front Camera (Off)"},
        // Held by this program, it is not "in use" to us.
        {"Front Camera", true, false, true, "Front Camera"},
        {"Front Camera", true, true, true, "Front Camera (Off)"},
    };
    for (const Case& c : cases) {
        scope.fake->devices.clear();
        CaptureDeviceRef device = scope.fake->add(kVideo, "/dev/video0", c.name);
        device->setInUseByAnotherApplication(c.busy);
        device->setSuspended(c.suspended);
        auto list = QTECaptureDeviceList::captureDeviceListForMediaType(kVideo);
        // The fake's devices have just been replaced, so the list is told to look again before a
        // menu is filled from it.
        list->deviceConnectionChanged();
        // The use begins before the menu is attached, because the title is read from the menu as
        // attaching left it.
        if (c.ours) list->beginUsingCaptureDevice(device);
        CaptureMenu menu;
        list->attachMenu(&menu);
        ASSERT_EQ(menu.items.size(), 1u);
        EXPECT_EQ(menu.items[0].title, c.title);
        // Every device entry stays selectable.
        EXPECT_TRUE(menu.items[0].enabled) << c.title;
        EXPECT_EQ(menu.items[0].device, device);
        // Gives the use back so that no case leaves a begun device behind for the next one.
        if (c.ours) list->endUsingCaptureDevice(device);
        list->detachMenu(&menu);
    }
}

TEST(CaptureDeviceList, AnUnplugRefillsEveryMenuAndTellsOnce) {
    FakeCaptureScope scope;
    CaptureDeviceRef front = scope.fake->add(kVideo, "/dev/video0", "Front");
    scope.fake->add(kVideo, "/dev/video2", "Desk");
    auto list = QTECaptureDeviceList::captureDeviceListForMediaType(kVideo);
    CaptureMenu a, b;
    list->attachMenu(&a);
    list->attachMenu(&b);
    ASSERT_EQ(a.items.size(), 2u);
    // Created after both menus are attached, so only what the unplug causes is counted. Two menus
    // are refilled, yet one notice is expected.
    Notices notices(*list);
    scope.fake->unplug(front);
    QTECaptureDeviceList::NoteConnectionChange();
    EXPECT_EQ(notices.listNotices, 1);
    for (const CaptureMenu* menu : {&a, &b}) {
        ASSERT_EQ(menu->items.size(), 1u);
        EXPECT_EQ(menu->items[0].title, "Desk");
    }
    // The test still holds a reference to the camera, so -1 means that the list has dropped it,
    // not that the device is gone.
    EXPECT_EQ(list->indexOfCaptureDevice(front), -1);
    list->detachMenu(&a);
    list->detachMenu(&b);
}

TEST(CaptureDeviceList, AMicrophoneTurnedOffRetitlesOnlyItsItem) {
    FakeCaptureScope scope;
    scope.fake->add(kSound, "mic-a", "Headset");
    CaptureDeviceRef desk = scope.fake->add(kSound, "mic-b", "Desk Microphone");
    auto list = QTECaptureDeviceList::captureDeviceListForMediaType(kSound);
    CaptureMenu menu;
    list->attachMenu(&menu);
    Notices notices(*list);
    // The state is changed first and reported second, since the new title is made from the state.
    // The desk microphone was added second, hence index 1 in the notice and in the menu.
    desk->setSuspended(true);
    QTECaptureDeviceList::NoteStateChange(desk);
    EXPECT_EQ(notices.listNotices, 0);
    EXPECT_EQ(notices.indexes, (std::vector<int64_t>{1}));
    EXPECT_EQ(menu.items[0].title, "Headset");
    EXPECT_EQ(menu.items[1].title, "Desk Microphone (Off)");
    // A device the list does not hold tells nothing.
    QTECaptureDeviceList::NoteStateChange(std::make_shared<QTCaptureDevice>("x", "x", kSound));
    EXPECT_EQ(notices.indexes.size(), 1u);
    list->detachMenu(&menu);
}

TEST(CaptureDeviceList, EndingADeviceNeverBegunIsRefused) {
    FakeCaptureScope scope;
    CaptureDeviceRef camera = scope.fake->add(kVideo, "/dev/video0", "Front");
    auto list = QTECaptureDeviceList::captureDeviceListForMediaType(kVideo);
    // A refused end must leave the count at zero. If it went to -1, the two begins below would
    // only bring it to 1 and the second end would throw.
    EXPECT_THROW(list->endUsingCaptureDevice(camera), std::logic_error);
    list->beginUsingCaptureDevice(camera);
    // Uses are counted, not flagged: two begins take the count to 2, two ends bring it back to 0,
    // and the third end throws.
    list->beginUsingCaptureDevice(camera);
    list->endUsingCaptureDevice(camera);
    list->endUsingCaptureDevice(camera);
    EXPECT_THROW(list->endUsingCaptureDevice(camera), std::logic_error);
}

} // namespace
