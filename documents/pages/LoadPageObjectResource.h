#pragma once
// Reading a page object's resources: from the object's own archive when it
// has one (sounds and movies in temporary files), else through its owner
// (which, for a picture file, resolves shared data).

#include <cstdint>

class memObject;

namespace Pictorion {

class RPageObject;

// (type, id) of the object's archive into a new handle the caller owns;
// its size when asked. The archive's status; -1 when the object has no
// archive to read from.
int32_t LoadPageObjectResource(const RPageObject* object, int16_t id, uint32_t type,
                               memObject** outHandle, uint32_t* outSize);

} // namespace Pictorion
