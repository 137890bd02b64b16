/*
 * Checks how clipboard commands reach the participants and how the list of clips behaves. A node
 * joins a program-wide participant list when it is constructed and leaves it when destroyed, so
 * construction order decides who is asked first and scope decides who is there at all. The nodes
 * of a test write to one shared log, which makes the order of calls across nodes visible. The list
 * tests hand over owned clips and compare a short text of types and second values. The program's
 * own clip list outlives a test, so the test that fills it also frees it.
 */
#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/ClipNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
using Log = std::vector<std::string>;

constexpr uint32_t kBitmap = fourCC("tBMP"), kText = fourCC("tTXT"), kMovie = fourCC("tMOV"),
                   kSound = fourCC("tWAV");

// A participant that logs the commands it gets.
struct Node : ClipNode {
    std::string name;
    // Borrowed, so the log has to be declared before the nodes that write to it.
    Log* log;
    int16_t canPaste = 0;
    Node(std::string n, Log* l, std::vector<uint32_t> types = {kBitmap})
        : ClipNode(std::move(types)), name(std::move(n)), log(l) {}
    void Copy() override { log->push_back(name + ".copy"); }
    void Paste() override { log->push_back(name + ".paste"); }
    void Cut() override { log->push_back(name + ".cut"); }
    // Logs before answering, so a node that was asked and refused shows up as well as one that
    // pasted.
    int16_t CanPaste() override {
        log->push_back(name + ".canPaste");
        return canPaste;
    }
    void SelectAll() override { log->push_back(name + ".selectAll"); }
};

TEST(ClipNodes, CommandsGoToTheNewestParticipant) {
    Log log;
    Node a("A", &log);
    auto b = std::make_unique<Node>("B", &log);
    DispatchCopy(1);
    DispatchCut(1);
    // B accepts, so the search ends there and A is not asked. Once B refuses, the search goes on
    // to A, which gives "B.canPaste", "A.canPaste", "A.paste".
    b->canPaste = 1;
    DispatchPaste(1);
    b->canPaste = 0;
    a.canPaste = 1;
    DispatchPaste(1);
    EXPECT_EQ(log, (Log{"B.copy", "B.cut", "B.canPaste", "B.paste", "B.canPaste", "A.canPaste",
                        "A.paste"}));
    log.clear();
    // Destroying B takes it off the participants, and the next command falls to A.
    b.reset();
    ASSERT_EQ(GetClipParticipants().size(), 1u);
    DispatchCopy(1);
    EXPECT_EQ(log, (Log{"A.copy"}));
}

TEST(ClipNodes, TheEnableFlagStopsAllButSelectAll) {
    Log log;
    Node a("A", &log);
    // A would accept a paste, so the missing "A.canPaste" below comes from the flag and not from a
    // refusal.
    a.canPaste = 1;
    DispatchCut(0);
    DispatchCopy(0);
    DispatchPaste(0);
    DispatchSelectAll(0);
    EXPECT_EQ(log, (Log{"A.selectAll"}));
}

TEST(ClipNodes, NobodyCanPasteOrNobodyIsThere) {
    Log log;
    {
        // Members of one declaration are constructed left to right, so B is the newer and is asked
        // first; both refuse and nothing is pasted.
        Node a("A", &log), b("B", &log);
        DispatchPaste(1);
    }
    EXPECT_TRUE(GetClipParticipants().empty());
    DispatchCut(1);
    DispatchCopy(1);
    DispatchPaste(1);
    DispatchSelectAll(1);
    EXPECT_EQ(log, (Log{"B.canPaste", "A.canPaste"}));
}

std::unique_ptr<ClipObject> Clip(uint32_t type, int32_t id, const std::string& data = "") {
    return std::make_unique<ClipObject>(type, id, data.data(), uint32_t(data.size()));
}

std::string Types(const ClipList& list) {
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) {
        const uint32_t t = list.At(i).GetType();
        // The first character of a code sits in the top byte, so a movie clip with second value 3
        // is written as "tMOV3 ".
        out += std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)} +
               std::to_string(list.At(i).GetSecondValue()) + " ";
    }
    return out;
}

