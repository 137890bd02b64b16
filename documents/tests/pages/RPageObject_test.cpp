/*
 * Exercises page objects through the factory that creates them and the calls they share: bounds,
 * flags, copying, saving and resource loading. Most cases build an object with CreatePageObject,
 * give it a fake owner, act on it and read the state back through its getters. The owner supplies
 * the archive when an object has none of its own, and its kind decides what a copy keeps. Objects
 * hold plain pointers to owners and archives here, so both are declared before the objects that
 * use them and outlive them.
 */
#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/tests/pages/PageFixture.h"

#include "vdriver/packedPoint.h"

#include <cstdlib>
#include <functional>

namespace {

using namespace pagetest;

// A sound whose flags a test may set directly.
struct FlaggedSound : RSoundPageObject {
    // The fixed type and id do not matter to the flag tests; only the four fields written by Set
    // do.
    FlaggedSound() : RSoundPageObject(kSoundObjectType, 1) {}
    void Set(int16_t changed, int16_t mark, int16_t restoring, bool animated) {
        changed_ = changed;
        changeMark_ = mark;
        restoring_ = restoring;
        pathAnimated_ = animated ? 1 : 0;
    }
    int16_t ChangedFlag() const { return changed_; }
};

class PageObjects : public PageTest {
  protected:
    FakeOwner page, library;
    // Only the kind tells the two owners apart. The copy test relies on it: a link value survives
    // under page and becomes 0 under library.
    PageObjects() { library.kind = kOwnerIsLibrary; }

