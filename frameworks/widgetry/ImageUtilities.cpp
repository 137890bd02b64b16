/*
 * Loads images from file URLs, paths and whole folders, picks a display font and restores a
 * graphics port's state. The URL functions decode through PathOfFileURL and then meet the path
 * functions at the same image loader; the public variants differ in the alpha layout they ask for.
 * Failures come back as null images, empty arrays or a status. The font choice depends on one
 * process-wide flag, gFontFellBack, which stays set until ResetAvailableFontFallback clears it.
 */
#include "frameworks/widgetry/ImageUtilities.h"

#include "platform/text/FontLibrary.h"

#include <algorithm>
#include <filesystem>

namespace Widgetry {
namespace {

namespace fs = std::filesystem;
using plat::CGImageAlphaInfo;

// -1 marks a character that is not a hex digit; PathOfFileURL refuses the URL then.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

CGImageRef loadURL(std::string_view url, CGImageAlphaInfo alpha) {
    std::string path;
    if (!PathOfFileURL(url, &path)) return nullptr;
    return plat::loadImageFile(path, alpha);
}

CGImageRef loadPath(std::string_view path, CGImageAlphaInfo alpha) {
    std::error_code ec;
    // The error_code form keeps is_directory from throwing. A path that does not exist is no
    // directory, so it goes on to the loader.
    if (path.empty() || fs::is_directory(fs::path(path), ec)) return nullptr;
    return plat::loadImageFile(fs::path(path), alpha);
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

// The files directly in the folder, in name order, whose extension matches.
ImageArray imagesIn(const fs::path& folder, std::string_view extension, bool anyCase) {
    ImageArray images;
    std::error_code ec;
    std::vector<fs::path> files;
    // A folder that cannot be opened sets ec, so the loop is not entered and the result is empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        // The dot goes, so callers pass "tiff" and not ".tiff". A file without an extension
        // matches an empty one.
        if (!ext.empty()) ext.erase(0, 1);
        if (anyCase ? equalNoCase(ext, extension) : ext == extension) files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting the paths makes the array repeatable.
    std::sort(files.begin(), files.end());
    // A matching file that does not load is left out, so the array can be shorter than the list of
    // files.
    for (const fs::path& f : files)
        if (CGImageRef image = plat::loadImageFile(f, CGImageAlphaInfo::PremultipliedFirst))
            images.push_back(std::move(image));
    return images;
}

bool gFontFellBack = false;

} // namespace

bool ImagesEqual(const CGImageRef& a, const CGImageRef& b) {
    // Two null images are equal; a null and a real one are not.
    if (!a || !b) return a == b;
    return a->provider == b->provider;
}

bool PathOfFileURL(std::string_view url, std::string* path) {
    constexpr std::string_view kScheme = "file://";
    if (url.size() <= kScheme.size() || !equalNoCase(url.substr(0, kScheme.size()), kScheme))
        return false;
    std::string_view rest = url.substr(kScheme.size());
    if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
    if (rest.empty() || rest[0] != '/') return false;
    // Decoded into a local string, so *path is left untouched whenever the URL is refused.
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must be there: "%20" gives 2 * 16 + 0 = 32, a space, while a trailing
            // "%2" is refused.
            if (i + 2 >= rest.size()) return false;
            int hi = hexDigit(rest[i + 1]), lo = hexDigit(rest[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = char(hi * 16 + lo);
            // A zero byte would end the path early wherever it is used as a C string.
            if (c == '\0') return false;
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        }
        out += c;
    }
    *path = std::move(out);
    return true;
}

CGImageRef CGImageCreateWithURL(std::string_view url) {
    return loadURL(url, CGImageAlphaInfo::First);
}
CGImageRef CGImageCreatePremultipliedWithURL(std::string_view url) {
    return loadURL(url, CGImageAlphaInfo::PremultipliedFirst);
}
CGImageRef CGImageCreateNoAlphaWithURL(std::string_view url) {
    return loadURL(url, CGImageAlphaInfo::NoneSkipFirst);
}
CGImageRef CGImageCreateWithPath(std::string_view path) {
    return loadPath(path, CGImageAlphaInfo::First);
}
CGImageRef CGImageCreatePremultipliedWithPath(std::string_view path) {
    return loadPath(path, CGImageAlphaInfo::PremultipliedFirst);
}
CGImageRef CGImageCreateNoAlphaWithPath(std::string_view path) {
    return loadPath(path, CGImageAlphaInfo::NoneSkipFirst);
}

ImageArray CopyImagesWithExtensionAtURL(std::string_view extension, std::string_view folderURL) {
    std::string path;
    if (!PathOfFileURL(folderURL, &path)) return {};
    return imagesIn(path, extension, false);
}

ImageArray CopyImagesWithExtensionAtPath(std::string_view extension, std::string_view folderPath) {
    if (folderPath.empty()) return {};
    return imagesIn(fs::path(folderPath), extension, true);
}

OSStatus GetAvailableFont(int16_t* family, int16_t* size, int16_t* style) {
    if (!family || !size || !style) return plat::kParamErr;
    auto library = plat::FontLibrary::shared();
    int arialBlack = library ? library->familyNumber("Arial Black") : -1;
    OSStatus status = arialBlack >= 0 ? 0 : kFontNotFoundErr;
    int chosen = arialBlack;
    *style = 0;
    *size = 16;
    // After one fallback this branch is taken even if "Arial Black" is found later; the status
    // still reports that lookup, so it can be 0 while the fallback font is returned.
    if (arialBlack < 0 || gFontFellBack) {
        int lucida = library ? library->familyNumber("Lucida Grande") : -1;
        chosen = lucida >= 0 ? lucida : 0; // else the system font
        *style = plat::kFontBold;
        *size = 18;
        gFontFellBack = true;
    }
    *family = int16_t(std::clamp(chosen, 0, 32767));
    return status;
}

void ResetAvailableFontFallback() {
    gFontFellBack = false;
}

// Holds a reference to the port and copies of its settings, so the port must outlive this object.
StPortRestorer::StPortRestorer(plat::GraphicsPort& port)
    : port_(port), face_(port.textFace()), clip_(port.clip()), back_(port.backColor()),
      fore_(port.foreColor()) {}

StPortRestorer::~StPortRestorer() {
    port_.setForeColor(fore_);
    port_.setBackColor(back_);
    // textFace() gives access to the port's own settings, so assigning to it puts them back.
    port_.textFace() = face_;
    port_.setClip(clip_);
}

} // namespace Widgetry
