// The photo grid: its thumbnail cache, shared thumbnails made on the way,
// photos that cannot be reached, the names' line, and the file view's
// answers, over the panel's own window.

#include "plugins/photopane/iPhotoFileView.h"

#include "plugins/photopane/tests/PhotopaneFixture.h"

#include "frameworks/albumport/XThumbnail.h"

#include "platform/core/notify/NotificationCenter.h"
#include "platform/text/ThemeFonts.h"
#include "platform/toolbox/ThemeText.h"

#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace photopane_test;

class FakeFile : public iAppsFileView::File {
  public:
    std::string photo, thumb;
    std::optional<std::string> name;
    bool accessible = true;
    CFURLRef GetFileURL() override { return photo.empty() ? nullptr : plat::FileURL::fromPath(photo); }
    CFDictionaryRef GetInfo() override { return nullptr; }
    CFURLRef GetThumbURL() override { return thumb.empty() ? nullptr : plat::FileURL::fromPath(thumb); }
    CFStringRef GetDisplayName() override { return name ? plat::makeString(*name) : nullptr; }
    bool HasAccessibleURL() override { return accessible; }
};

class FakeAlbum : public iAppsFileView::DataSource {
  public:
    std::vector<std::unique_ptr<FakeFile>> files;
    int GetNumberOfFiles() override { return int(files.size()); }
    iAppsFileView::File* GetFileAtIndex(int index) override {
        return index >= 0 && size_t(index) < files.size() ? files[size_t(index)].get() : nullptr;
    }
};

