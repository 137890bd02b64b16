#pragma once
// The base of the engine's effects: one input and one output of the same
// format. A render pulls the input straight into the output's buffers and
// processes them there, in place.

#include "platform/audiounit/UnitBase.h"

namespace plat {

class EffectBase : public UnitBase {
  public:
    EffectBase();

  protected:
    // Processes `frames` frames in place; `actionFlags` carries the input's
    // silence flag (16).
    virtual UnitStatus processBufferLists(uint32_t& actionFlags, UnitBufferList& io,
                                          uint32_t frames) = 0;

    UnitStatus renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp, uint32_t bus,
                         uint32_t frames, UnitBufferList& io) override;
    // A format set on either side is the format of both.
    UnitStatus changeStreamFormat(uint32_t scope, uint32_t element, const StreamFormat& oldFormat,
                                  const StreamFormat& newFormat) override;
};

} // namespace plat
