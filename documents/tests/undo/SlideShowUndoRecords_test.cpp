// The slide-show undo records post the values to restore to the
// application object; each posted value is the message's own copy.
#include "documents/undo/SlideShowUndoRecords.h"

#include "documents/DocumentServices.h"
#include "framework/events/CListener.h"
#include "framework/events/wkMessageQueue.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

// Serves only as the address that messages are sent to. It handles nothing, so the tests read the
// messages from the queue themselves.
struct FakeApplication : CListener {
    void ListenToMessage(RMessage&, int) override {}
};

// Slide settings by number, and the configurations taken back, by name.
struct FakeShow : RSlideShowDocument {
    std::map<int32_t, SlideSettings> slides;
    std::vector<std::string> taken;
    std::optional<SlideSettings> GetSlideSettings(int32_t number) override {
        auto it = slides.find(number);
        // A number without a slide gives no settings, which is how the tests present a slide that
        // was removed.
        if (it == slides.end()) return std::nullopt;
        return it->second;
    }
    // Only declared here, because the body needs the complete FakeConfig, which is defined further
    // down.
    void TakeProjectConfiguration(const RProjectConfiguration& configuration) override;
};

struct FakeConfig : RProjectConfiguration {
    explicit FakeConfig(std::string n) : name(std::move(n)) {}
    std::string name;
    // Lets a record keep a configuration of its own, as the tests pass in temporaries that are
    // gone after the constructor returns.
    std::unique_ptr<RProjectConfiguration> Copy() const override {
        return std::make_unique<FakeConfig>(name);
    }
};

void FakeShow::TakeProjectConfiguration(const RProjectConfiguration& configuration) {
    // The cast is valid because the tests create no other kind of configuration.
    taken.push_back(static_cast<const FakeConfig&>(configuration).name);
}

struct FakeSlides : PickerClipData {
    explicit FakeSlides(std::vector<int> s) : slides(std::move(s)) {}
    std::vector<int> slides;
    std::unique_ptr<PickerClipData> Copy() const override {
        return std::make_unique<FakeSlides>(slides);
    }
};

struct FakeServices : RDocumentServices {
    RSlideShowDocument* document = nullptr;
    CListener* application = nullptr;
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return nullptr; }
    RSlideShowDocument* GetCurrentDocument() override { return document; }
    CListener* GetApplicationListener() override { return application; }
};

class SlideShowUndo : public ::testing::Test {
  protected:
    void SetUp() override {
        // The message queue is global, so messages left by an earlier test would be counted in
        // this one.
        Drain();
        services.application = &application;
        services.document = &show;
        // The services are global as well. The former ones are remembered and put back in
        // TearDown, since the fixture's own object dies with the test.
        previous = SetDocumentServices(&services);
    }
    void TearDown() override {
        // Messages still waiting point at this fixture's application, so they are removed before
        // it is destroyed.
        Drain();
        SetDocumentServices(previous);
    }
    static void Drain() {
        RMessage m;
        // Pop returns false once the queue is empty, which ends the loop.
        while (wkMessageQueue::Global().Pop(m)) {
        }
    }
    // The posted messages, oldest first, taken out of the queue.
    static std::vector<RMessage> Posted() {
        std::vector<RMessage> out;
        RMessage m;
        while (wkMessageQueue::Global().Pop(m))
            out.push_back(m);
        return out;
    }

    FakeApplication application;
    FakeShow show;
    FakeServices services;
    RDocumentServices* previous = nullptr;
};

SlideSettings Settings(float interval, uint8_t advance, int16_t effect, int16_t sound) {
    SlideSettings s;
    s.interval = interval;
    s.advanceFlag = advance;
    s.transitionEffect = effect;
    s.transitionSound = sound;
    return s;
}

TEST_F(SlideShowUndo, ADurationRecordPostsTheOldValuesThenThoseInForceAtItsFirstApplication) {
    show.slides[3] = Settings(2.5f, 1, 0, 0);
    // Holds the values to restore, 7.0 and 0 for slide 3, while the slide itself stands at 2.5 and
    // 1.
    DurationToNextSlideUndoRecord record(7.0f, 0, 3);

    // Posts the 7.0 and keeps the slide's present 2.5 and 1 for the next application.
    record.Apply();
    // Posting doesn't change the show, and the application here ignores its messages, so the test
    // makes the change itself. Without it the second application would read 2.5 again and line up
    // the wrong value.
    show.slides[3] = Settings(7.0f, 0, 0, 0); // the builder restored them
    record.Apply();

    std::vector<RMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    const float want[2] = {7.0f, 2.5f};
    const uint8_t wantFlag[2] = {0, 1};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(posted[i].messageId, kMsgSetSlideDuration);
        EXPECT_EQ(posted[i].target, &application);
        EXPECT_EQ(posted[i].sender, static_cast<RSender*>(&record));
        auto* data = static_cast<DurationData*>(posted[i].data);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetDuration(), want[i]);
        EXPECT_EQ(data->GetAdvanceFlag(), wantFlag[i]);
        EXPECT_EQ(data->GetSlideNumber(), 3);
        // The message's own copy, not the record's.
        EXPECT_NE(posted[i].data, record.Posted());
    }
    // After the second application the record holds what the slide had then, 7.0, ready for a
    // third.
    EXPECT_EQ(record.Current().GetDuration(), 7.0f);
}

