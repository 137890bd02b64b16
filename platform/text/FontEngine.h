#pragma once
// The FreeType library shared by a font library and every font opened from
// it. Faces are made and freed under its lock; a face in use is guarded by
// its own font.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>

namespace plat {

class FontEngine {
  public:
    // NULL when FreeType cannot start.
    static std::shared_ptr<FontEngine> create();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    FT_Library library() const { return library_; }
    std::mutex& mutex() { return mutex_; }

  private:
    FontEngine() = default;
    FT_Library library_ = nullptr;
    std::mutex mutex_;
};

} // namespace plat
