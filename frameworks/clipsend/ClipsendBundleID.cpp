/*
 * Expands the anchor macro once for the framework's bundle class.
 */
#include "frameworks/clipsend/ClipsendBundleID.h"

EX_DEFINE_BUNDLE_ANCHOR(ClipsendBundleID)
