#include "frameworks/albumport/XThumbnail.h"

#include "platform/core/SafeFile.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

// A cache folder of the test's own, and pictures written in it.
class ThumbnailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CACHE_HOME");
        if (old) saved = old;
        hadCache = old != nullptr;
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    }
    void TearDown() override {
        if (hadCache) ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
    }
    // A picture of the kind, w x h, left half red, right half blue.
    std::string picture(const std::string& name, int w, int h,
                        plat::ImageKind kind = plat::ImageKind::Jpeg) {
        plat::SurfaceRef s = plat::newImageSurface(uint64_t(w), uint64_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s->setPixel(x, y, x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(plat::encodeImage(*s, kind, 90, &bytes), plat::kStatusOK);
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }
    static plat::PngTexts textsOf(const std::string& png) {
        std::vector<uint8_t> bytes;
        plat::PngTexts texts;
        EXPECT_EQ(plat::readWholeFile(png, 1 << 22, &bytes), plat::kStatusOK);
        EXPECT_EQ(plat::readPngTexts(bytes, &texts), plat::kStatusOK);
        return texts;
    }
    static std::string text(const plat::PngTexts& texts, const std::string& key) {
        for (const auto& [k, v] : texts)
            if (k == key) return v;
        return "(none)";
    }
    static void setMTime(const std::string& path, time_t when) {
        struct utimbuf times{when, when};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    plat::testing::TempFolder folder;
    std::string saved;
    bool hadCache = false;
};

// The file's place and contents as the desktop's cache has them: the MD5
// of the URI in normal/, a PNG at most 128 a side in the picture's
// proportions, with its URI and modification time, private to the user.
TEST_F(ThumbnailTest, MadeWhereAndAsTheDesktopCacheKeepsThem) {
    const std::string photo = picture("sea side.jpg", 1600, 1200);
    setMTime(photo, 1767225600);
    const std::string thumb = XThumbnail::Ensure(photo);
    // md5("file://<folder>/sea%20side.jpg"), checked against the folder's
    // own URI text through the path the function names.
    ASSERT_FALSE(thumb.empty());
    EXPECT_EQ(fs::path(thumb).parent_path(), folder / "cache/thumbnails/normal");
    EXPECT_EQ(fs::path(thumb).extension(), ".png");
    EXPECT_EQ(fs::path(thumb).stem().string().size(), 32u);
    EXPECT_TRUE(XThumbnail::IsSharedThumbnail(thumb));
    EXPECT_FALSE(XThumbnail::IsSharedThumbnail(photo));

    const plat::PngTexts texts = textsOf(thumb);
    EXPECT_EQ(text(texts, "Thumb::URI"), "file://" + (folder / "sea%20side.jpg").string());
    EXPECT_EQ(text(texts, "Thumb::MTime"), "1767225600");
    EXPECT_EQ(text(texts, "Thumb::Image::Width"), "1600");
    EXPECT_EQ(text(texts, "Thumb::Image::Height"), "1200");

    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::readWholeFile(thumb, 1 << 22, &bytes), plat::kStatusOK);
    plat::SurfaceRef s;
    ASSERT_EQ(plat::decodePng(bytes, &s), plat::kStatusOK);
    EXPECT_EQ(s->width(), 128);
    EXPECT_EQ(s->height(), 96);
    // Left red, right blue, as the photo.
    EXPECT_GT((s->pixel(10, 48) >> 16) & 0xFF, 200u);
    EXPECT_GT(s->pixel(118, 48) & 0xFF, 200u);

    struct stat st{};
    ASSERT_EQ(::stat(thumb.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder / "cache/thumbnails/normal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nothing but the thumbnail is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "cache/thumbnails/normal"),
                            fs::directory_iterator()),
              1);
}

// A valid thumbnail is reused as it is; a changed file (its modification
// time) remakes it; a small picture keeps its own size.
TEST_F(ThumbnailTest, AValidThumbnailIsReusedAndAStaleOneRemade) {
    const std::string photo = picture("cat.png", 60, 40, plat::ImageKind::Png);
    setMTime(photo, 1000);
    const std::string thumb = XThumbnail::Ensure(photo);
    ASSERT_FALSE(thumb.empty());
    EXPECT_TRUE(XThumbnail::IsValidFor(thumb, photo));
    EXPECT_EQ(text(textsOf(thumb), "Thumb::Image::Width"), "60");
    struct stat before{};
    ::stat(thumb.c_str(), &before);
    setMTime(thumb, 5); // marks the file, so that a rewrite shows
    EXPECT_EQ(XThumbnail::Ensure(photo), thumb);
    struct stat again{};
    ::stat(thumb.c_str(), &again);
    EXPECT_EQ(again.st_mtime, 5);

    setMTime(photo, 2000);
    EXPECT_FALSE(XThumbnail::IsValidFor(thumb, photo));
    EXPECT_EQ(XThumbnail::Ensure(photo), thumb);
    EXPECT_EQ(text(textsOf(thumb), "Thumb::MTime"), "2000");
    EXPECT_TRUE(XThumbnail::IsValidFor(thumb, photo));
    // Another file's thumbnail is not valid for this one.
    const std::string other = picture("dog.png", 10, 10, plat::ImageKind::Png);
    EXPECT_FALSE(XThumbnail::IsValidFor(thumb, other));
}

TEST_F(ThumbnailTest, FilesThatAreNoPicturesMakeNoThumbnail) {
    std::ofstream(folder / "notes.jpg") << "not a picture at all";
    const struct {
        std::string file;
        XThumbnail::Result result;
    } cases[] = {
        {(folder / "notes.jpg").string(), XThumbnail::Result::NotAPicture},
        {(folder / "missing.jpg").string(), XThumbnail::Result::Unreadable},
        {folder.path().string(), XThumbnail::Result::Unreadable},
    };
    for (const auto& c : cases) {
        const std::string thumb = XThumbnail::PathFor(c.file);
        EXPECT_EQ(XThumbnail::Make(c.file, thumb), c.result) << c.file;
        EXPECT_FALSE(fs::exists(thumb)) << c.file;
        EXPECT_EQ(XThumbnail::Ensure(c.file), "") << c.file;
    }
    ::unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string savedHome = home ? home : "";
    ::unsetenv("HOME");
    EXPECT_EQ(XThumbnail::PathFor(picture("x.jpg", 4, 4)), "");
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