    // A writable archive of the resources, open.
    std::unique_ptr<RQVKFile> Archive(const char* name,
                                      std::initializer_list<std::pair<int16_t, Bytes>> bitmaps) {
        // The last argument makes the archive read-only when true, so false is needed here for
        // Create and WriteResource to succeed.
        auto a = std::make_unique<RQVKFile>(spec(name), true, false);
        EXPECT_EQ(a->Create(), 0);
        for (const auto& [id, data] : bitmaps)
            EXPECT_EQ(a->WriteResource(uint16_t(id), kBitmapObjectType, data.data(),
                                       uint32_t(data.size())),
                      0);
        return a;
    }
};

TEST_F(PageObjects, TheFactoryMakesTheKindOfTheTypeAndNothingForOtherTypes) {
    using Check = std::function<bool(RPageObject*)>;
    // One row per accepted type: a check of the class made, the expected IsPlayable answer, and
    // whether the value passed to the factory comes back from GetHeaderValue.
    struct Case {
        const char* type;
        Check isKind;
        int16_t playable;
        bool keepsKindValue;
    };
    const Case cases[] = {
        {"tBMP",
         [](RPageObject* o) {
             // The second cast is needed to tell the two bitmap kinds apart, since a cast to the
             // base kind alone would also accept a moveable bitmap.
             return dynamic_cast<RBitMapPageObject*>(o) &&
                    !dynamic_cast<RMoveableBMPPageObject*>(o);
         },
         0, false},
        {"tMBM", [](RPageObject* o) { return dynamic_cast<RMoveableBMPPageObject*>(o); }, 0, false},
        {"tSWF", [](RPageObject* o) { return dynamic_cast<RVectorGraphicPageObject*>(o); }, 1,
         true},
        {"t3DA", [](RPageObject* o) { return dynamic_cast<RVectorGraphicPageObject*>(o); }, 1,
         true},
        {"tMOV", [](RPageObject* o) { return dynamic_cast<RMoviePageObject*>(o); }, 1, true},
        {"tWAV", [](RPageObject* o) { return dynamic_cast<RSoundPageObject*>(o); }, 1, false},
        {"tTXT", [](RPageObject* o) { return dynamic_cast<RTextPageObject*>(o); }, 0, false},
    };
    const dcRect r{10, 20, 30, 40};
    for (const Case& c : cases) {
        // The factory returns a raw pointer which the caller must delete, hence the unique_ptr.
        // The 77 is an arbitrary marker: kinds that keep the value report 77 and the others report
        // 0.
        std::unique_ptr<RPageObject> o(CreatePageObject(5, Code(c.type), &r, 77, nullptr, &page));
        ASSERT_TRUE(o) << c.type;
        EXPECT_TRUE(c.isKind(o.get())) << c.type;
        EXPECT_EQ(o->GetType(), Code(c.type));
        EXPECT_EQ(o->GetId(), 5);
        EXPECT_EQ(o->GetBounds(), r);
        EXPECT_EQ(o->GetOwner(), &page);
        EXPECT_EQ(o->IsPlayable(), c.playable) << c.type;
        EXPECT_EQ(o->GetHeaderValue(), c.keepsKindValue ? 77u : 0u) << c.type;
        // A new object starts unchanged but with its change mark set, the reverse of a copy, which
        // starts changed with the mark cleared.
        EXPECT_EQ(o->GetChangeMark(), 1);
        EXPECT_EQ(o->IsChanged(), 0);
    }
    for (const char* other : {"tSCR", "tBMH", "tPTH", "tMLP", "tTHM", "tSWA", "xxxx"})
        EXPECT_EQ(CreatePageObject(1, Code(other), nullptr, 0, nullptr, &page), nullptr) << other;
}

TEST_F(PageObjects, LargeObjectsAreRefusedWhenTheDiskIsNearlyFull) {
    easel.lowDisk = true;
    for (const char* large : {"tSWF", "tMOV", "t3DA"})
        EXPECT_EQ(CreatePageObject(1, Code(large), nullptr, 0, nullptr, &page), nullptr) << large;
    // One disk check per large type, three in total. The count must still be 3 after the small
    // types, which shows that they are made without asking about the disk at all.
    EXPECT_EQ(easel.diskChecks, 3);
    for (const char* small : {"tBMP", "tMBM", "tWAV", "tTXT"}) {
        std::unique_ptr<RPageObject> o(
            CreatePageObject(1, Code(small), nullptr, 0, nullptr, &page));
        EXPECT_TRUE(o) << small;
    }
    EXPECT_EQ(easel.diskChecks, 3);
}

// The copy is made as if the source belonged to the given owner, so the
// link value follows the given owner's kind.
TEST_F(PageObjects, ACopyKeepsIdAndTypeAndStartsChangedWithoutRuntime) {
    for (FakeOwner* owner : {&page, &library}) {
        // The source belongs to the library in both passes, so any difference between the two
        // copies comes from the owner given for the copy.
        std::unique_ptr<RPageObject> source(
            CreatePageObject(7, kBitmapObjectType, nullptr, 0, nullptr, &library));
        auto* bitmap = static_cast<RBitMapPageObject*>(source.get());
        bitmap->SetContent(HandleOf(BitmapRecord(2, 1, {0xFF0000FF, 0xFF00FF00})), 16);
        bitmap->SetLinkValue(5);
        // Hiding the source and giving it a mark makes its state differ from what the copy should
        // have. The zeros checked below therefore show a reset and not merely an inherited value.
        bitmap->Hide();
        bitmap->SetChanged(0, 1);
        const dcRect r{1, 2, 3, 4};
        // Id 99 is passed on purpose: with a source given, the copy takes the source's id 7 and
        // ignores this one. The rectangle, in contrast, does come from the argument.
        std::unique_ptr<RPageObject> copy(
            CreatePageObject(99, kBitmapObjectType, &r, 0, source.get(), owner));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetId(), 7);
        EXPECT_EQ(copy->GetType(), kBitmapObjectType);
        EXPECT_EQ(copy->IsChanged(), 1);
        EXPECT_EQ(copy->IsRuntimeLoaded(), 0);
        EXPECT_EQ(copy->IsRemoved(), 0);
        EXPECT_EQ(copy->GetChangeMark(), 0);
        EXPECT_EQ(copy->GetRawUseCount(), source->GetRawUseCount() + 1);
        EXPECT_EQ(copy->GetLinkValue(), owner == &page ? 5 : 0);
        EXPECT_EQ(copy->GetOwner(), owner);
        EXPECT_EQ(copy->GetBounds(), r);
        EXPECT_EQ(source->GetOwner(), &library);
        auto* copied = static_cast<RBitMapPageObject*>(copy.get());
        // Different handles with equal bytes: the copy has pixels of its own, so changing or
        // freeing one object's bitmap leaves the other's alone.
        EXPECT_NE(copied->GetWorkingBitmap(), bitmap->GetWorkingBitmap());
        EXPECT_EQ(BytesOf(copied->GetWorkingBitmap()), BytesOf(bitmap->GetWorkingBitmap()));
    }
    std::unique_ptr<RPageObject> sound(
        CreatePageObject(1, kSoundObjectType, nullptr, 0, nullptr, &page));
    // A source of another type is refused with null; the sound is not converted to a bitmap.
    EXPECT_EQ(CreatePageObject(1, kBitmapObjectType, nullptr, 0, sound.get(), &page), nullptr);
}

