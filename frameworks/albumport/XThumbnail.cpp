/*
 * Finds, checks and makes small PNG versions of picture files in the user's cache folder. A
 * thumbnail's name is the MD5 of the picture's file URI, so the path can be worked out without any
 * index. Ensure ties the steps together: it computes the path, keeps a thumbnail whose recorded
 * URI and modification time still match, and otherwise makes a new one. The URI and time that Make
 * writes must therefore be formed just as IsValidFor forms them, or each call would make the
 * thumbnail again.
 */
#include "frameworks/albumport/XThumbnail.h"

#include "platform/core/Digest.h"
#include "platform/core/SafeFile.h"
#include "platform/fs/FileRef.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/ImageScale.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace XThumbnail {

namespace fs = std::filesystem;

namespace {

// A thumbnail file larger than this is no thumbnail.
constexpr size_t kMaxThumbnailBytes = size_t(4) << 20;

std::optional<fs::path> cacheFolder() {
    // A relative or empty value is ignored and the next choice is tried; with neither variable
    // absolute there is no cache folder.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return fs::path(xdg);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".cache";
    return std::nullopt;
}

std::string uriOf(const std::string& file) {
    // Made absolute and normalised first, so that different spellings of one path give the same
    // URI and so the same thumbnail name.
    auto url = plat::FileURL::fromPath(fs::absolute(file).lexically_normal().string());
    return url ? url->string() : std::string();
}

std::optional<int64_t> mtimeOf(const std::string& file) {
    struct stat st{};
    // Follows links and accepts regular files only, so a folder has no time and gets no thumbnail.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return int64_t(st.st_mtime);
}

// The picture decoded no larger than needed for the normal size, with
// its own size.
plat::Status decode(const std::vector<uint8_t>& bytes, const std::string& file,
                    plat::SurfaceRef* out, int* ownWidth, int* ownHeight) {
    const plat::ImageKind kind = plat::imageKindOf(bytes, fs::path(file).filename().string());
    plat::JpegNeed need;
    int w = 0, h = 0;
    if (kind == plat::ImageKind::Jpeg && plat::readJpegSize(bytes, &w, &h) == plat::kStatusOK &&
        std::max(w, h) > kNormalSize) {
        // The long side must reach the normal size, the short one in
        // proportion (rounded up, so the scale chosen is never too small).
        const int64_t longSide = std::max(w, h);
        // With a long side three times the normal size, a short side of 100 asks for 34, not 33.
        need.width = int((int64_t(w) * kNormalSize + longSide - 1) / longSide);
        need.height = int((int64_t(h) * kNormalSize + longSide - 1) / longSide);
    }
    return plat::decodeImage(bytes, kind, out, need, ownWidth, ownHeight);
}

bool writePrivately(const fs::path& target, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;
    // The thumbnail folders are the user's alone.
    for (fs::path p = target.parent_path(); p.filename() != "thumbnails" && p.has_parent_path();
         p = p.parent_path())
        ::chmod(p.c_str(), 0700);
    // The loop stops on reaching the thumbnails folder without changing it, so that folder gets
    // its mode here.
    if (fs::path folder = target.parent_path().parent_path(); folder.filename() == "thumbnails")
        ::chmod(folder.c_str(), 0700);
    std::string pattern = plat::temporaryPatternFor(target).string();
    // mkstemp replaces the pattern's ending in place, so from here on the string holds the name of
    // the real temporary file.
    const int fd = ::mkstemp(pattern.data()); // 0600
    if (fd < 0) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // error ends it and leaves the count short.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // The rename comes last, after the data is complete and flushed, so the target's name never
    // refers to a half-written thumbnail. On failure the temporary file is removed.
    if (!ok || ::rename(pattern.c_str(), target.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

} // namespace

std::optional<fs::path> NormalFolder() {
    auto cache = cacheFolder();
    if (!cache) return std::nullopt;
    return *cache / "thumbnails" / "normal";
}

std::string PathFor(const std::string& file) {
    auto folder = NormalFolder();
    const std::string uri = uriOf(file);
    if (!folder || uri.empty()) return {};
    return (*folder / (plat::md5Hex(uri) + ".png")).string();
}

bool IsSharedThumbnail(const std::string& path) {
    auto folder = NormalFolder();
    if (!folder) return false;
    const fs::path thumbnails = folder->parent_path();
    const fs::path p = fs::path(path).lexically_normal();
    // Compares whole path components, so a sibling such as "thumbnails-old" does not match.
    // Normalising beforehand takes out "..", which could otherwise lead outside the folder after a
    // matching start.
    auto [end, _] = std::mismatch(thumbnails.begin(), thumbnails.end(), p.begin(), p.end());
    return end == thumbnails.end();
}

bool IsValidFor(const std::string& thumbnail, const std::string& file) {
    const auto mtime = mtimeOf(file);
    if (!mtime) return false;
    std::vector<uint8_t> bytes;
    if (plat::readWholeFile(thumbnail, kMaxThumbnailBytes, &bytes) != plat::kStatusOK) return false;
    plat::PngTexts texts;
    if (plat::readPngTexts(bytes, &texts) != plat::kStatusOK) return false;
    bool uri = false, time = false;
    for (const auto& [key, value] : texts) {
        if (key == kURIKey) uri = value == uriOf(file);
        if (key == kMTimeKey) time = value == std::to_string(*mtime);
    }
    // Both entries must be present and equal; a PNG lacking either one is not valid for the
    // picture.
    return uri && time;
}

Result Make(const std::string& file, const std::string& thumbnail) {
    // The time is taken before the bytes are read. If the file changes in between, the thumbnail
    // records the older time and fails the next check, rather than passing as current.
    const auto mtime = mtimeOf(file);
    std::vector<uint8_t> bytes;
    if (!mtime || plat::readWholeFile(file, plat::kMaxImageFileBytes, &bytes) != plat::kStatusOK)
        return Result::Unreadable;
    plat::SurfaceRef picture;
    int w = 0, h = 0;
    if (decode(bytes, file, &picture, &w, &h) != plat::kStatusOK || !picture)
        return Result::NotAPicture;
    // w and h are the picture's own size, not that of the surface, which may be smaller when a
    // JPEG was decoded at reduced size.
    const int longSide = std::max(w, h);
    int tw = w, th = h;
    if (longSide > kNormalSize) {
        // Rounds to the nearest pixel: a short side of 100 under a long side of three times the
        // normal size gives 33. A very narrow picture could round to 0, so the result is raised to
        // 1.
        tw = std::max(1, int((int64_t(w) * kNormalSize + longSide / 2) / longSide));
        th = std::max(1, int((int64_t(h) * kNormalSize + longSide / 2) / longSide));
    }
    plat::SurfaceRef small = picture;
    // The decoded surface is compared with the target size, so a picture that already has that
    // size is encoded without scaling.
    if (tw != picture->width() || th != picture->height()) {
        small = plat::newImageSurface(uint64_t(tw), uint64_t(th));
        if (!small) return Result::NotAPicture;
        const plat::Rect all{0, 0, tw, th};
        plat::drawScaled(*picture, *small, all, all, {.over = false});
    }
    plat::PngOptions options;
    options.level = 3;
    options.filter = plat::PngFilter::Up;
    // The picture's own size is noted for readers that show it.
    const plat::PngTexts texts = {{kURIKey, uriOf(file)},
                     {kMTimeKey, std::to_string(*mtime)},
                     {"Thumb::Size", std::to_string(bytes.size())},
                     {"Thumb::Image::Width", std::to_string(w)},
                     {"Thumb::Image::Height", std::to_string(h)},
                     {"Software", "Daubery"}};
    std::vector<uint8_t> png;
    if (plat::encodePng(*small, options, texts, &png) != plat::kStatusOK) return Result::NotWritten;
    return writePrivately(thumbnail, png) ? Result::Made : Result::NotWritten;
}

std::string Ensure(const std::string& file) {
    const std::string thumbnail = PathFor(file);
    if (thumbnail.empty()) return {};
    // A valid thumbnail is returned without decoding the picture. An empty result means that there
    // is no cache folder or URI, or that making the thumbnail failed.
    if (IsValidFor(thumbnail, file)) return thumbnail;
    return Make(file, thumbnail) == Result::Made ? thumbnail : std::string();
}

} // namespace XThumbnail
