// The media open dialog's tables and the sizes it works out.
#include "media/import/MediaImportTypes.h"

#include "documents/DocumentServices.h"
#include "framework/config/shellServices.h"
#include "framework/events/RMessage.h"
#include "framework/global/globals.h"
#include "framework/text/tString.h"
#include "platform/navigation/NavDialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Pictorion {

namespace {

// Answers the open dialog's questions from the dialog kind and a few plain values, keeping no
// state between calls. The type list and the type menu run in parallel: TypeFilterOfMenuItem turns
// a menu item into an index into the list of BuildTypeList, and TypeAdmitted tests a file against
// the entry at that index. An entry added, dropped or moved in one list therefore needs the same
// change in the other. The remaining functions choose string keys, format the preview's lines and,
// from MovieSize through PlaceMovieRect, work out where a movie goes.
const std::vector<uint32_t> kPictureList = {fourCC("BMPf"), fourCC("GIFf"), fourCC("JPEG"),
                                            fourCC("PDF "), fourCC("PICT"), fourCC("PNGf"),
                                            fourCC(".SGI"), fourCC("TPIC"), fourCC("TIFF")};

template <typename List> bool Among(const List& list, uint32_t type) {
    return std::find(std::begin(list), std::end(list), type) != std::end(list);
}

} // namespace

// A null string from the lookup is what counts as missing; a text that is present but empty is
// returned empty. The key must not be null, since it becomes the fallback string.
std::string LocalizedText(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    return text.cfString() ? text.cfString()->utf8() : std::string(key);
}

std::vector<uint32_t> BuildTypeList(int32_t dialogKind, bool supportsAAC, bool mpeg4) {
    switch (dialogKind) {
    case kDialogOpenProject:
        return {GetProjectFileType()};
    case kDialogAddPicture:
    case kDialogImportBackground:
        return kPictureList;
    case kDialogImportSound: {
        std::vector<uint32_t> list;
        // Takes index 0 when present, matching "AAC" in TypePopupKeys, so both functions need the
        // same supportsAAC or the filter picks a neighbouring type.
        if (supportsAAC) list.push_back(fourCC("M4A "));
        // AIFF to WAVE follow the menu's order. The five after WAVE have no menu entry of their
        // own and must stay behind it, or they would shift the indexes.
        for (uint32_t t : {fourCC("AIFF"), fourCC("AU  "), fourCC("CDDA"), fourCC("Mp3 "),
                           fourCC("SND "), fourCC("WAVE"), fourCC("ALAW"), fourCC("ULAW"),
                           fourCC("AIFC"), fourCC("M4B "), fourCC("M4P ")})
            list.push_back(t);
        return list;
    }
    case kDialogAddMovie:
        // 'mpg4' has to stay last, because TypeAdmitted finds it with list.back().
        if (mpeg4) return {fourCC("MooV"), fourCC("mpeg"), fourCC("mpg4")};
        return {fourCC("MooV"), fourCC("mpeg")};
    case kDialogAddFlash:
        return {fourCC("SWFL")};
    case kDialogOpenPicture:
    case kDialogIdeaMachine:
    case kDialogOpenGeneric:
        return {GetPictureFileType(), GetTemplateFileType()};
    default:
        return {};
    }
}

std::vector<std::string> TypePopupKeys(int32_t dialogKind, bool supportsAAC) {
    switch (dialogKind) {
    case kDialogAddPicture:
    case kDialogImportBackground:
        return {"ALL", "-", "BMPf", "GIFf", "JPEG", "PDF", "PICT", "PNG", "SGI", "TGA", "TIFF"};
    case kDialogImportSound: {
        std::vector<std::string> keys = {"ALL", "-"};
        if (supportsAAC) keys.push_back("AAC");
        for (const char* k : {"AIFF", "AU", "CDDA", "MP3", "SND", "WAV"})
            keys.push_back(k);
        return keys;
    }
    case kDialogAddMovie:
        return {"ALL", "-", "MooV", "MPEG"};
    default:
        return {};
    }
}

