/*
 * Translates between four-character file types, name endings and content kinds by searching small
 * constant tables. To identify a file, GetFileTypeCode normalizes the stored type, looks up the
 * type of the name ending and weighs the two, with the ending winning a disagreement. The
 * program's own picture, template and project types are not in the tables as constants; they are
 * asked from the document services at the time of each lookup. kContentNotImportable serves
 * throughout as the answer for "not recognized".
 */
#include "documents/files/FileTypes.h"

#include "documents/DocumentServices.h"
#include "framework/config/shellServices.h"
#include "framework/files/filePath.h"

#include <strings.h>

#include <filesystem>

#include <algorithm>
#include <array>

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

// Pairs a type with an ending, without the dot and in lower case. Two tables use it in opposite
// directions: one holds a single ending for each type, the other may list several endings for the
// same type.
struct Extension {
    uint32_t type;
    const char* extension;
};
// Used from type to ending. An empty ending here gives the same answer as a type that is not
// listed.
constexpr std::array kExtensions = {
    Extension{fourCC("BMPf"), "bmp"},  Extension{fourCC("IPOD"), "m4v"},
    Extension{fourCC("JPEG"), "jpg"},  Extension{fourCC("MooV"), "mov"},
    Extension{fourCC("PDF "), "pdf"},  Extension{fourCC("PICT"), "pict"},
    Extension{fourCC("PSD "), "psd"},  Extension{fourCC("SWFL"), "swf"},
    Extension{fourCC("StMc"), ""},     Extension{fourCC("StWn"), "exe"},
    Extension{fourCC("TIFF"), "tiff"}, Extension{fourCC("ToGo"), "togo"},
    Extension{fourCC("mpeg"), "mpeg"}, Extension{fourCC("mpg4"), "mp4"},
};

template <size_t N> bool among(const std::array<uint32_t, N>& types, uint32_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// The tests run from movie to picture and the first hit decides. Only pictures look at asMoveable,
// and only the value 1 counts: 'JPEG' with 1 gives kContentMoveableBitmap, with 0 or 2
// kContentBitmap.
uint32_t GetContentKindForFileType(uint32_t type, int16_t asMoveable) {
    if (among(kMovieTypes, type)) return kContentMovie;
    if (among(kSoundTypes, type)) return kContentSound;
    if (type == fourCC("SWFL")) return kContentFlash;
    if (among(kPictureTypes, type))
        return asMoveable == 1 ? kContentMoveableBitmap : kContentBitmap;
    return kContentNotImportable;
}

// The answer is a string literal, never null, so callers need not free it; an unknown type gives
// an empty string.
const char* GetExtensionForFileType(uint32_t type) {
    for (const Extension& e : kExtensions)
        if (e.type == type) return e.extension;
    if (type == GetPictureFileType()) return "dbx";
    if (type == GetTemplateFileType()) return "dbt";
    if (type == GetProjectFileType()) return "dbp";
    return "";
}

// Several content kinds share one companion type; 0 means the kind has none.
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

namespace {

// The stored types kept as they are (after the three renamings).
constexpr std::array kStoredTypes = {
    fourCC("BMPf"), fourCC("AIFF"), fourCC("AIFC"), fourCC("ALAW"), fourCC(".SGI"),
    fourCC("M4A "), fourCC("GIFf"), fourCC("JPEG"), fourCC("M4P "), fourCC("M4B "),
    fourCC("TIFF"), fourCC("WAVE"), fourCC("mpg4"), fourCC("tSWF"), fourCC("mpeg"),
    fourCC("TPIC"), fourCC("ULAW"), fourCC("PDF "), fourCC("PICT"), fourCC("PNGf"),
    fourCC("MooV"), fourCC("Mp3 ")};

// Name endings in the order they are tried (the first match wins).
constexpr std::array kDetectedEndings = {
    Extension{fourCC("SWFL"), "swf"},  Extension{fourCC("PICT"), "pic"},
    Extension{fourCC("PICT"), "pict"}, Extension{fourCC("PICT"), "pct"},
    Extension{fourCC("AIFF"), "aif"},  Extension{fourCC("AIFF"), "aiff"},
    Extension{fourCC("PNGf"), "png"},  Extension{fourCC("TIFF"), "tif"},
    Extension{fourCC("TIFF"), "tiff"}, Extension{fourCC(".SGI"), "sgi"},
    Extension{fourCC("TPIC"), "tga"},  Extension{fourCC("PDF "), "pdf"},
    Extension{fourCC("PSD "), "psd"},  Extension{fourCC("mpg4"), "mp4"},
    Extension{fourCC("mpg4"), "m4v"},  Extension{fourCC("mpeg"), "mpg"},
    Extension{fourCC("mpeg"), "mpeg"}, Extension{fourCC("AIFC"), "aifc"},
    Extension{fourCC("WAVE"), "wav"},  Extension{fourCC("SND "), "snd"},
    Extension{fourCC("AU  "), "au"},   Extension{fourCC("ULAW"), "ulw"},
    Extension{fourCC("Mp3 "), "mp3"},  Extension{fourCC("CDDA"), "cdda"},
    Extension{fourCC("M4A "), "m4a"},  Extension{fourCC("M4A "), "aac"},
    Extension{fourCC("M4B "), "m4b"},  Extension{fourCC("M4P "), "m4p"},
    Extension{fourCC("JPEG"), "jpg"},  Extension{fourCC("JPEG"), "jpeg"},
    Extension{fourCC("JPEG"), "jfif"}, Extension{fourCC("JPEG"), "jp2"},
    Extension{fourCC("GIFf"), "gif"},  Extension{fourCC("BMPf"), "bmp"},
    Extension{fourCC("MooV"), "mov"},  Extension{0, "dbx"},
    Extension{0, "dbt"},               Extension{0, "dbp"},
    Extension{fourCC("SSQR"), "savedsearch"}, Extension{fourCC("band"), "band"},
};

// AIFF and AIFC are one class, so are the three u-law and A-law kinds.
uint32_t ClassOf(uint32_t type) {
    // Other types form a class of their own, so comparing classes is the same as comparing types
    // for them.
    if (type == fourCC("AIFC")) return fourCC("AIFF");
    if (type == fourCC("ULAW") || type == fourCC("ALAW")) return fourCC("AU  ");
    return type;
}

} // namespace

uint32_t GetTypeOfNameEnding(const std::string& name) {
    // The last dot counts, so "scan.old.TIF" is judged by "TIF".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return kContentNotImportable;
    // A name that ends in a dot gives an empty ending, which matches no entry.
    std::string ending = name.substr(dot + 1);
    // Only ASCII letters are lowered, whatever the locale, which is enough because the table's
    // endings are plain lower-case ASCII.
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const Extension& e : kDetectedEndings) {
        if (ending != e.extension) continue;
        // Type 0 in the table marks the program's own document endings, whose types are looked up
        // here. Of these three, "dbp" is the one left for the last return.
        if (e.type) return e.type;
        if (ending == "dbx") return GetPictureFileType();
        if (ending == "dbt") return GetTemplateFileType();
        return GetProjectFileType();
    }
    return kContentNotImportable;
}

