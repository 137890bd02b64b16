/*
 * Follows the records that tell a listener about a drag, from the functions that fill them to
 * their release. The first tests check names and fields on records held directly; the last sends
 * records through the global message queue, which keeps a posted record until it is taken out or
 * its target is deleted.
 */
#include "interface/scrollers/DragRecord.h"

#include "framework/events/CListener.h"
#include "framework/events/wkMessageQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Pictorion::DragRecord;

// SetName keeps at most 511 bytes and drops a UTF-8 character that would cross that limit: 510
// bytes plus a two-byte character make 512, so 510 stay, while 508 + 3 = 511 fits whole and only
// the g goes.
TEST(DragRecord, NamesAreCutToTheLimitOnACharacterBoundary) {
    const std::string e = "\xC3\xA9";        // é, two bytes
    const std::string euro = "\xE2\x82\xAC"; // €, three bytes
    struct Case {
        const char* what;
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {"a short name stays", "Sunny day", "Sunny day"},
        {"exactly the limit stays", std::string(511, 'a'), std::string(511, 'a')},
        {"a long name keeps 511 bytes", std::string(600, 'b'), std::string(511, 'b')},
        {"a two-byte character across the limit goes whole", std::string(510, 'c') + e,
         std::string(510, 'c')},
        {"a three-byte character across the limit goes whole", std::string(509, 'd') + euro,
         std::string(509, 'd')},
        {"a character ending at the limit stays", std::string(508, 'f') + euro + "g",
         std::string(508, 'f') + euro},
    };
    for (const Case& c : cases) {
        DragRecord record;
        record.SetName(c.text);
        EXPECT_EQ(record.name, c.kept) << c.what;
        EXPECT_LE(record.name.size(), DragRecord::kMaxName) << c.what;
    }
}

TEST(DragRecord, EachGestureFillsItsRecord) {
    // The test compares only the addresses of these two.
    int scroller = 0, entry = 0;
    const auto picture = Pictorion::PictureDroppedRecord(&scroller, "Cat", &entry);
    EXPECT_EQ(picture->source, &scroller);
    EXPECT_EQ(picture->kind, DragRecord::kDropped);
    EXPECT_EQ(picture->origin, DragRecord::kFromPictureButtons);
    // No index is passed in for a picture, so the field reads -1.
    EXPECT_EQ(picture->sourceIndex, -1);
    EXPECT_EQ(picture->name, "Cat");
    EXPECT_EQ(picture->flavour, "");
    EXPECT_EQ(picture->entry, &entry);
    EXPECT_FALSE(picture->file.isValid());

    const auto dropped = Pictorion::SlideDroppedRecord(&scroller, 4);
    EXPECT_EQ(dropped->kind, DragRecord::kDropped);
    EXPECT_EQ(dropped->origin, DragRecord::kFromStrip);
    EXPECT_EQ(dropped->sourceIndex, 4);
    EXPECT_EQ(dropped->name, "Thumbnail");
    EXPECT_EQ(dropped->flavour, "Thumbnail");
    // A dropped record is made without a destination, and the kind stays 0.
    EXPECT_EQ(dropped->destinationKind, 0);

    const fileSpec file("/tmp/garden.qvp", fileEncodingPOSIX);
    const auto copy =
        Pictorion::SlideMovedRecord(&scroller, DragRecord::kCopy, 2, 5, "garden", file);
    EXPECT_EQ(copy->kind, DragRecord::kCopy);
    EXPECT_EQ(copy->sourceIndex, 2);
    EXPECT_EQ(copy->destinationKind, DragRecord::kFromStrip);
    EXPECT_EQ(copy->destinationIndex, 5);
    EXPECT_EQ(copy->name, "garden");
    // Ends the test before a path is read from a file that is not valid.
    ASSERT_TRUE(copy->file.isValid());
    EXPECT_STREQ(copy->file.path(), "/tmp/garden.qvp");

    const auto selection = Pictorion::SelectionRecord(&scroller, 7);
    EXPECT_EQ(selection->kind, DragRecord::kSelection);
    EXPECT_EQ(selection->origin, DragRecord::kFromStrip);
    EXPECT_EQ(selection->sourceIndex, 7);
    EXPECT_TRUE(selection->name.empty());
}

// Gives the queue a target to deliver to and to lose; what it hears is ignored.
class Owner : public Pictorion::CListener {
  public:
    void ListenToMessage(Pictorion::RMessage&, int) override {}
};

// Takes this listener's records out of the queue, leaving the others.
std::shared_ptr<void> TakeRecordFor(const Owner* owner, void** data) {
    auto& queue = Pictorion::wkMessageQueue::Global();
    std::shared_ptr<void> kept;
    Pictorion::RMessage message;
    // The count is read once, before anything is posted back. Looping until the queue is empty
    // would pop and post the other targets' messages forever.
    for (size_t n = queue.PendingCount(); n > 0 && queue.Pop(message); --n) {
        if (message.target == owner) {
            // The shared pointer keeps the record alive once the message is gone; the raw pointer
            // handed out beside it is good only while this one is held.
            kept = message.owned;
            *data = message.data;
        } else {
            queue.Post(message);
        }
    }
    return kept;
}

TEST(DragRecord, APostedRecordLivesUntilDeliveryAndGoesWithItsTarget) {
    // A weak pointer sees whether the record still exists without keeping it alive itself.
    std::weak_ptr<DragRecord> watch;
    {
        auto owner = std::make_unique<Owner>();
        auto record = Pictorion::SlideDroppedRecord(nullptr, 1);
        watch = record;
        // Moving the pointer leaves the queue as the only owner; a copy kept here would hold the
        // record past the target's end and fail the second check.
        Pictorion::PostDragRecord(nullptr, owner.get(), 1456, std::move(record));
        EXPECT_FALSE(watch.expired()) << "the queue keeps the record";
        // Nothing has been popped yet, so only the target's destruction can free the record.
        owner.reset();
        EXPECT_TRUE(watch.expired()) << "a target deleted before delivery frees it";
    }

    Owner owner;
    auto record = Pictorion::PictureDroppedRecord(nullptr, "Dog", nullptr);
    watch = record;
    Pictorion::PostDragRecord(nullptr, &owner, 1457, std::move(record));
    void* data = nullptr;
    std::shared_ptr<void> kept = TakeRecordFor(&owner, &data);
    ASSERT_FALSE(watch.expired()) << "the receiver keeps the shared pointer";
    EXPECT_EQ(data, watch.lock().get());
    EXPECT_EQ(static_cast<DragRecord*>(data)->name, "Dog");
    // The last owner lets go here, so a record still alive afterwards would mean a reference left
    // in the queue.
    kept.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
