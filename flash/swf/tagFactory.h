#pragma once
// Makes the tag object for a record's code.

#include "flash/swf/tag.h"

namespace swf {

class movieDef;

// The tag class for the code; codes the engine does not model come back as
// raw tagData. The colour table is modelled only after a recognised marker
// of the same definition. Null when memory runs out.
tag* makeTag(uint16_t code, const movieDef& definition);

} // namespace swf
