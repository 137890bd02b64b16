/*
 * Exercises the registry that keeps one path record per page object, using fake objects and a
 * picture file held in memory. The tests store, copy and remove records and compare what a lookup,
 * a listener or the file then shows. Records are found by the object's type and id rather than its
 * address, so a record loaded from a file can be looked up through an object the registry has not
 * met. Saving writes one resource per record, and loading takes the resource id that saving gave
 * out.
 */
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/tests/FakePicture.h"

#include "framework/events/CListener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using namespace Pictorion;

// A picture file keeping its resources in memory.
class MemoryPcnFile : public RPictureFileView {
  public:
    // Hands out a fresh malloc block and keeps no pointer to it, so releasing it is up to the
    // caller. A missing resource answers -1 and leaves the outputs untouched.
    int32_t ReadWithHeader(int16_t id, uint32_t type, int32_t outRect[2], int32_t*, void** outData,
                           uint32_t* outLength) override {
        auto it = resources.find({id, type});
        if (it == resources.end()) return -1;
        if (outRect) outRect[0] = outRect[1] = 0;
        *outData = std::malloc(it->second.size());
        std::memcpy(*outData, it->second.data(), it->second.size());
        *outLength = uint32_t(it->second.size());
        return 0;
    }
    // A refused write returns before anything is stored or logged, so written holds only the ids
    // that succeeded. Writing the same id and type again replaces the earlier bytes.
    int32_t WriteWithHeader(int16_t id, uint32_t type, const int32_t*, int32_t, const void* data,
                            uint32_t length, bool) override {
        if (failAt == id) return -34;
        const auto* bytes = static_cast<const uint8_t*>(data);
        resources[{id, type}].assign(bytes, bytes + length);
        written.push_back(id);
        return 0;
    }
    std::map<std::pair<int16_t, uint32_t>, std::vector<uint8_t>> resources;
    std::vector<int16_t> written;
    // The id whose write fails. SaveAll numbers from 1, so 0 lets its writes through.
    int16_t failAt = 0;
};

// Logs the object pointer carried by each change message, in order, and ignores other messages.
struct Changes : CListener {
    std::vector<void*> objects;
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId == RPathAnimationsRegistry::kChangedMessage) objects.push_back(m.data);
    }
};

// Type and id together form the key under which the registry files an object's record.
FakePageObject object(uint32_t type, int16_t id) {
    FakePageObject o;
    o.type = type;
    o.id = id;
    return o;
}

constexpr uint32_t kBitmap = 0x74424D50; // "tBMP"
constexpr uint32_t kMovie = 0x744D4F56;  // "tMOV"

TEST(PathRegistry, RecordsAreKeptPerObjectAndEveryChangeIsBroadcast) {
    RPathAnimationsRegistry registry;
    Changes changes;
    registry.AddListener(&changes);
    FakePageObject a = object(kBitmap, 3), b = object(kBitmap, 4);
    EXPECT_EQ(registry.Find(&a), nullptr);
    EXPECT_EQ(registry.Find(nullptr), nullptr);

    const RPathAnimationData path({0x00010002, 0x00030004}, true, false);
    registry.Set(&a, &path);
    RPathAnimationData* stored = registry.Find(&a);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &path); // a copy
    EXPECT_EQ(stored->GetSteps(), path.GetSteps());
    EXPECT_EQ(stored->GetPageObject(), &a);
    // Same type but id 4 instead of 3, so b does not share the record.
    EXPECT_EQ(registry.Find(&b), nullptr);
    EXPECT_EQ(changes.objects, std::vector<void*>{&a});

    registry.Remove(&a);
    EXPECT_EQ(registry.Find(&a), nullptr);
    registry.Remove(&a); // nothing left to remove: no change
    // One entry comes from Set and one from the first Remove.
    EXPECT_EQ(changes.objects, (std::vector<void*>{&a, &a}));
}

TEST(PathRegistry, SetStepsKeepsTheLoopFlag) {
    RPathAnimationsRegistry registry;
    FakePageObject a = object(kBitmap, 3);
    // There is no record yet, so this makes one, with its loop flag off.
    registry.SetSteps(&a, {0x00010001}, false);
    ASSERT_NE(registry.Find(&a), nullptr);
    EXPECT_FALSE(registry.Find(&a)->GetLoop());
    registry.Find(&a)->SetLoop(true);
    // Steps and ping-pong flag are replaced in the existing record; the loop flag set by hand just
    // before survives.
    registry.SetSteps(&a, {0x00020002, 0x00030003}, true);
    EXPECT_TRUE(registry.Find(&a)->GetLoop());
    EXPECT_TRUE(registry.Find(&a)->GetPingPong());
    EXPECT_EQ(registry.Find(&a)->GetSteps().size(), 2u);
    registry.SetSteps(nullptr, {1}, false);
    // The null object was ignored, and the two earlier calls for a share one record.
    EXPECT_EQ(registry.Count(), 1u);
}