TEST_F(PageObjects, ThePackedWordHoldsThePairAndTheTwoSmallValues) {
    // From the top bit down, the word holds first in 11 bits, second in 11, twoBit in 2 and
    // eightBit in 8. For {5, 9, 0x34, 2} that gives 0xA00000 + 0x2400 + 0x200 + 0x34 = 0x00A02634.
    // The first row fills every field to its maximum, so a wrong width or shift would show.
    struct Case {
        RPackedInfo info;
        uint32_t word;
    };
    const Case cases[] = {
        {{2047, 2047, 255, 3}, 0xFFFFFFFF},
        {{5, 9, 0x34, 2}, 5u << 21 | 9u << 10 | 2u << 8 | 0x34},
        {{0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackInfo(c.info), c.word);
        const RPackedInfo back = UnpackInfo(c.word);
        EXPECT_EQ(back.first, c.info.first);
        EXPECT_EQ(back.second, c.info.second);
        EXPECT_EQ(back.eightBit, c.info.eightBit);
        EXPECT_EQ(back.twoBit, c.info.twoBit);

        RVectorGraphicPageObject animation(k3DAnimationObjectType, 1, 0);
        // The argument order differs from the order of the struct: the two-bit value comes first
        // and the eight-bit value last, with the pair between them as one packed point.
        animation.SetPackedInfo(c.info.twoBit,
                                PackPoint(int16_t(c.info.first), int16_t(c.info.second)),
                                c.info.eightBit);
        EXPECT_EQ(animation.GetHeaderValue(), c.word);
        RPackedInfo unpacked;
        EXPECT_EQ(animation.GetPackedInfo(&unpacked), c.word);
        EXPECT_EQ(unpacked.first, c.info.first);
        EXPECT_EQ(unpacked.twoBit, c.info.twoBit);
    }
}

TEST_F(PageObjects, SetChangedKeepsTheFlagOfAPathAnimatedObject) {
    // The first four fields set up the object, the next two are the arguments of SetChanged, and
    // the last three are the results. The answer is the changed flag as it was before the call,
    // even where the call alters it.
    struct Case {
        bool animated;
        int16_t changed, mark, restoring;
        int16_t value, giveMark;
        int16_t answer, changedAfter, markAfter;
    };
    const Case cases[] = {
        {false, 0, 1, 0, 1, 0, 0, 1, 1}, // a first change keeps the mark
        {false, 1, 1, 0, 0, 0, 1, 0, 0}, // changing a change drops it
        {false, 1, 1, 1, 0, 0, 1, 0, 1}, // not while restoring
        {false, 1, 0, 0, 1, 1, 1, 1, 1}, // asked for
        {true, 0, 0, 0, 1, 0, 0, 0, 0},  // animated: the flag stays
        {true, 1, 0, 0, 0, 1, 1, 1, 1},  // only the mark is taken
    };
    for (const Case& c : cases) {
        FlaggedSound o;
        o.Set(c.changed, c.mark, c.restoring, c.animated);
        EXPECT_EQ(o.SetChanged(c.value, c.giveMark), c.answer);
        EXPECT_EQ(o.ChangedFlag(), c.changedAfter);
        EXPECT_EQ(o.GetChangeMark(), c.markAfter);
    }
    FlaggedSound o;
    EXPECT_EQ(o.Changed(1, 0), 0); // the driver's notice is SetChanged
    EXPECT_EQ(o.IsChanged(), 1);
}

TEST_F(PageObjects, ResourcesAreRemovedOnlyFromAWritableArchive) {
    auto writable = Archive("own.dbx", {{5, Bytes(12, 'a')}});
    RQVKFile readOnly(writable->Path(), true, true);
    page.archive = &readOnly;
    RBitMapPageObject o(kBitmapObjectType, 5);
    o.SetOwner(&page);
    // Both removals answer 0, so the return value does not tell whether anything was removed. The
    // size lookups through the writable archive do: 0 means the resource is still there.
    EXPECT_EQ(o.RemoveResources(), 0);
    uint32_t size = 0;
    EXPECT_EQ(writable->GetResourceSize(5, kBitmapObjectType, &size), 0);
    // The object's own archive takes precedence over the read-only one of its owner, which is
    // still set.
    o.SetArchive(writable.get());
    EXPECT_EQ(o.RemoveResources(), 0);
    EXPECT_NE(writable->GetResourceSize(5, kBitmapObjectType, &size), 0);
}

TEST_F(PageObjects, AnObjectReadsFromItsOwnArchiveElseItsOwners) {
    auto ownerFile = Archive("owner.dbx", {{3, Bytes(4, 'o')}});
    auto ownFile = Archive("own.dbx", {{3, Bytes(6, 's')}});
    page.archive = ownerFile.get();
    RBitMapPageObject o(kBitmapObjectType, 3);
    memObject* h = nullptr;
    uint32_t size = 0;
    // With neither an archive nor an owner there is nowhere to read from: the answer is -1 and the
    // handle stays null.
    EXPECT_EQ(LoadPageObjectResource(&o, 3, kBitmapObjectType, &h, &size), -1);
    EXPECT_EQ(h, nullptr);
    o.SetOwner(&page);
    ASSERT_EQ(LoadPageObjectResource(&o, 3, kBitmapObjectType, &h, &size), 0);
    EXPECT_EQ(BytesOf(h), Bytes(4, 'o'));
    EXPECT_EQ(size, 4u);
    // A loaded handle belongs to the caller, who must free it before using the variable for the
    // next load.
    memFreeHandle(h);
    o.SetArchive(ownFile.get());
    ASSERT_EQ(LoadPageObjectResource(&o, 3, kBitmapObjectType, &h, &size), 0);
    EXPECT_EQ(BytesOf(h), Bytes(6, 's'));
    memFreeHandle(h);
    // Before this call h still holds the handle just freed. The null checked afterwards shows that
    // a failed load clears the output, so callers are not left with a stale handle.
    EXPECT_NE(LoadPageObjectResource(&o, 4, kBitmapObjectType, &h, &size), 0);
    EXPECT_EQ(h, nullptr);
}

TEST_F(PageObjects, SaveWritesTheDataUnderItsHeaderEntry) {
    RPcnFile file(spec("saved.dbx"), false);
    ASSERT_EQ(file.Create(), 0);
    RSoundPageObject empty(kSoundObjectType, 2);
    // A sound without data has nothing to write and answers -1.
    EXPECT_EQ(empty.Save(file), -1);
    RSoundPageObject sound(kSoundObjectType, 2, HandleOf(Bytes(9, 'w')));
    sound.SetBounds({120, 60, 150, 90});
    ASSERT_EQ(sound.Save(file), 0);
    dcRect r;
    // Starting from -1 makes the 0 expected below a value really read from the entry.
    int32_t value = -1;
    void* buffer = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(file.ReadResourceWithHeader(2, kSoundObjectType, &r, &value, &buffer, &length), 0);
    EXPECT_EQ(r, (dcRect{120, 60, 150, 90}));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length),
              Bytes(9, 'w'));
    // The buffer from ReadResourceWithHeader is released with std::free, not with memFreeHandle as
    // the handles of LoadPageObjectResource are.
    std::free(buffer);
}

