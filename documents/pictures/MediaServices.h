#pragma once
// What the picture records need of media import and export: erasing an
// off-screen world to white, and the exporter's check of a destination
// file. The media layer installs its own; tests install fakes. The built-in
// forms erase through the world's own drawing and refuse a destination the
// program cannot write (its folder, or the file itself when it exists).

#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"
#include "platform/gfx/GraphicsPort.h"

#include <cstdint>

namespace Pictorion {

class RPictureMediaServices {
  public:
    virtual ~RPictureMediaServices() = default;
    virtual void EraseGWorldToWhite(plat::GraphicsPort* world, const dcRect& r);
    // Non-zero when the export destination must be refused.
    virtual int32_t exportCheckOutputFile(const fileSpec& spec);
};

// The installed services (null: the built-in ones); answers the previous.
RPictureMediaServices* SetPictureMediaServices(RPictureMediaServices* services);
RPictureMediaServices& GetPictureMediaServices();

} // namespace Pictorion

// Through the installed services.
void EraseGWorldToWhite(plat::GraphicsPort* world, const dcRect& r);
int32_t exportCheckOutputFile(const fileSpec& spec);
