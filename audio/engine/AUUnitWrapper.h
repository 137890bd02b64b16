#pragma once
// One audio unit as the players use it: each call throws a failing status
// as CAException, and the output format is read once and then served from
// a cache that a listener on the stream format keeps current.

#include "audio/engine/AUGraphWrapper.h"

class AUUnitWrapper : public AUVersionAdapter {
  public:
    AUUnitWrapper() = default;
    explicit AUUnitWrapper(AudioUnit unit) { SetUp(unit); }
    ~AUUnitWrapper() override;

    unsigned GetVersion() const override { return mVersion; }
    void GetOutputFormat(CAStreamBasicDescription& out) override { GetOutputFormat(out, 0); }
    virtual void GetOutputFormat(CAStreamBasicDescription& out, uint32_t element);
    void AddRenderNotifyImpl(AURenderCallback proc, void* userData) override;
    void RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) override;
    virtual void FormatChanged(uint32_t scope, uint32_t element);

    void SetUp(AudioUnit unit);
    AudioUnit GetUnit() const { return mUnit; }
    void SetParameter(uint32_t id, uint32_t scope, uint32_t element, float value,
                      uint32_t bufferOffsetFrames = 0);
    void GetParameter(uint32_t id, uint32_t scope, uint32_t element, float& outValue);
    void SetProperty(uint32_t id, uint32_t scope, uint32_t element, const void* data,
                     uint32_t size);
    void GetProperty(uint32_t id, uint32_t scope, uint32_t element, void* data, uint32_t& ioSize);
    void AddPropertyListener(uint32_t id, plat::UnitPropertyListener proc, void* userData);
    void Reset(uint32_t scope, uint32_t element);
    void InitializeUnit();
    void UninitializeUnit();
    void StartOutput();
    void StopOutput();
    void GetUnitStreamFormat(CAStreamBasicDescription& out, uint32_t scope, uint32_t element);
    void SetUnitStreamFormat(const CAStreamBasicDescription& format, uint32_t scope,
                             uint32_t element);

  protected:
    static void FormatListener(void* userData, plat::UnitBase* unit, uint32_t id, uint32_t scope,
                               uint32_t element);
    AudioUnit Unit() const; // throws -114 before SetUp

    AudioUnit mUnit = nullptr;
    bool mIsSetUp = false;
    unsigned mVersion = 2;
    bool mListeningToFormat = false;
    CAStreamBasicDescription mOutputFormat{0, 0, 0, 0, 0, 0, 0, 0, 0};
};
