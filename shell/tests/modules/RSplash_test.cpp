/*
 * Moves RSplash by hand through its opening sequence, with a fake stage that logs calls and sounds
 * that end only when told. animationEnds() and soundEnds() deliver the two events that carry the
 * sequence on; keys, clicks and shutdown messages first begin the intro and then finish it. The
 * end is a log-in request that travels through the global message queue to the stage, which
 * doubles as the application, so tests call drain() before they look for it. The stage, the sound
 * maker and the queue are shared by the process, hence the swapping in SetUp and TearDown.
 */
#include "shell/modules/RSplash.h"

#include "documents/prefs/RUserFile.h"
#include "documents/tests/DocumentsFixture.h"

#include "framework/events/wkMessageQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

// Sounds that play until the test ends them.
class TestSound : public RSpatialSound {
  public:
    explicit TestSound(int16_t id) : RSpatialSound(id, 0, nullptr, 1, nullptr) {
        live()[id] = this;
    }
    ~TestSound() override {
        // A newer sound with the same id may have taken the entry over; that one must stay.
        if (live()[SoundId()] == this) live().erase(SoundId());
    }
    void Prepare() override {}
    void Play(int16_t) override { playing = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    // Finds a sound by its id. The pointers do not own: whoever received the sound from
    // makeTestSound() does, and the destructor takes the entry out.
    static std::map<int16_t, TestSound*>& live() {
        static std::map<int16_t, TestSound*> sounds;
        return sounds;
    }
    bool playing = false;
};

std::unique_ptr<RSpatialSound> makeTestSound(int16_t id) {
    return std::make_unique<TestSound>(id);
}

// A stage that logs what is done on it; sprites are numbered by their
// image, and the sprites made with a callback are remembered.
class FakeStage : public RSplashStage, public CListener {
  public:
    // Returns the image number as the sprite number, so tests can name sprites by constants such
    // as 1001. A second sprite with the same image would share the first one's entry.
    int16_t CreateSprite(uint32_t, int16_t imageId, bool callback) override {
        log.push_back("create " + std::to_string(imageId));
        live[imageId] = callback;
        return imageId;
    }
    void Show(int16_t sprite) override { log.push_back("show " + std::to_string(sprite)); }
    void StartImage(int16_t sprite, int16_t image) override {
        log.push_back("start " + std::to_string(sprite) + "/" + std::to_string(image));
    }
    void PlaceNextTo(int16_t, int16_t) override {}
    // Not logged; tests see a release by the sprite missing from live.
    void Release(int16_t sprite) override { live.erase(sprite); }
    void LoadAnimation(int16_t id) override { log.push_back("load " + std::to_string(id)); }
    void UnloadAnimation(int16_t id) override { log.push_back("unload " + std::to_string(id)); }
    void DrawBackdrop(int16_t id) override { log.push_back("backdrop " + std::to_string(id)); }
    void InvalidateStage() override {}
    int16_t OpenContent(const char* name) override {
        log.push_back(std::string("open ") + name);
        return 0;
    }
    void CloseContent(const char* name) override { log.push_back(std::string("close ") + name); }
    // Hands back the former setting, as the caller needs it to restore the switch: the tests see 1
    // while the splash is open and 0 after it is gone.
    uint16_t SetSoundSwitch(uint16_t on) override { return std::exchange(soundSwitch, on); }
    bool IsLoginless() override { return false; }
    bool StartInPicker() override { return picker; }
    CListener* Application() override { return this; }
    // The application hears the log-in requests.
    void ListenToMessage(RMessage& message, int) override {
        // The data pointer carries the request number itself, not an address, so it is cast back
        // and never followed.
        if (message.messageId == kLoginRequestMessage)
            requests.push_back(uint32_t(uintptr_t(message.data)));
    }
    bool has(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    std::vector<std::string> log;
    std::map<int16_t, bool> live;
    std::vector<uint32_t> requests;
    uint16_t soundSwitch = 0;
    bool picker = false;
};

class SplashTest : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        previousStage = SetSplashStage(&stage);
        previousMaker = RSpatialSound::SetMaker(makeTestSound);
        // Throws out messages left in the global queue, which would otherwise turn up in this
        // test.
        drain();
    }
    void TearDown() override {
        // The splash still closes its content on the stage while it is destroyed, so it goes
        // before the stage and the sound maker are put back.
        splash.reset();
        drain();
        RSpatialSound::SetMaker(previousMaker);
        SetSplashStage(previousStage);
        DocumentsFixture::TearDown();
    }
    void open(bool skip) {
        // Stored before the RSplash is made, so the setting is there whenever it is read.
        RUserFile::SetAppValue(plat::Value::boolean(skip), kSkipStartupMovieKey);
        splash = std::make_unique<RSplash>();
        ASSERT_EQ(splash->Open(), 0);
    }
    // The application's next idle pass: the queued messages delivered.
    void drain() {
        RMessage message;
        // Runs until the queue is empty, so messages posted during delivery are delivered too;
        // those without a target are dropped.
        while (wkMessageQueue::Global().Pop(message))
            if (message.target) message.target->ListenToMessage(message, message.value);
    }
    // The sprite's animation ends.
    void animationEnds(int16_t sprite) { splash->SpriteEvent(sprite, kSpriteAnimationDone); }
    void soundEnds(int16_t id) {
        // Without this check the lookup below would insert a null pointer for an unknown id and
        // then follow it.
        ASSERT_TRUE(TestSound::live().count(id)) << id;
        TestSound::live()[id]->playing = false;
        // Clearing the flag tells the splash nothing; it notices the silence in its idle call.
        splash->Idle(0);
    }

