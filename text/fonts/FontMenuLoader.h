#pragma once
// The font menu's loader, one per process: the sorted list of font
// families (built on a thread of its own), the images of their names drawn
// in their fonts (from the font-image tool through RFontImageConsumer, else
// rendered here), the menu whose items show them, the fonts that crashed
// or are known to be bad, and the cache of images between runs,
// "Fonts.Cache" (a binary property list in the caches folder).

#include "platform/core/Value.h"
#include "platform/core/runloop/Clock.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontList.h"
#include "text/fonts/RFontImageConsumer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
class Menu;
}

namespace Pictorion {

using FontRecord = plat::FontListRecord;

// The delegate side of the image connection: creates the consumer once and
// runs it.
class RByTaskGlyphrun : public RLoadTaskDelegate {
  public:
    ~RByTaskGlyphrun() override;

  protected:
    // The image and the cache copy the connection works with.
    virtual void AddImage(plat::ValueRef image) = 0;
    virtual plat::ValueRef CopyCache() = 0;
    virtual std::filesystem::path ToolPath() const = 0;
    virtual std::chrono::milliseconds RenderWatchdog() const = 0;

    // Created once; null when the connection cannot be made.
    RFontImageConsumer* GetConsumer();
    // Runs the consumer unless it is in progress or has succeeded.
    void StartImageTask();
    // StartImageTask, then until the run succeeded or stopped.
    void WaitForImages();
    // Ends the connection (and with it every call from its thread).
    void ReleaseConsumer();

  private:
    std::mutex consumerLock_;
    std::unique_ptr<RFontImageConsumer> consumer_;
    bool consumerTried_ = false;
};

class FontMenuLoader final : public RByTaskGlyphrun {
  public:
    // Menu pacing: every call, every eleventh call, at most every 200 ms.
    enum Pacing : int32_t { kPaceEveryCall = 0, kPaceEleventh = 1, kPaceTimed = 2 };
    static constexpr int64_t kTimedPaceMicros = 200'000;
    static constexpr int16_t kMenuID = 2000;

    struct Options {
        std::filesystem::path cacheFile; // empty: no cache
        std::filesystem::path toolPath;  // empty or missing: no tool
        const plat::Clock* clock = nullptr;
        // How long the tool may stay silent on a font before it is ended.
        std::chrono::milliseconds renderWatchdog = plat::fontimage::kRenderWatchdog;
    };
    // The program's: the caches folder's bundle-identifier folder, and the
    // bundle's Resources/Glyphrun.
    static Options ProgramOptions();

    explicit FontMenuLoader(Options options);
    ~FontMenuLoader() override;

    // The one loader; made on first use with ProgramOptions, or with the
    // options given to SetSharedOptions before (a test hook).
    static FontMenuLoader& SharedInstance();
    static void SetSharedOptions(Options options);
    // Waits for the shared loader's font-list thread, if it was started: the
    // program's shutdown calls it before the font layer goes.
    static void StopSharedLoading();

    FontMenuLoader& SetPacing(int32_t mode);
    void SetLoadingEnabled(bool enabled);
    // No menu step while this says a stroke is in progress.
    void SetStrokeCheck(std::function<bool()> check) { strokeInProgress_ = std::move(check); }

    // The complete list, every image delivered.
    std::vector<FontRecord> GetFontList();
    // With wait while items are pending: the list built and one item per
    // font first.
    plat::Menu* GetMenu(bool wait);
    // Every item given its image, then the images in list order.
    plat::ValueRef GetFontImages();
    // An array of the image of the user's default font ("Default Font
    // Name", else "Franciscan", else "Lucida Grande"), or null.
    plat::ValueRef GetDefaultFontImages();
    // The image of font `index`, found by name when another is there, else
    // rendered here (when allowed); null when none.
    plat::ValueRef GetFontImage(uint32_t index, const std::string& name, bool allowInProcess);
    // Every item given its image first; then, counting from the last item
    // up, the 1-based number of the first of the last items that fit into
    // the height, and the last item's height. 0 without items.
    uint16_t ItemForHeight(int available, int16_t* lastItemHeight);
    // One step of filling the menu; 1 with force once the items exist.
    int MenuIdle(bool force);

    void FontFailed(uint32_t index, const std::string& name) override;
    void ProvidingFinished(bool allFromCache) override;
    // The marks of fonts that crashed are kept even when the run broke off.
    void ProvidingStopped() override;

    // The list as it stands, without waiting for anything.
    std::vector<FontRecord> CurrentList();
    // For tests and the status line.
    int32_t LastStatus() const { return lastStatus_; }
    bool MenuPending() const { return menuPending_; }
    size_t ImageCount();
    plat::ValueRef CacheCopy() { return CopyCache(); }
    const std::filesystem::path& CacheFile() const { return options_.cacheFile; }
    std::vector<int16_t> ItemHeights() const { return itemHeights_; }

  protected:
    void AddImage(plat::ValueRef image) override;
    plat::ValueRef CopyCache() override;
    std::filesystem::path ToolPath() const override { return options_.toolPath; }
    std::chrono::milliseconds RenderWatchdog() const override { return options_.renderWatchdog; }

  private:
    void LoadCache();
    void SaveCache();
    void BuildFontList();
    void StartThread();
    void JoinThread();
    void GiveNextItemItsImage();
    plat::ValueRef RenderInProcess(const FontRecord& record);
    int MenuItemHeight();
    plat::ValueRef DefaultImageNamed(const std::string& name);
    int64_t Now() const;

    Options options_;
    std::unique_ptr<plat::Clock> ownClock_;
    bool loadingEnabled_ = false;
    std::atomic<bool> menuPending_{true};
    bool threadStarted_ = false;
    std::unique_ptr<plat::Menu> menu_;
    std::atomic<int32_t> listState_{0};
    int32_t pacing_ = kPaceEleventh;
    int32_t lastStatus_ = 0;
    std::vector<FontRecord> fonts_;
    std::vector<int16_t> itemHeights_;
    // Held while the list is built and while a failed font is recorded.
    std::mutex mSynchronizationGuard_;
    std::thread loaderThread_;
    std::atomic<bool> threadDone_{false};
    bool cacheDirty_ = false;
    // The images and the cache: appended and read from the connection's
    // thread too.
    std::mutex dataMutex_;
    plat::Array images_;
    plat::ValueRef cache_;
    std::function<bool()> strokeInProgress_;
    // A call that fills the whole menu at once: no stroke stops it.
    bool filling_ = false;

    int paceCounter_ = 0;
    int64_t paceLast_ = -1;
    uint16_t nextItem_ = 0;
    int itemHeight_ = 0;
    int iconExtraHeight_ = -1;
};

} // namespace Pictorion