TEST(PathRegistry, CopyPathNeedsTwoObjectsWithDifferentIds) {
    RPathAnimationsRegistry registry;
    FakePageObject a = object(kBitmap, 3), sameId = object(kMovie, 3), other = object(kBitmap, 9);
    const RPathAnimationData path({0x00050005}, false, true);
    registry.Set(&a, &path);
    registry.CopyPath(&a, &a);
    // The types differ, so these are two different keys, yet the equal id 3 is enough to refuse
    // the copy.
    registry.CopyPath(&a, &sameId);
    EXPECT_EQ(registry.Find(&sameId), nullptr);
    // Ids 9 and 3 differ, so here it is only the missing source record that stops the copy.
    registry.CopyPath(&other, &sameId); // nothing to copy
    EXPECT_EQ(registry.Find(&sameId), nullptr);
    registry.CopyPath(&a, &other);
    ASSERT_NE(registry.Find(&other), nullptr);
    EXPECT_EQ(registry.Find(&other)->GetSteps(), path.GetSteps());
    EXPECT_TRUE(registry.Find(&other)->GetLoop());
    // The copy points at its new object, not at the one it was copied from.
    EXPECT_EQ(registry.Find(&other)->GetPageObject(), &other);
}

TEST(PathRegistry, AnimatedObjectsAreThoseNotPaused) {
    RPathAnimationsRegistry registry;
    FakePageObject a = object(kBitmap, 1), b = object(kBitmap, 2);
    // An empty registry counts as all paused.
    EXPECT_EQ(registry.AllPaused(), 1);
    const RPathAnimationData path({0x00010001}, false, false);
    registry.Set(&a, &path);
    registry.Set(&b, &path);
    // The paused state is read from the object at each call, so changing it needs no call to the
    // registry.
    b.paused = true;
    EXPECT_EQ(registry.GetAnimatedObjects(), std::vector<RPathAnimationData*>{registry.Find(&a)});
    EXPECT_EQ(registry.AllPaused(), 0);
    a.paused = true;
    EXPECT_TRUE(registry.GetAnimatedObjects().empty());
    EXPECT_EQ(registry.AllPaused(), 1);
}

TEST(PathRegistry, SaveAllWritesIdsInKeyOrderAndLoadOneRegistersUnderTheKeyRead) {
    RPathAnimationsRegistry registry;
    // Key order: type unsigned, then id signed.
    FakePageObject high = object(0xF0000000, 1), low = object(kBitmap, 5),
                   negative = object(kBitmap, -2);
    // The step counts 1, 2 and 3 tell the records apart once they are loaded again.
    registry.SetSteps(&high, {1}, false);
    registry.SetSteps(&low, {2, 2}, false);
    registry.SetSteps(&negative, {3, 3, 3}, true);
    MemoryPcnFile file;
    ASSERT_EQ(registry.SaveAll(file), 0);
    // Resource ids count up in key order: tBMP with -2 gets 1, tBMP with 5 gets 2, and 0xF0000000
    // gets 3. Compared as signed, 0xF0000000 would be negative and come first.
    EXPECT_EQ(file.written, (std::vector<int16_t>{1, 2, 3}));

    RPathAnimationsRegistry loaded;
    uint32_t type = 0;
    int16_t id = 0;
    // Takes the resource id, not the object's id; the object's type and id come back through the
    // last two arguments. Records can be loaded in any order.
    RPathAnimationData* second = loaded.LoadOne(file, 2, &type, &id);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(type, kBitmap);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(second->GetSteps().size(), 2u);
    EXPECT_EQ(loaded.Find(&low), second);
    RPathAnimationData* first = loaded.LoadOne(file, 1, &type, &id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(id, -2);
    EXPECT_TRUE(first->GetPingPong());
    // Only three records were saved, so the read fails and no record is made.
    EXPECT_EQ(loaded.LoadOne(file, 4, &type, &id), nullptr);

    // The first failure stops the save and is answered.
    MemoryPcnFile failing;
    failing.failAt = 2;
    EXPECT_EQ(registry.SaveAll(failing), -34);
    // Record 1 stays written although the save failed, and record 3 is not tried.
    EXPECT_EQ(failing.written, std::vector<int16_t>{1});
}

TEST(PathRegistry, PathUndoGoesToTheUndoServiceWhenThereIsOne) {
    struct Undo : RPathUndoService {
        void PushPathUndo(RPageObjectView* o, RPathAnimationsRegistry* r, const char* key) override {
            object = o;
            registry = r;
            // Copied into a string, so the check at the end does not depend on how long the
            // caller's pointer stays valid.
            actionKey = key;
        }
        RPageObjectView* object = nullptr;
        RPathAnimationsRegistry* registry = nullptr;
        std::string actionKey;
    } undo;
    RPathAnimationsRegistry registry;
    FakePageObject a = object(kBitmap, 1);
    registry.RecordPathUndo(&a); // no undo manager: nothing happens
    RPathUndoService* previous = SetPathUndoService(&undo);
    registry.RecordPathUndo(&a);
    // undo is local to this test, so the earlier service is put back before it goes out of scope.
    SetPathUndoService(previous);
    EXPECT_EQ(undo.object, &a);
    EXPECT_EQ(undo.registry, &registry);
    EXPECT_EQ(undo.actionKey, "ucpa");
}

} // namespace
