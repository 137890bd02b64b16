#pragma once

#include <atomic>
// The units at the head of every player: they produce sound from a source
// object instead of processing an input. AUInputBase attaches its source
// at initialise and after every property that names it, and renders it
// under a lock that property writes take too, so a source is never
// replaced within a slice. AULimitedInput reports the source's length as
// its read-only "Duration"; FileInputUnit ('INPT' 'FILE') reads a sound
// file by path (property 64001) or a source made by a factory (64000),
// whichever was set last: an empty factory leaves it with no source.

#include "audio/engine/AUSources.h"
#include "audio/engine/TSYUnits.h"
#include "frameworks/extrabase/CAGuard.h"

#include <memory>
#include <string>

// Private properties of the input units.
inline constexpr uint32_t kAUInputPropSourceFactory = 64000; // AUSourceFactory
inline constexpr uint32_t kAUInputPropFilePath = 64001;      // the path's UTF-8 bytes

// Makes a new source for the unit (owned by the unit), or null.
using AUSourceFactoryProc = AUSourceBase* (*)(void* refCon, AUInputBase* unit);
struct AUSourceFactory {
    AUSourceFactoryProc function = nullptr;
    void* refCon = nullptr;
};

inline constexpr uint32_t kAULimitedInputDurationParam = 0;

class AUInputBase : public plat::UnitBase {
  public:
    explicit AUInputBase(uint32_t outputs = 1, uint32_t groups = 0);
    ~AUInputBase() override;

    plat::UnitStatus reset(uint32_t scope, uint32_t element) override;

    AUSourceBase* Source() const { return mSource.get(); }
    const CAStreamBasicDescription& InputFormat() const { return mInputFormat; }

  protected:
    virtual AUSourceBase* CreateSource() { return nullptr; }
    virtual void SourceChanged(AUSourceBase*) {}

    // Makes and attaches a source unless one is attached; a failure leaves
    // none and answers its status.
    OSStatus AttachSource();
    void DetachSource();
    // A source of another format tells the unit's listeners, once the
    // property guard is let go: a listener may take the player's own locks,
    // which the render path takes in the other order.
    void TellFormatChange();

    plat::UnitStatus renderBus(uint32_t& flags, const plat::UnitTimeStamp& timeStamp,
                               uint32_t bus, uint32_t frames, plat::UnitBufferList& io) override;
    plat::UnitStatus initializeUnit() override;
    void uninitializeUnit() override;
    plat::UnitStatus getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                         uint32_t& outSize, bool& outWritable) override;
    plat::UnitStatus getUnitProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                     uint32_t& ioSize) override;
    plat::UnitStatus setUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                     const void* data, uint32_t size) override;
    bool streamFormatWritable(uint32_t scope, uint32_t) override {
        return scope == plat::kUnitScopeOutput;
    }
    bool elementCountWritable(uint32_t scope) override { return scope == plat::kUnitScopeOutput; }
    plat::UnitStatus changeStreamFormat(uint32_t scope, uint32_t element,
                                        const plat::StreamFormat& oldFormat,
                                        const plat::StreamFormat& newFormat) override;

    std::unique_ptr<AUSourceBase> mSource;
    AUSourceFactory mSourceFactory;
    CAStreamBasicDescription mInputFormat;
    CAGuard mPropertyGuard{"AUInputBase::mPropertyGuard"};
    std::atomic<bool> mFormatNotice{false};

  private:
    static OSStatus RenderSource(void* refCon, uint32_t& flags, const AudioTimeStamp& timeStamp,
                                 uint32_t bus, uint32_t frames, AudioBufferList& io);
};

class AULimitedInput : public AUInputBase, public AUParameterNameTracker {
  public:
    AULimitedInput(uint32_t outputs, uint32_t groups, const char* identifier);

    plat::UnitStatus getParameterInfo(uint32_t scope, uint32_t id,
                                      plat::ParameterInfo& out) override;
    std::string GetKeyForParameter(uint32_t id) override;

  protected:
    // Duration = the source's length in frames of the unit's output.
    void SourceChanged(AUSourceBase* source) override;
};

class FileInputUnit : public AULimitedInput {
  public:
    FileInputUnit();

    static std::unique_ptr<plat::UnitBase> Make();
    static plat::ComponentId Register();

  protected:
    AUSourceBase* CreateSource() override;
    plat::UnitStatus getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                         uint32_t& outSize, bool& outWritable) override;
    plat::UnitStatus getUnitProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                     uint32_t& ioSize) override;
    plat::UnitStatus setUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                     const void* data, uint32_t size) override;

  private:
    std::string mFilePath; // empty: none
};