// Every kind marks itself removed when the page removes it.
TEST_F(PageObjects, HideAndShowSetAndClearTheRemovedFlag) {
    for (const char* type : {"tBMP", "tMBM", "tSWF", "t3DA", "tMOV", "tWAV", "tTXT"}) {
        std::unique_ptr<RPageObject> o(CreatePageObject(1, Code(type), nullptr, 0, nullptr, &page));
        // No runtime is created first, so the flag must work for an object that is not on the
        // stage.
        o->Hide();
        EXPECT_EQ(o->IsRemoved(), 1) << type;
        o->Show();
        EXPECT_EQ(o->IsRemoved(), 0) << type;
    }
}

TEST_F(PageObjects, TheDriversViewGivesTheBoundsAsPackedCorners) {
    RTextPageObject o(kTextObjectType, 1);
    // The right edge, -5, lies left of the left edge, 10. The rectangle must come back as given,
    // neither reordered nor with the sign lost in packing.
    o.SetRect(PackPoint(10, 20), PackPoint(-5, 300));
    EXPECT_EQ(o.GetBounds(), (dcRect{10, 20, -5, 300}));
    int32_t topLeft = 0, bottomRight = 0;
    o.GetRect(&topLeft, &bottomRight);
    EXPECT_EQ(topLeft, PackPoint(10, 20));
    EXPECT_EQ(bottomRight, PackPoint(-5, 300));
    o.SetPathAnimated(true);
    EXPECT_TRUE(o.IsPathAnimated());
}

} // namespace
