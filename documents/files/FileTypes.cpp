#include "documents/files/FileTypes.h"

#include "documents/DocumentServices.h"
#include "framework/config/shellServices.h"
#include "framework/files/filePath.h"

#include <strings.h>

#include <filesystem>

#include <algorithm>
#include <array>
#include <span>

namespace Pictorion {

namespace {

constexpr std::array kMovieTypes = {fourCC("MooV"), fourCC("mpeg"), fourCC("mpg4")};
constexpr std::array kSoundTypes = {
    fourCC("SND "), fourCC("ULAW"), fourCC("WAVE"), fourCC("Mp3 "), fourCC("RMAP"),
    fourCC("CDDA"), fourCC("M4A "), fourCC("M4P "), fourCC("MPG3"), fourCC("M4B "),
    fourCC("AIFF"), fourCC("AU  "), fourCC("ALAW"), fourCC("AIFC")};
constexpr std::array kPictureTypes = {fourCC("TIFF"), fourCC("TPIC"), fourCC("PICT"),
                                      fourCC("PDF "), fourCC("PSD "), fourCC("PNGf"),
                                      fourCC("GIFf"), fourCC("JPEG"), fourCC("BMPf"),
                                      fourCC(".SGI")};

struct Extension {
    uint32_t type;
    const char* extension;
};
constexpr std::array kExtensions = {
    Extension{fourCC("BMPf"), "bmp"},  Extension{fourCC("IPOD"), "m4v"},
    Extension{fourCC("JPEG"), "jpg"},  Extension{fourCC("MooV"), "mov"},
    Extension{fourCC("PDF "), "pdf"},  Extension{fourCC("PICT"), "pict"},
    Extension{fourCC("PSD "), "psd"},  Extension{fourCC("SWFL"), "swf"},
    Extension{fourCC("StMc"), ""},     Extension{fourCC("StWn"), "exe"},
    Extension{fourCC("TIFF"), "tiff"}, Extension{fourCC("ToGo"), "togo"},
    Extension{fourCC("mpeg"), "mpeg"}, Extension{fourCC("mpg4"), "mp4"},
};
// Further name endings that tell a picture's type when it has no stored
// one; a type's own ending stays the one above.
constexpr std::array kPictureEndings = {
    Extension{fourCC("PNGf"), "png"},
    Extension{fourCC("GIFf"), "gif"},
    Extension{fourCC("JPEG"), "jpeg"},
    Extension{fourCC("TIFF"), "tif"},
};

template <size_t N> bool among(const std::array<uint32_t, N>& types, uint32_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

uint32_t GetContentKindForFileType(uint32_t type, int16_t asMoveable) {
    if (among(kMovieTypes, type)) return kContentMovie;
    if (among(kSoundTypes, type)) return kContentSound;
    if (type == fourCC("SWFL")) return kContentFlash;
    if (among(kPictureTypes, type))
        return asMoveable == 1 ? kContentMoveableBitmap : kContentBitmap;
    return kContentNotImportable;
}

const char* GetExtensionForFileType(uint32_t type) {
    for (const Extension& e : kExtensions)
        if (e.type == type) return e.extension;
    if (type == GetPictureFileType()) return "dbx";
    if (type == GetTemplateFileType()) return "dbt";
    if (type == GetProjectFileType()) return "dbp";
    return "";
}

uint32_t GetCompanionResourceType(uint32_t contentType) {
    switch (contentType) {
    case kContentFlash:
    case kContentSound:
    case kContentFrames:
    case kContentBitmap:
        return kContentThumbnail;
    case kContentText:
        return kContentTextCompanion;
    default:
        return 0;
    }
}

} // namespace Pictorion

namespace Pictorion {

uint32_t GetFileTypeCode(const fileSpec& file) {
    if (!file.isValid()) return 0;
    uint32_t type = 0, creator = 0;
    constexpr uint32_t kUnset = fourCC("    ");
    if (file.getTypeAndCreator(&type, &creator) == 0 && type != 0 && type != kUnset) return type;
    const std::string ending = std::filesystem::path(file.path()).extension().string();
    if (ending.size() < 2) return 0;
    const char* bare = ending.c_str() + 1;
    for (const auto& table :
         {std::span<const Extension>(kExtensions), std::span<const Extension>(kPictureEndings)})
        for (const Extension& e : table)
            if (*e.extension && ::strcasecmp(e.extension, bare) == 0) return e.type;
    for (const uint32_t t : {GetPictureFileType(), GetTemplateFileType(), GetProjectFileType()})
        if (::strcasecmp(GetExtensionForFileType(t), bare) == 0) return t;
    return 0;
}

} // namespace Pictorion