TEST(ClipLists, AddingReplacesTheClipOfTheSameTypeOnly) {
    ClipList list;
    list.AddClip(Clip(kMovie, 1));
    list.AddClip(Clip(kBitmap, 2));
    list.AddClip(Clip(kMovie, 3));
    // The second movie clip is appended after the first is dropped, so it comes after the bitmap
    // and does not take over the old place.
    EXPECT_EQ(Types(list), "tBMP2 tMOV3 ");
    // Removing a type that is not in the list changes nothing.
    list.RemoveClipOfType(kSound);
    list.RemoveClipOfType(kBitmap);
    EXPECT_EQ(Types(list), "tMOV3 ");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(ClipLists, PagesLeaveOnlyTheBitmaps) {
    ClipList list;
    for (uint32_t t : {kMovie, kText, kBitmap, kSound})
        list.AddClip(Clip(t, 0));
    list.RemoveNonBitmapClips();
    EXPECT_EQ(Types(list), "tBMP0 ");
}

TEST(ClipLists, ANodeFindsTheNewestClipItAccepts) {
    Log log;
    Node node("N", &log, {kText, kBitmap});
    Node sounds("S", &log, {kSound});
    ClipList list;
    EXPECT_EQ(list.FindClipFor(&node), nullptr);
    list.AddClip(Clip(kBitmap, 1));
    list.AddClip(Clip(kText, 2));
    ASSERT_NE(list.FindClipFor(&node), nullptr);
    // The node accepts both clips, and the text was added last.
    EXPECT_EQ(list.FindClipFor(&node)->GetType(), kText);
    EXPECT_EQ(list.FindClipFor(&sounds), nullptr);
    EXPECT_EQ(list.FindClipFor(nullptr), nullptr);
    EXPECT_EQ(list.FindClipOfType(kBitmap)->GetSecondValue(), 1);
    EXPECT_EQ(list.FindClipOfType(kMovie), nullptr);
}

TEST(ClipObjects, KeepACopyOfTheirData) {
    std::string bytes = "stamp";
    ClipObject clip(kBitmap, 4, bytes.data(), uint32_t(bytes.size()));
    // Changes the source after construction; the clip must still read "stamp".
    bytes[0] = 'X';
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip.GetData()), clip.GetDataLength()),
              "stamp");
    // A null pointer overrides the stated length: 3 is passed, 0 is kept.
    clip.SetData(kText, 5, nullptr, 3);
    EXPECT_EQ(clip.GetData(), nullptr);
    EXPECT_EQ(clip.GetDataLength(), 0u);
    EXPECT_EQ(clip.GetType(), kText);
    EXPECT_EQ(clip.GetSecondValue(), 5);
    ClipObject unset;
    EXPECT_EQ(unset.GetType(), ClipObject::kNoType);
    EXPECT_EQ(unset.GetSecondValue(), -1);
    EXPECT_TRUE(unset.isKindOf(ClipObjectClass));
    EXPECT_TRUE(unset.isKindOf(wkxObjectClass));
    EXPECT_FALSE(unset.isKindOf(PickerClipClass));
}

// A slide's data as the slide shows would copy it.
struct Slide : SlideClipData {
    // A pointer, because Clone is const and the clones have to count into the same number.
    int* copies;
    int number;
    Slide(int* c, int n) : copies(c), number(n) {}
    std::unique_ptr<SlideClipData> Clone() const override {
        ++*copies;
        return std::make_unique<Slide>(copies, number);
    }
};

TEST(ClipObjects, APickerClipHoldsACopyOfTheSlide) {
    int copies = 0;
    // The slide is a temporary that is gone after this statement, so the clip needs its own clone,
    // made exactly once.
    PickerClip clip(Slide(&copies, 7));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(clip.GetType(), kSlideClipType);
    EXPECT_EQ(clip.GetSecondValue(), 0);
    EXPECT_EQ(clip.GetData(), nullptr);
    ASSERT_NE(clip.GetSlideData(), nullptr);
    EXPECT_EQ(static_cast<const Slide*>(clip.GetSlideData())->number, 7);
    EXPECT_TRUE(clip.isKindOf(PickerClipClass));
    EXPECT_TRUE(clip.isKindOf(ClipObjectClass));
}

TEST(ClipLists, TheProgramsListIsMadeOnFirstUse) {
    ClipList& list = GetClipList();
    EXPECT_EQ(&GetClipList(), &list);
    list.AddClip(Clip(kBitmap, 1));
    // The next GetClipList makes a new, empty list; references taken before this call are dead.
    FreeClipList();
    EXPECT_EQ(GetClipList().Count(), 0u);
    FreeClipList();
}

} // namespace