TEST_F(SlideShowUndo, ARecordWhoseSlideOrShowIsGonePostsItsValuesThenHoldsZeros) {
    struct Case {
        const char* what;
        bool withShow;
    } cases[] = {{"slide removed", true}, {"no show open", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a null document there is no show to ask; in the other case the show is there but
        // slide 9 isn't. Both must end the same way.
        services.document = c.withShow ? &show : nullptr;
        show.slides.clear();
        DurationToNextSlideUndoRecord duration(4.0f, 1, 9);
        TransitionSlideUndoRecord transition(5, 6, 9);
        // The saved values are posted even though the present ones can't be read. The order of
        // these two calls fixes which message is at index 0 and which at index 1.
        duration.Apply();
        transition.Apply();
        std::vector<RMessage> posted = Posted();
        ASSERT_EQ(posted.size(), 2u);
        auto* d = static_cast<DurationData*>(posted[0].data);
        EXPECT_EQ(d->GetDuration(), 4.0f);
        EXPECT_EQ(d->GetAdvanceFlag(), 1);
        auto* t = static_cast<TransitionData*>(posted[1].data);
        EXPECT_EQ(posted[1].messageId, kMsgSetSlideTransition);
        EXPECT_EQ(t->GetFirstSetting(), 5);
        EXPECT_EQ(t->GetSecondSetting(), 6);
        // Zeros take the place of the settings that couldn't be read, so the record doesn't go on
        // holding the values it has just posted.
        EXPECT_EQ(duration.Current().GetDuration(), 0.0f);
        EXPECT_EQ(duration.Current().GetAdvanceFlag(), 0);
        EXPECT_EQ(transition.Current().GetFirstSetting(), 0);
        EXPECT_EQ(transition.Current().GetSecondSetting(), 0);
    }
}

TEST_F(SlideShowUndo, ATransitionRecordExchangesTheSlidesTwoSettings) {
    // The transition's two settings are the slide's effect and sound, here 11 and 12, against the
    // 2 and 3 the record was given.
    show.slides[1] = Settings(7.0f, 0, 11, 12);
    TransitionSlideUndoRecord record(2, 3, 1);
    record.Apply();
    // Does what the application would do with the first message, so the second application reads 2
    // and 3 from the slide.
    show.slides[1] = Settings(7.0f, 0, 2, 3);
    record.Apply();
    std::vector<RMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    auto* first = static_cast<TransitionData*>(posted[0].data);
    auto* second = static_cast<TransitionData*>(posted[1].data);
    EXPECT_EQ(first->GetFirstSetting(), 2);
    EXPECT_EQ(first->GetSecondSetting(), 3);
    EXPECT_EQ(second->GetFirstSetting(), 11);
    EXPECT_EQ(second->GetSecondSetting(), 12);
    EXPECT_EQ(second->GetSlideNumber(), 1);
}

TEST_F(SlideShowUndo, APickerRecordAlternatesBetweenTheBeforeAndTheAfterConfiguration) {
    FakeSlides slides({4, 5});
    RPickerUndoRecord record(slides, FakeConfig("before"), FakeConfig("after"));
    record.SetActionName(kSlidesMovedAction);
    slides.slides.clear(); // the record holds its own copy
    // Four applications make two full rounds, enough to show that the alternation goes on after
    // the first undo and redo.
    for (int i = 0; i < 4; ++i)
        record.Apply();
    EXPECT_EQ(show.taken, (std::vector<std::string>{"before", "after", "before", "after"}));
    std::vector<RMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Even applications restore the earlier configuration and odd ones the later, and the
        // message tells the receiver which it was.
        EXPECT_EQ(posted[i].messageId, i % 2 ? kMsgSlidesReapplied : kMsgSlidesRestored);
        EXPECT_EQ(static_cast<FakeSlides*>(posted[i].data)->slides, (std::vector<int>{4, 5}));
    }
    EXPECT_EQ(record.State(), 1);
}

TEST_F(SlideShowUndo, APickerRecordDoesNothingWithoutAShow) {
    services.document = nullptr;
    RPickerUndoRecord record(FakeSlides({1}), FakeConfig("b"), FakeConfig("a"));
    record.Apply();
    EXPECT_TRUE(Posted().empty());
    // The state stays at 1, the value the test above came back to after two full rounds, so a
    // failed application doesn't shift the alternation.
    EXPECT_EQ(record.State(), 1);
}

// The receiver reads the data after the record was applied again and after
// it was deleted (under the address sanitizer a freed copy would show).
TEST_F(SlideShowUndo, PostedCopiesOutliveASecondApplicationAndTheRecord) {
    show.slides[2] = Settings(3.0f, 1, 7, 8);
    std::vector<RMessage> held;
    {
        // The records live only in this block, so they are deleted at its end while the held
        // messages remain.
        auto duration = std::make_unique<DurationToNextSlideUndoRecord>(1.5f, 0, 2);
        auto transition = std::make_unique<TransitionSlideUndoRecord>(1, 2, 2);
        auto picker =
            std::make_unique<RPickerUndoRecord>(FakeSlides({9}), FakeConfig("b"), FakeConfig("a"));
        duration->Apply();
        transition->Apply();
        picker->Apply();
        held = Posted(); // taken by the application before it handles them
        // These second messages are left in the queue on purpose, so the records are deleted with
        // messages of theirs still waiting.
        duration->Apply();
        transition->Apply();
        picker->Apply();
    }
    EXPECT_TRUE(Posted().empty()); // the deleted records' messages are dropped
    ASSERT_EQ(held.size(), 3u);
    // The values are those of the first applications, 1.5, 2 and slide 9, so neither the second
    // application nor the deletion altered the copies.
    EXPECT_EQ(static_cast<DurationData*>(held[0].data)->GetDuration(), 1.5f);
    EXPECT_EQ(static_cast<TransitionData*>(held[1].data)->GetSecondSetting(), 2);
    EXPECT_EQ(static_cast<FakeSlides*>(held[2].data)->slides, std::vector<int>{9});
}

} // namespace
