/*
 * Lets pages play sounds through the audio layer without knowing it: a maker builds an RSound from
 * the page's archive and wraps it in the page's own interface. Installing swaps the maker in and
 * keeps the former one, which removing puts back.
 */
#include "shell/RPageSounds.h"

#include "audio/RSound.h"

namespace Pictorion {

namespace {

class RAudioPageSound final : public RPageSound {
  public:
    explicit RAudioPageSound(std::unique_ptr<RSound> sound) : sound_(std::move(sound)) {}

    // Copies the RSound, so that the clone owns a separate object.
    std::unique_ptr<RPageSound> Clone() const override {
        return std::make_unique<RAudioPageSound>(std::make_unique<RSound>(*sound_));
    }
    // A page sound that loops goes on looping; any other plays once.
    void Play(bool loop) override { sound_->Play(int16_t(!loop)); }
    void Stop() override { sound_->Stop(); }
    void SetVolume(int32_t volume) override { sound_->SetVolume(volume); }
    int32_t GetVolume() const override { return sound_->volume(); }
    uint32_t GetDuration() const override { return sound_->GetDuration(); }
    bool IsPlayingOnce() const override { return sound_->IsLoopReleased() && sound_->playing(); }

  private:
    std::unique_ptr<RSound> sound_;
};

RAudioPageSoundMaker gMaker;
RPageSoundMaker* gPrevious = nullptr;
bool gInstalled = false;

} // namespace

std::unique_ptr<RPageSound> RAudioPageSoundMaker::MakeSound(uint16_t id, int16_t,
                                                            resArchive archive) {
    if (!archive) return nullptr;
    auto sound = std::make_unique<RSound>();
    sound->SetVolume(0x10000);
    sound->SetFade(0);
    // An error alone does not reject the sound; it is dropped only if it has no source either.
    if (sound->SetResource(int16_t(id), 0, archive) != 0 && !sound->hasSource()) return nullptr;
    return std::make_unique<RAudioPageSound>(std::move(sound));
}

void InstallPageSounds() {
    // A second install would save gMaker as its own predecessor and lose the real one.
    if (gInstalled) return;
    gPrevious = SetPageSoundMaker(&gMaker);
    gInstalled = true;
}

void RemovePageSounds() {
    if (!gInstalled) return;
    SetPageSoundMaker(gPrevious);
    gPrevious = nullptr;
    gInstalled = false;
}

} // namespace Pictorion