uint8_t TypeFilterOfMenuItem(int32_t item) {
    // Items 0 and 1 (the "ALL" entry and the separator) and negative items give kAllTypes. Item 4
    // gives 2, which is JPEG for pictures. An index of 255 or more would not fit beside the
    // marker, so it becomes kAllTypes too.
    return item >= 2 && item - 2 < kAllTypes ? uint8_t(item - 2) : kAllTypes;
}

bool PictureTypeReadable(uint32_t type) {
    // The list's type is spelled out because a template parameter cannot be deduced from bare
    // braces.
    return Among(std::initializer_list<uint32_t>{fourCC("BMPf"), fourCC("GIFf"), fourCC("JPEG"),
                                                 fourCC("PNGf"), fourCC("TIFF")},
                 type);
}

bool TypeAdmitted(int32_t dialogKind, const std::vector<uint32_t>& list, uint8_t filter,
                  uint32_t type, bool readable) {
    if (type == fourCC("nTyp")) return false;
    const bool pictures = dialogKind == kDialogAddPicture || dialogKind == kDialogImportBackground;
    // Has to come before the range test, as 255 lies past the end of these lists. Pictures must be
    // both listed and readable: PDF is in the list but is refused when the caller passes readable
    // as false.
    if (filter == kAllTypes) return Among(list, type) && (!pictures || readable);
    if (filter >= list.size()) return false;
    const uint32_t entry = list[filter];
    if (dialogKind == kDialogImportSound) {
        // One menu entry can stand for several types: choosing AIFF shows AIFC files as well, and
        // choosing AU shows the ULAW and ALAW ones.
        if (entry == fourCC("AIFF") && type == fourCC("AIFC")) return true;
        if (entry == fourCC("AU  ") && (type == fourCC("ULAW") || type == fourCC("ALAW")))
            return true;
    }
    // With MPEG-4 on, the last entry is 'mpg4', so the MPEG choice shows those files too. With it
    // off, the last entry is 'mpeg' itself and nothing is added.
    if (dialogKind == kDialogAddMovie && entry == fourCC("mpeg") && type == list.back())
        return true;
    return type == entry && (!pictures || readable);
}

bool IsPreviewSoundType(uint32_t type) {
    return Among(std::initializer_list<uint32_t>{fourCC("AIFF"), fourCC("AIFC"), fourCC("ALAW"),
                                                 fourCC("AU  "), fourCC("CDDA"), fourCC("M4A "),
                                                 fourCC("M4B "), fourCC("M4P "), fourCC("Mp3 "),
                                                 fourCC("SND "), fourCC("ULAW"), fourCC("WAVE"),
                                                 fourCC("band")},
                 type);
}

bool FolderListed(int32_t dialogKind, const std::string& folder, const std::string& ideaMachine) {
    if (dialogKind == kDialogIdeaMachine || ideaMachine.empty()) return true;
    std::error_code ec;
    // Compares the folders themselves, not the spelling of their paths. On an error, such as a
    // missing folder, this overload returns false instead of throwing, so the folder stays listed.
    return !std::filesystem::equivalent(folder, ideaMachine, ec);
}

uint32_t OpenDialogFlags(int32_t dialogKind) {
    return dialogKind == kDialogIdeaMachine ? plat::kNavDontAllowCreatingFolders : 0;
}

const char* OpenDialogTitleKey(int32_t dialogKind) {
    switch (dialogKind) {
    case kDialogOpenProject:
    case kDialogOpenGeneric:
        return "openDlgTitle";
    case kDialogAddPicture:
        return "addGraphicDlgTitle";
    case kDialogImportSound:
        return "importSoundDlgTitle";
    case kDialogAddMovie:
        return "addMovieDlgTitle";
    case kDialogImportBackground:
        return "importBackgDlgTitle";
    case kDialogOpenPicture:
        return "loadDlgTitle";
    case kDialogImportSong:
        return "importGarageBandSoundDlgTitle";
    case kDialogIdeaMachine:
        return "openIdeaMachine";
    default:
        return nullptr;
    }
}

const char* OpenDialogButtonKey(int32_t dialogKind) {
    switch (dialogKind) {
    case kDialogAddPicture:
    case kDialogAddMovie:
        return "addBtnTitle";
    case kDialogImportSound:
    case kDialogImportBackground:
    case kDialogImportSong:
        return "importBtnTitle";
    case kDialogOpenPicture:
        return "loadBtnTitle";
    default:
        return nullptr;
    }
}

