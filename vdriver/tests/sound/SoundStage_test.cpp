// A WAVE file imported into the sound container, stored as a 'tWAV'
// resource and played by the driver's sound channels.

#include "vdriver/sound/vdSoundDriverState.h"
#include "vdriver/sound/vdSoundImport.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/tests/sound/FakeSoundServices.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <gtest/gtest.h>

namespace {

using namespace vdsoundtest;

class SoundOnStage : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        vdInstallSoundChannels();
    }
    void TearDown() override {
        StageTest::TearDown();
        vdRemoveSoundChannels();
    }
    // Imports the file and stores the container as sound `id`.
    void addSound(int16_t id, const soundtest::Bytes& file) {
        uint32_t size = 0;
        uint16_t code = 0xFFFF;
        void* block =
            vdSoundImportFile(file.data(), uint32_t(file.size()), kvdImportConvert, &size, &code);
        ASSERT_EQ(code, kvdImportDone);
        const auto* bytes = static_cast<const uint8_t*>(block);
        add(kvdSoundType, id, vdtest::Bytes(bytes, bytes + size));
        memFreePtr(block);
    }
    FakeSoundLayer layer;
};

TEST_F(SoundOnStage, AnImportedSoundPlaysFromItsResourceAfterAScreenUpdate) {
    const std::vector<int32_t> source = soundtest::testSamples(4410, 1, 22050, 16);
    addSound(12, soundtest::pcmWave(source, 1, 22050, 16));
    start();
    ASSERT_NE(state.channels, nullptr);

    int16_t done = -1;
    vdChannelService* service = vdGetChannelService();
    ASSERT_TRUE(service->play(state, 12, 40, audioPlacement{}, &done));
    vdScreenUpdate(true); // the channel service runs after the redraw
    ASSERT_EQ(layer.sounds.size(), 1u);
    EXPECT_EQ(layer.log, (std::vector<std::string>{"memory", "open", "play 0"}));
    EXPECT_EQ(done, 0);

    // The sound object was made from the container as it is stored.
    memObject* data = layer.sounds[0]->container;
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data));
    const soundtest::Decoded decoded = soundtest::readContainer(bytes, memGetHandleSize(data));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.frames, 4410u);
    EXPECT_GT(soundtest::snrDb(soundtest::as16(source, 16), decoded.samples), 26.0);

    // The stage object's sounds stop with it.
    service->stopOwner(state, 40);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(layer.sounds[0]->disposed);
}

} // namespace
