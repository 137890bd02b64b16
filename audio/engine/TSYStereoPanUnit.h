#pragma once
// The program's stereo pan effect ('aufx' 'SPAN' 'TSY '): parameter 0,
// "Pan", from 0 to 1 (0.5 at first), attenuates one side of a canonical
// stereo stream through a paner; other formats pass unchanged. Render
// quality (property 26) sets the length of the paner's ramps; the unit
// works in place (property 29, which cannot be set).

#include "audio/engine/AUPaner.h"
#include "audio/engine/TSYUnits.h"
#include "platform/audiounit/EffectBase.h"

#include <memory>
#include <mutex>

inline constexpr uint32_t kTSYStereoPanParam = 0;

class TSYStereoPanUnit : public plat::EffectBase, public AUParameterNameTracker {
  public:
    TSYStereoPanUnit();
    ~TSYStereoPanUnit() override;

    plat::UnitStatus getParameterInfo(uint32_t scope, uint32_t id,
                                      plat::ParameterInfo& out) override;
    std::string GetKeyForParameter(uint32_t id) override;
    // The paner for the current format (null: none); for tests.
    AUPaner* Paner() const;

    static std::unique_ptr<plat::UnitBase> Make();
    // Registers the unit in the process (once is enough; again replaces it).
    static plat::ComponentId Register();

  protected:
    plat::UnitStatus processBufferLists(uint32_t& flags, plat::UnitBufferList& io,
                                        uint32_t frames) override;
    plat::UnitStatus getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                         uint32_t& outSize, bool& outWritable) override;
    bool streamFormatWritable(uint32_t, uint32_t) override { return true; }
    plat::UnitStatus changeStreamFormat(uint32_t scope, uint32_t element,
                                        const plat::StreamFormat& oldFormat,
                                        const plat::StreamFormat& newFormat) override;
    plat::UnitStatus initializeUnit() override;
    void uninitializeUnit() override;

  private:
    void MakePaner();

    struct PanerDeleter {
        void operator()(AUPaner* paner) const { DeletePaner(paner); }
    };
    // Swapped whole on a format change, so a render keeps the one it took.
    mutable std::mutex mPanerMutex; // for its writers and readers outside a render
    plat::RenderShared<AUPaner, PanerDeleter> mPaner;
    plat::UnitBase::ParameterValues mPan;
};
