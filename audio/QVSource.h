#pragma once
// The engine source of one sound object: it reads the object's container
// reader through the reader's decoder, 16-bit frames in the container's own
// rate and channels (the player's input converts them). A player's input
// makes it by the factory given as its input property.

#include "audio/engine/AUSources.h"
#include "audio/engine/AUInputUnits.h"
#include "audio/engine/AUPlayer.h"
#include "frameworks/soundbed/AUDataProviders.h"

#include <memory>
#include <vector>

struct waveObj;

class QVSource final : public AULimitedSource {
  public:
    // Decodes the frames asked for from the frame asked for; frames past
    // the sound, or that fail to decode, are silence.
    class DataProvider final : public AULimitedDataProvider {
      public:
        // Over a reader the caller keeps while the provider lives.
        explicit DataProvider(waveObj* reader);
        // Over a reader of its own, and the bytes it reads.
        DataProvider(waveObj* owned, std::vector<uint8_t> bytes);
        ~DataProvider() override;

        OSStatus Reset() override;
        OSStatus GetRawData(const plat::UnitTimeStamp& time, uint32_t& frames,
                            plat::UnitBufferList& list, void*) override;
        void ApplyMinFrameCount(uint32_t frames) override;

      private:
        std::vector<uint8_t> mBytes; // before the reader: it reads from them
        waveObj* mReader;
        bool mOwnsReader;
        std::vector<int16_t> mPiece;
        uint32_t mPosition = 0;
    };

    QVSource(AUInputBase* unit, waveObj* reader) : AULimitedSource(unit), mReader(reader) {}
    AULimitedDataProvider* CreateDataProvider() override;

    // The input's source factory over a reader that outlives the player's
    // use of it; null when no reader is given.
    static AUSourceBase* Make(void* reader, AUInputBase* unit);
    // The input property that makes sources over `reader` (none: the input
    // lets go of its source).
    static AUPropertyData FactoryProperty(waveObj* reader);

  private:
    waveObj* mReader;
};