    FakeStage stage;
    RSplashStage* previousStage = nullptr;
    RSpatialSoundMaker previousMaker = nullptr;
    std::unique_ptr<RSplash> splash;
};

TEST_F(SplashTest, WithTheMovieSkippedItEndsAtStepOne) {
    open(true);
    EXPECT_EQ(stage.soundSwitch, 1);
    EXPECT_EQ(splash->Step(), 1);
    EXPECT_TRUE(stage.live.count(1001));
    animationEnds(1001); // step 1: skipped, finished
    EXPECT_EQ(splash->Step(), 2);
    EXPECT_TRUE(stage.live.empty());
    // Skipping leaves out the movie, yet the backdrop is still drawn.
    EXPECT_FALSE(stage.has("open StartupMovie"));
    EXPECT_TRUE(stage.has("backdrop 6000"));
    EXPECT_TRUE(stage.requests.empty()); // through the queue
    drain();
    EXPECT_EQ(stage.requests, (std::vector<uint32_t>{kLoginThenPaintZone}));
    // A second 700 (a click after the end, a shutdown) asks nothing more.
    splash->MouseUp(0, 0);
    RMessage done(kSplashDoneMessage, nullptr, 0);
    splash->ListenToMessage(done, 0);
    splash->ListenToMessage(done, 0);
    drain();
    EXPECT_EQ(stage.requests.size(), 1u);
    splash.reset();
    EXPECT_EQ(stage.soundSwitch, 0);
    EXPECT_TRUE(stage.has("close StarySky"));
}

TEST_F(SplashTest, AKeyDuringTheFirstStepStartsTheIntro) {
    open(false);
    // The returned 1 says the key was taken. It ends only the first step and does not skip the
    // intro.
    EXPECT_EQ(splash->KeyDown(0), 1);
    EXPECT_TRUE(splash->Begun());
    EXPECT_EQ(splash->Step(), 2);
    EXPECT_TRUE(stage.has("open StartupMovie"));
    EXPECT_TRUE(stage.has("start 1001/1000"));
    drain();
    EXPECT_TRUE(stage.requests.empty());
    // A second key finishes it.
    splash->KeyDown(0);
    drain();
    EXPECT_EQ(stage.requests.size(), 1u);
}

TEST_F(SplashTest, TheWholeIntroThenTheThemesEnd) {
    open(false);
    animationEnds(1001); // 1: the movie begins with the intro sound
    ASSERT_TRUE(TestSound::live().count(1001));
    // Sound 1001 and sprite 1001 are separate things that share a number. This ends the sprite's
    // animation, and step 3 then waits for the sound.
    animationEnds(1001); // 2: the intro sound still plays
    EXPECT_EQ(splash->Step(), 3);
    soundEnds(1001); // 3: the theme, the second backdrop, two sprites
    EXPECT_TRUE(stage.has("backdrop 6000"));
    EXPECT_TRUE(stage.live.count(11005) && stage.live.count(11002));
    for (int16_t sprite : {11002, 11005, 11004, 11007, 11011, 11009, 11012})
        animationEnds(sprite); // 4 to 10
    // The end of the intro sound led to step 4, and the seven animations bring it to 4 + 7 = 11.
    EXPECT_EQ(splash->Step(), 11);
    EXPECT_EQ(stage.live.size(), 14u);
    EXPECT_TRUE(stage.has("show 11012"));
    drain();
    EXPECT_TRUE(stage.requests.empty());
    // With all animations done the splash still waits for this sound; only its end releases the
    // sprites and sends the request.
    soundEnds(11000);
    EXPECT_TRUE(stage.live.empty());
    drain();
    EXPECT_EQ(stage.requests.size(), 1u);
    splash.reset();
    EXPECT_TRUE(stage.has("unload 11000"));
    EXPECT_TRUE(stage.has("close StartupMovie"));
}

TEST_F(SplashTest, StartInPickerLeadsToThePicker) {
    stage.picker = true;
    open(true);
    RMessage shutdown(kSplashShutdownMessage, nullptr, 0);
    splash->ListenToMessage(shutdown, 0); // begins
    splash->ListenToMessage(shutdown, 0); // finishes
    drain();
    // The picker flag changes which request is sent, not how the splash ends.
    EXPECT_EQ(stage.requests, (std::vector<uint32_t>{kLoginThenPicker}));
}

TEST_F(SplashTest, ClicksAreTakenOnlyWhileTheStarExists) {
    open(false);
    // Pressing does nothing; releasing counts. The first release begins the intro, the second
    // finishes it and removes the sprites, and the third finds nothing left to act on and returns
    // 0.
    EXPECT_EQ(splash->MouseDown(0, 0, 0, 0), 0);
    EXPECT_EQ(splash->MouseUp(0, 0), 1);
    splash->MouseUp(0, 0);
    EXPECT_TRUE(stage.live.empty());
    EXPECT_EQ(splash->MouseUp(0, 0), 0);
}

} // namespace