std::string FormatFileSize(uint64_t bytes, const std::string& bytesUnit, const std::string& kb,
                           const std::string& mb, const std::string& gb) {
    char text[64];
    const double k = 1024.0;
    // The cast to int cannot overflow, as this branch stops at 1024.
    if (bytes <= 1024) {
        std::snprintf(text, sizeof text, "%d %s", int(bytes), bytesUnit.c_str());
    } else if (double(bytes) < k * k) {
        // Rounding comes after the choice of unit, so 1048575 bytes read "1024 KB" while one byte
        // more reads "1.00 MB".
        std::snprintf(text, sizeof text, "%.0f %s", double(bytes) / k, kb.c_str());
    } else if (double(bytes) < k * k * k) {
        std::snprintf(text, sizeof text, "%.2f %s", double(bytes) / (k * k), mb.c_str());
    } else {
        std::snprintf(text, sizeof text, "%.2f %s", double(bytes) / (k * k * k), gb.c_str());
    }
    return text;
}

std::string FormatFileSize(uint64_t bytes) {
    const char* table = "NavigationStrings";
    return FormatFileSize(bytes, LocalizedText(table, "bytesExt"), LocalizedText(table, "kbExt"),
                          LocalizedText(table, "mbExt"), LocalizedText(table, "gbExt"));
}

std::string FormatLongDate(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    char text[96];
    // The month's name follows the program's current locale. A result that does not fit gives a
    // length of 0, and so an empty text.
    const size_t n = std::strftime(text, sizeof text, "%e %B %Y, %H:%M", &local);
    std::string out(text, n);
    // "%e" pads a one-digit day with a space.
    if (!out.empty() && out[0] == ' ') out.erase(0, 1);
    return out;
}

dcPoint MovieSize(int width, int height, const dcRect& canvas, int32_t placement) {
    if (placement == 9 || placement == 10) return {200, 150};
    // Each side is clamped by itself: on a canvas 600 wide, 640 becomes 556 and 40 becomes 56. The
    // minimum is applied last, so on a canvas side under 100 it wins over the 44 pixel margin.
    const auto clamp = [](int side, int room) {
        side = std::min(side, room - 44);
        return side <= 55 ? 56 : side;
    };
    return {int16_t(clamp(width, canvas.right - canvas.left)),
            int16_t(clamp(height, canvas.bottom - canvas.top))};
}

dcRect PlaceMovieRect(int width, int height, const dcRect& canvas, int32_t placement) {
    const int cw = canvas.right - canvas.left, ch = canvas.bottom - canvas.top;
    const dcPoint size = MovieSize(width, height, canvas, placement);
    int w = size.x, h = size.y;
    // Tests the movie's own size, not the clamped one, and comes after MovieSize has seen the
    // original placement. An oversized movie with placement 10 therefore keeps 200 x 150 but ends
    // up centred.
    if ((width > cw || height > ch) && placement != 8 && placement != 5) placement = 6;
    const auto rect = [](int l, int t, int r, int b) {
        return dcRect{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
    };
    switch (placement) {
    case 5:
        return canvas;
    case 6: {
        // Scaled down to fit, never up.
        const double scale = std::min({1.0, double(cw) / w, double(ch) / h});
        // Keeps at least one pixel when the scaled side would round down to nothing.
        w = std::max(1, int(w * scale));
        h = std::max(1, int(h * scale));
        const int l = canvas.left + (cw - w) / 2, t = canvas.top + (ch - h) / 2;
        return rect(l, t, l + w, t + h);
    }
    case 7:
    case 9: {
        const int l = canvas.left + (cw - w) / 2, t = canvas.top + (ch - h) / 2;
        return rect(l, t, l + w, t + h);
    }
    case 10: {
        const int l = canvas.left + (ch - h) / 4, t = canvas.top + 3 * (ch - h) / 4;
        return rect(l, t, l + w, t + h);
    }
    default:
        return rect(0, 0, w, h);
    }
}

} // namespace Pictorion
