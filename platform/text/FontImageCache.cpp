/*
 * Turns font images into cache entries and back, and reads the cache file. An image going in is
 * checked, compressed with zlib and stored with its unpacked size; an entry coming out has its
 * numbers checked against each other before memory is taken for its pixels. An entry does not hold
 * the font's name, so the name must be given again to rebuild the image.
 */
#include "platform/text/FontImageCache.h"

#include "platform/core/PropertyList.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageProtocol.h"

#include <zlib.h>

namespace plat::fontimage {

namespace {

std::optional<int64_t> integerAt(const Value& d, const char* key) {
    const ValueRef v = d.get(key);
    if (!v || !v->is(ValueKind::Integer)) return std::nullopt;
    return v->asInteger();
}

} // namespace

ValueRef cacheEntryFromImage(const Value& image) {
    if (!fontImageIsValid(image)) return nullptr;
    const Data& pixels = *image.get(kFontImageData)->asData();
    Dictionary entry;
    if (const ValueRef version = image.get(kFontImageVersion);
        version && version->is(ValueKind::String))
        entry[kFontImageVersion] = version;
    entry[kFontImageWidth] = image.get(kFontImageWidth);
    entry[kFontImageHeight] = image.get(kFontImageHeight);
    // The unpacked size, whichever way the pixels end up stored.
    entry[kCacheRawDataSize] = Value::integer(int64_t(pixels.size()));
    // compressBound is zlib's worst case, so compress does not run out of room. packedSize goes in
    // as the capacity and comes back as the bytes written.
    Data packed(compressBound(uLong(pixels.size())));
    uLongf packedSize = uLongf(packed.size());
    if (compress(packed.data(), &packedSize, pixels.data(), uLong(pixels.size())) == Z_OK) {
        packed.resize(packedSize);
        entry[kFontImageData] = Value::data(std::move(packed));
        entry[kCacheCompression] = Value::integer(1);
    } else {
        entry[kFontImageData] = Value::data(pixels);
        entry[kCacheCompression] = Value::integer(0);
    }
    return Value::dictionary(std::move(entry));
}

ValueRef imageFromCacheEntry(const Value& entry, std::string_view name) {
    if (!entry.is(ValueKind::Dictionary) || name.empty()) return nullptr;
    const auto width = integerAt(entry, kFontImageWidth);
    const auto height = integerAt(entry, kFontImageHeight);
    const auto size = integerAt(entry, kCacheRawDataSize);
    const auto compression = integerAt(entry, kCacheCompression);
    const ValueRef data = entry.get(kFontImageData);
    if (!width || !height || !size || !compression || !data || !data->is(ValueKind::Data))
        return nullptr;
    // Must come before the casts to int and the multiplication below, which rely on small positive
    // numbers.
    if (*width < 1 || *width > kFontImageMaxWidth || *height < 1 ||
        *height > kFontImageMaxHeight)
        return nullptr;
    // The size must be the image's before anything is unpacked.
    const size_t expected = fontImageRowBytes(int(*width)) * size_t(*height);
    // A 101 × 30 image has rows of 404 bytes rounded up to 416, so its size must be 12480. The
    // largest image, 2048 × 512, comes to exactly 4 MiB and still passes.
    if (*size < 0 || size_t(*size) != expected || expected > kCacheMaxRawBytes) return nullptr;
    const Data& stored = *data->asData();
    Data pixels;
    if (*compression == 1) {
        pixels.resize(expected);
        uLongf out = uLongf(expected);
        // Data that unpacks to more than the buffer makes uncompress fail; data that unpacks to
        // less leaves out below expected.
        if (uncompress(pixels.data(), &out, stored.data(), uLong(stored.size())) != Z_OK ||
            out != expected)
            return nullptr;
    } else if (*compression == 0 && stored.size() == expected) {
        pixels = stored;
    } else {
        return nullptr;
    }
    FontImage image{int(*width), int(*height), std::move(pixels)};
    return fontImageDictionary(name, image, cacheEntryVersion(entry));
}

bool cacheEntryIsBad(const Value& entry) {
    const auto bad = integerAt(entry, kCacheBadFont);
    return bad && *bad == 1;
}

std::string cacheEntryVersion(const Value& entry) {
    const ValueRef v = entry.get(kFontImageVersion);
    const StringRef* s = v ? v->asString() : nullptr;
    return s && *s ? (*s)->utf8() : std::string();
}

ValueRef readFontImageCache(const std::filesystem::path& file) {
    PropertyListRead read = readPropertyListFile(file);
    // A property list in another format counts as no cache. Only the entries' kind is checked
    // here; their contents are checked in imageFromCacheEntry.
    if (!read.value || read.format != PropertyListFormat::Binary ||
        !read.value->is(ValueKind::Dictionary))
        return nullptr;
    Dictionary kept;
    for (const auto& [key, entry] : *read.value->asDictionary())
        if (entry && entry->is(ValueKind::Dictionary)) kept[key] = entry;
    return Value::dictionary(std::move(kept));
}

} // namespace plat::fontimage