class PhotoGrid : public PanelWindow {
  protected:
    void SetUp() override {
        PanelWindow::SetUp();
        const char* old = std::getenv("XDG_CACHE_HOME");
        savedCache = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        view = std::make_unique<iPhotoFileView>(window.get(), plat::osType("BWSR"), 1);
        notices = plat::NotificationCenter::defaultCenter().addObserver(
            iAppsFileView::SelectionDidChangeNotification, {},
            [this](const plat::Notification&) { ++noticeCount; });
    }
    void TearDown() override {
        plat::NotificationCenter::defaultCenter().removeObserver(notices);
        view.reset();
        if (savedCache) ::setenv("XDG_CACHE_HOME", savedCache->c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
        PanelWindow::TearDown();
    }
    // n photos whose thumbnails are small pictures of their own.
    void fill(int n) {
        for (int i = 0; i < n; ++i) {
            auto file = std::make_unique<FakeFile>();
            file->thumb = writePhoto("t" + std::to_string(i) + ".png", 8, 8);
            file->photo = file->thumb;
            file->name = "Photo " + std::to_string(i);
            album.files.push_back(std::move(file));
        }
    }
    // The colour at the middle of a cell's picture area (window coordinates).
    uint32_t cellPixel(int index) {
        const plat::CGRect items = view->GetItemsRect();
        const int perRow = view->GetItemsPerRow();
        const double x = items.origin.x + (index % perRow + 0.5) * view->GetCellWidth();
        const double y = items.origin.y + view->GetDocumentRect().origin.y +
                         (index / perRow + 0.3) * view->GetCellHeight();
        return pixel(int(x), int(y));
    }

    std::optional<std::string> savedCache;
    std::unique_ptr<iPhotoFileView> view;
    FakeAlbum album;
    plat::NotificationCenter::Token notices{};
    int noticeCount = 0;
};

// 300 photos scrolled through: the cache holds 255, the first loaded gone,
// and a screen drawn again reads nothing new.
TEST_F(PhotoGrid, ScrollingThroughManyPhotosKeeps255Thumbnails) {
    fill(300);
    view->SetItemsPerRow(4);
    view->SetDataSource(&album);
    for (int i = 0; i < 300; i += 4) {
        view->ScrollToIcon(i);
        view->Draw(nullptr);
    }
    iPhotoFileView::privateRenderer& cache = view->GetRenderer();
    EXPECT_EQ(cache.GetCacheCount(), 255u);
    EXPECT_FALSE(cache.IsCached(plat::FileURL::fromPath(album.files[0]->thumb)->string()));
    EXPECT_TRUE(cache.IsCached(plat::FileURL::fromPath(album.files[299]->thumb)->string()));
    const size_t loads = cache.GetLoadCount();
    view->Draw(nullptr);
    EXPECT_EQ(cache.GetLoadCount(), loads);
    // Back at the top the first ones are read again.
    view->ScrollToIcon(0);
    view->Draw(nullptr);
    EXPECT_GT(cache.GetLoadCount(), loads);
    EXPECT_EQ(cache.GetCacheCount(), 255u);
}

TEST_F(PhotoGrid, TheSameSourceIsNotReloadedAndAnotherEmptiesTheChoice) {
    fill(5);
    view->SetDataSource(&album);
    EXPECT_GE(noticeCount, 1);
    view->SetItemSelectedAtIndex(3);
    const int before = noticeCount;
    view->SetDataSource(&album);
    EXPECT_EQ(noticeCount, before);
    EXPECT_EQ(view->GetSelectedItemIndex(), 3);
    ASSERT_TRUE(view->GetSelectedFileURL());
    EXPECT_EQ(view->GetSelectedFileURL()->path(), album.files[3]->photo);
    ASSERT_TRUE(view->CopySelectedFiles());
    EXPECT_EQ(view->CopySelectedFiles()->front(), album.files[3].get());
    EXPECT_EQ(view->CopyAllFiles()->size(), 5u);
    view->SetAllowsMultipleSelection(true); // one photo at most, still
    EXPECT_EQ(view->CopySelectedFiles()->size(), 1u);

    view->SetDataSource(nullptr);
    EXPECT_EQ(view->GetSelectedItemIndex(), -1);
    EXPECT_FALSE(view->CopySelectedFiles());
    EXPECT_FALSE(view->CopyAllFiles());
    EXPECT_FALSE(view->GetSelectedFileURL());
}

// A photo whose file is gone is veiled, skipped by the arrows and not
// chosen by a click.
TEST_F(PhotoGrid, AMissingPhotoIsVeiledAndSkipped) {
    fill(3);
    album.files[1]->accessible = false;
    view->SetItemsPerRow(3);
    view->SetDataSource(&album);
    EXPECT_FALSE(view->IsIconEnabled(1));
    EXPECT_TRUE(view->IsIconEnabled(2));
    EXPECT_FALSE(view->IsIconEnabled(3)); // past the end
    view->SetItemSelectedAtIndex(0);
    EXPECT_TRUE(view->KeyDown(0x1D)); // right arrow
    EXPECT_EQ(view->GetSelectedItemIndex(), 2);
    view->SetItemSelectedAtIndex(1);
    EXPECT_NE(view->GetSelectedItemIndex(), 1);
    view->Draw(nullptr);
    // Red thumbnails; the veiled one half white over red.
    const uint32_t plain = cellPixel(2), veiled = cellPixel(1);
    EXPECT_EQ(plain, kRed);
    EXPECT_EQ((veiled >> 16) & 0xFF, 0xFFu);
    EXPECT_NEAR(int(veiled & 0xFF), 128, 3);
}

// A photo's shared thumbnail is made when missing, reused while valid, and
// made again once the photo changed.
TEST_F(PhotoGrid, SharedThumbnailsAreMadeAndRemadeWhenStale) {
    auto file = std::make_unique<FakeFile>();
    file->photo = writePhoto("beach.png", 300, 200);
    file->thumb = XThumbnail::PathFor(file->photo);
    file->name = "beach";
    FakeFile* beach = file.get();
    album.files.push_back(std::move(file));
    struct utimbuf first{100, 100};
    ::utime(beach->photo.c_str(), &first);
    view->SetDataSource(&album);
    view->Draw(nullptr);
    ASSERT_TRUE(std::filesystem::exists(beach->thumb));
    EXPECT_TRUE(XThumbnail::IsValidFor(beach->thumb, beach->photo));
    EXPECT_EQ(view->GetRenderer().ThumbnailFor(beach)->width, 128);

    struct utimbuf later{200, 200};
    ::utime(beach->photo.c_str(), &later);
    EXPECT_FALSE(XThumbnail::IsValidFor(beach->thumb, beach->photo));
    // A new run of the panel (a new view, a new cache) makes it again.
    view = std::make_unique<iPhotoFileView>(window.get(), plat::osType("BWSR"), 1);
    view->SetDataSource(&album);
    view->Draw(nullptr);
    EXPECT_TRUE(XThumbnail::IsValidFor(beach->thumb, beach->photo));
}

TEST_F(PhotoGrid, NamesTakeOneLineEvenEmptyAndLongOnesAreCutInTheMiddle) {
    using Renderer = iPhotoFileView::privateRenderer;
    const plat::CGRect cell{{0, 0}, {100, 120}};
    const int line = iPhotoFileView::TitleHeight();
    ASSERT_GT(line, 0);
    const Renderer::Layout none = Renderer::LayOut(cell, false, line);
    EXPECT_EQ(none.image.size.height, 112);
    // A name, empty or not, reserves the line's height and 4.
    const Renderer::Layout named = Renderer::LayOut(cell, true, line);
    EXPECT_EQ(named.image.size.height, 112 - (line + 4));
    EXPECT_EQ(named.title.origin.y, 4 + named.image.size.height + 3);

    const int font = int(plat::ThemeFont::SmallSystem);
    const std::string longName = "A very long name for a day at the seaside with granny";
    ASSERT_GT(plat::themeTextWidth(longName, font), 92);
    const std::string cut = iPhotoFileView::TruncateMiddle(longName, 92, font);
    EXPECT_LE(plat::themeTextWidth(cut, font), 92);
    EXPECT_NE(cut.find("\xE2\x80\xA6"), std::string::npos);
    EXPECT_EQ(cut.substr(0, 3), "A v");
    EXPECT_EQ(cut.back(), 'y');
    EXPECT_EQ(iPhotoFileView::TruncateMiddle("Cat", 92, font), "Cat");

    // The thumbnail is fitted to its area, centred, small ones enlarged.
    const plat::CGRect fitted = Renderer::FitImage({{4, 4}, {92, 80}}, 16, 8);
    EXPECT_EQ(fitted, (plat::CGRect{{4, 21}, {92, 46}}));
}

} // namespace
