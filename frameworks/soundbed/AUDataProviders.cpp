/*
 * Reports zero parameter bytes and leaves the caller's memory untouched.
 */
#include "frameworks/soundbed/AUDataProviders.h"

OSStatus AURawDataProviderBase::GetDecompressionParameters(void*, uint32_t& size) {
    size = 0;
    return 0;
}
