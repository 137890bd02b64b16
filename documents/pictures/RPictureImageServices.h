#pragma once
// The picture records' forms of the media driver's bitmap image services:
// attached records split by CopyBitmapHandle, records ("jpeg" and "png"
// image records too) decoded into ports by DecodeImageRecord, port images
// of any depth.

#include "vdriver/paths/bitmapImages.h"

namespace Pictorion {

class RPictureImageServices : public RBitmapImageServices {
  public:
    int32_t CopyBitmapHandle(memObject* bitmap, memObject** first, memObject** second,
                             bool plain) override;
    int32_t DecodeImageRecord(memObject* record, uint16_t port, const dcRect& r) override;
    std::shared_ptr<const dcImage> CreateCGImageFromPort(uint16_t port) override;
};

// Installs the one instance as the driver's services; answers the previous.
RBitmapImageServices* InstallPictureImageServices();

} // namespace Pictorion
