#include "documents/pages/RMoviePageObject.h"

namespace Pictorion {

RMoviePageObject::RMoviePageObject(uint32_t type, int16_t id, uint32_t packedWord)
    : RPageObject(type, id), packed_(packedWord) {}

RMoviePageObject::RMoviePageObject(const RMoviePageObject& source) : RPageObject(source) {
    playable_ = 0;
}

RMoviePageObject::~RMoviePageObject() {
    if (runtimeLoaded_) ReleaseRuntime();
}

} // namespace Pictorion
