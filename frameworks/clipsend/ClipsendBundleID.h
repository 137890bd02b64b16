#pragma once
// The framework's own bundle, Clipsend.framework beside libClipsend.so.

#include "frameworks/fundora/EXBundleID.h"

class ClipsendBundleID : public EXBundleIDClass<ClipsendBundleID, EXBundleID> {
  public:
    static const void* bundleAnchor();
};