// Takes the stored type and the name apart from any file, so the decision itself needs no disk
// access. storedRead tells whether storedType could be read; when it is false, the name alone
// decides.
uint32_t GetFileTypeCode(uint32_t storedType, bool storedRead, const std::string& name) {
    const uint32_t documentTypes[] = {GetPictureFileType(), GetTemplateFileType(),
                                      GetProjectFileType()};
    uint32_t document = kContentNotImportable;
    // A document type of 0 is skipped, so that a stored type of 0 cannot pass for a document.
    if (storedRead)
        for (uint32_t t : documentTypes)
            if (t && storedType == t) document = t;
    uint32_t stored = storedRead ? storedType : 0;
    // Alternative codes are renamed first, since kStoredTypes lists only the renamed forms and
    // would reject the others.
    if (stored == fourCC("MPG3")) stored = fourCC("Mp3 ");
    else if (stored == fourCC("BMP ")) stored = fourCC("BMPf");
    else if (stored == fourCC("MPG ")) stored = fourCC("mpeg");
    // A stored type outside the list counts only if it is one of the document types; otherwise it
    // becomes kContentNotImportable. An unread type is 0 here and takes the same path.
    if (!among(kStoredTypes, stored)) stored = document;
    const uint32_t ending = GetTypeOfNameEnding(name);
    // When both agree, the class is the answer and not the exact type: stored 'AIFC' with "a.aifc"
    // gives 'AIFF'. Without a usable stored type the same name falls through to the next line and
    // gives 'AIFC'.
    if (ClassOf(stored) == ClassOf(ending)) return ClassOf(ending);
    // On disagreement a known ending wins: stored 'PICT' with "a.jpg" gives 'JPEG', while with
    // plain "a" the stored 'PICT' stands.
    return ending != kContentNotImportable ? ending : stored;
}

uint32_t GetFileTypeCode(const fileSpec& file) {
    if (!file.isValid()) return kContentNotImportable;
    uint32_t type = 0, creator = 0;
    const bool read = file.getTypeAndCreator(&type, &creator) == 0;
    // Only the last path component is passed on, so a dot in a folder name, as in
    // "/my.files/song", is not taken for the start of an ending.
    return GetFileTypeCode(type, read,
                           std::filesystem::path(file.path()).filename().string());
}

} // namespace Pictorion
