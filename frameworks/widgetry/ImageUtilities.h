#pragma once
// Images from files with a chosen alpha treatment, the images of a folder,
// the library's display font and the port state saved for a scope.

#include "platform/gfx/GraphicsPort.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/toolbox/System.h"

#include <string>
#include <string_view>
#include <vector>

namespace Widgetry {

using plat::CGImageRef;
using plat::OSStatus;

// Images hold their pixels while any reference lives; two are the same
// image when they share their data.
using ImageArray = std::vector<CGImageRef>;
bool ImagesEqual(const CGImageRef& a, const CGImageRef& b);

// From a file URL ("file://" and a percent-encoded absolute path); none for
// any other URL or a file that does not load.
CGImageRef CGImageCreateWithURL(std::string_view url);
CGImageRef CGImageCreatePremultipliedWithURL(std::string_view url);
CGImageRef CGImageCreateNoAlphaWithURL(std::string_view url);
// From a path (not a folder).
CGImageRef CGImageCreateWithPath(std::string_view path);
CGImageRef CGImageCreatePremultipliedWithPath(std::string_view path);
CGImageRef CGImageCreateNoAlphaWithPath(std::string_view path);

// The premultiplied images of the files directly in a folder whose
// extension is the one given: compared exactly by URL, without regard to
// case by path. Sub-folders and what they hold are left out; a folder that
// cannot be read gives an empty array.
ImageArray CopyImagesWithExtensionAtURL(std::string_view extension, std::string_view folderURL);
ImageArray CopyImagesWithExtensionAtPath(std::string_view extension, std::string_view folderPath);

// The display font: "Arial Black" plain at 16, else "Lucida Grande" bold at
// 18 from then on in this process. kParamErr for a missing argument; else
// 0 when "Arial Black" exists, kFontNotFoundErr when not.
constexpr OSStatus kFontNotFoundErr = -8796;
OSStatus GetAvailableFont(int16_t* family, int16_t* size, int16_t* style);
// Forgets the fallback (tests).
void ResetAvailableFontFallback();

// Saves a port's colours, text settings and clip; puts them back when it
// goes.
class StPortRestorer {
  public:
    explicit StPortRestorer(plat::GraphicsPort& port);
    ~StPortRestorer();
    StPortRestorer(const StPortRestorer&) = delete;
    StPortRestorer& operator=(const StPortRestorer&) = delete;

  private:
    plat::GraphicsPort& port_;
    plat::TextFace face_;
    plat::Region clip_;
    plat::RGB back_;
    plat::RGB fore_;
};

// A path from a file URL; false for another URL.
bool PathOfFileURL(std::string_view url, std::string* path);

} // namespace Widgetry
