/*
 * Builds the font list on a thread, collects images of the font names and fills a menu with them
 * step by step. The loader thread builds fonts_ and starts the image task. Images then arrive
 * through AddImage on the connection's thread, while repeated MenuIdle calls first create the
 * items and then give them their images one at a time. mSynchronizationGuard_ covers the list and
 * the steps that change the menu, dataMutex_ the images and the cache. Where both are held the
 * guard is taken first, and neither may be held when calling WaitForImages, since the reports it
 * waits for need them.
 */
#include "text/fonts/FontMenuLoader.h"

#include "documents/prefs/RUserFile.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/UserFolders.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageCache.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/toolbox/Menus.h"
#include "text/styled/FontHelpers.h"

#include <atomic>
#include <algorithm>
#include <system_error>

namespace Pictorion {

namespace fi = plat::fontimage;
using plat::Value;
using plat::ValueKind;
using plat::ValueRef;

namespace {

constexpr const char* kCacheFileName = "Fonts.Cache";
// Added to an image's height for its menu item.
constexpr int kMenuIconExtraHeight = 4;
// Pacing 1 goes on at every eleventh call.
constexpr int kPaceCalls = 10;

std::mutex gSharedMutex;
std::optional<FontMenuLoader::Options> gSharedOptions;
// The shared loader once made; the shutdown waits for its thread.
std::atomic<FontMenuLoader*> gSharedLoader{nullptr};

} // namespace

// ---- the delegate side of the connection ----

RByTaskGlyphrun::~RByTaskGlyphrun() = default;

// Create is tried once: consumerTried_ stays set after a failure and after ReleaseConsumer, so
// later calls return null instead of making a second connection. The lock spans the creation
// because the loader thread and the menu's caller can both get here first.
RFontImageConsumer* RByTaskGlyphrun::GetConsumer() {
    std::lock_guard lock(consumerLock_);
    if (!consumer_ && !consumerTried_) {
        consumerTried_ = true;
        consumer_ = RFontImageConsumer::Create(
            this, [this](ValueRef image) { AddImage(std::move(image)); },
            [this] { return CopyCache(); }, ToolPath(), RenderWatchdog());
    }
    return consumer_.get();
}

void RByTaskGlyphrun::StartImageTask() {
    RFontImageConsumer* consumer = GetConsumer();
    if (consumer && !consumer->isInProgress() && !consumer->fillSuccessed()) consumer->run();
}

// Returns at once when there is no consumer or the run is over, even without success; callers then
// go on with the images that have arrived.
void RByTaskGlyphrun::WaitForImages() {
    StartImageTask();
    if (RFontImageConsumer* consumer = GetConsumer()) consumer->waitForSuccess();
}

void RByTaskGlyphrun::ReleaseConsumer() {
    // Declared outside the locked block so that the consumer, whose destructor closes the
    // connection, is destroyed after consumerLock_ is free again.
    std::unique_ptr<RFontImageConsumer> gone;
    {
        std::lock_guard lock(consumerLock_);
        gone = std::move(consumer_);
    }
}

// ---- the loader ----

FontMenuLoader::Options FontMenuLoader::ProgramOptions() {
    Options options;
    const std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main();
    const std::string identifier = bundle ? bundle->identifier() : std::string();
    int error = 0;
    const std::optional<std::string> caches =
        plat::findSpecialFolder(plat::SpecialFolder::Caches, false, error);
    // The identifier becomes one folder name under the caches folder, so one that is empty, holds
    // a slash or means the folder itself or its parent is turned down. cacheFile then stays empty
    // and the loader keeps no cache file.
    if (caches && !identifier.empty() && identifier.find('/') == std::string::npos &&
        identifier != "." && identifier != "..")
        options.cacheFile = std::filesystem::path(*caches) / identifier / kCacheFileName;
    if (bundle) options.toolPath = bundle->resourcesPath() / fi::kToolName;
    return options;
}

FontMenuLoader& FontMenuLoader::SharedInstance() {
    // Made once by the static's initialiser and not deleted here, so the reference stays valid.
    // Options set after this first call have no effect.
    static FontMenuLoader* loader = [] {
        std::lock_guard lock(gSharedMutex);
        gSharedLoader = new FontMenuLoader(gSharedOptions ? *gSharedOptions : ProgramOptions());
        return gSharedLoader.load();
    }();
    return *loader;
}

void FontMenuLoader::StopSharedLoading() {
    // Reads the pointer instead of calling SharedInstance, which would create a loader just to
    // stop it.
    if (FontMenuLoader* loader = gSharedLoader.load()) loader->JoinThread();
}

void FontMenuLoader::SetSharedOptions(Options options) {
    std::lock_guard lock(gSharedMutex);
    gSharedOptions = std::move(options);
}

FontMenuLoader::FontMenuLoader(Options options) : options_(std::move(options)) {
    // A clock passed in must outlive the loader, which keeps only the pointer.
    if (!options_.clock) {
        ownClock_ = std::make_unique<plat::SteadyClock>();
        options_.clock = ownClock_.get();
    }
    menu_ = std::make_unique<plat::Menu>(kMenuID, "Fonts");
    LoadCache();
}

FontMenuLoader::~FontMenuLoader() {
    // The loader thread ends first, because it can still create the consumer that ReleaseConsumer
    // is to take down.
    JoinThread();
    // The connection's thread calls this object: it ends before the fields.
    ReleaseConsumer();
}

int64_t FontMenuLoader::Now() const {
    return options_.clock->now().count();
}

FontMenuLoader& FontMenuLoader::SetPacing(int32_t mode) {
    pacing_ = mode;
    return *this;
}

// Disabling stops only the menu steps of MenuIdle; a thread or image run already started goes on.
void FontMenuLoader::SetLoadingEnabled(bool enabled) {
    loadingEnabled_ = enabled;
    if (!enabled) return;
    StartThread();
    StartImageTask();
}

void FontMenuLoader::StartThread() {
    if (threadStarted_) return;
    threadStarted_ = true;
    loaderThread_ = std::thread([this] {
        BuildFontList();
        threadDone_ = true;
    });
}

void FontMenuLoader::JoinThread() {
    // joinable() is false before the start and after the first join, so repeated calls do nothing.
    if (loaderThread_.joinable()) loaderThread_.join();
}

// ---- the cache ----

void FontMenuLoader::LoadCache() {
    std::lock_guard lock(dataMutex_);
    if (cache_ || options_.cacheFile.empty()) return;
    std::error_code ec;
    if (std::filesystem::exists(options_.cacheFile, ec)) {
        if (ValueRef read = fi::readFontImageCache(options_.cacheFile)) {
            cache_ = std::move(read);
            cacheDirty_ = false;
            return;
        }
        plat::logf(plat::LogLevel::Warning, "font menu: %s cannot be read; starting afresh",
                   options_.cacheFile.c_str());
        std::filesystem::remove(options_.cacheFile, ec);
    }
    // Reached with no file or an unreadable one. The empty cache starts dirty, so the first
    // SaveCache writes a file even if no font was marked.
    cache_ = Value::dictionary();
    cacheDirty_ = true;
}

ValueRef FontMenuLoader::CopyCache() {
    std::lock_guard lock(dataMutex_);
    // A deep copy, so the connection's thread can use it without the lock while FontFailed marks
    // fonts in the original.
    return cache_ ? cache_->deepCopy() : Value::dictionary();
}

void FontMenuLoader::SaveCache() {
    std::lock_guard lock(dataMutex_);
    if (!cacheDirty_ || !cache_ || options_.cacheFile.empty()) return;
    // Entries that mark a bad font stay; every image of the run is stored
    // under its name.
    plat::Dictionary next;
    // The new cache is built from nothing: a name that is neither marked bad nor among this run's
    // images is left out. If a marked font did get an image, the next loop replaces the mark with
    // the image's entry.
    for (const auto& [name, entry] : *cache_->asDictionary())
        if (entry && fi::cacheEntryIsBad(*entry)) next[name] = entry;
    for (const ValueRef& image : images_) {
        const std::string name = plat::fontImageName(*image);
        if (name.empty()) continue;
        if (ValueRef entry = fi::cacheEntryFromImage(*image)) next[name] = std::move(entry);
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.cacheFile.parent_path(), ec);
    // Written beside the old file and renamed over it: a failed write keeps
    // the old cache and its bad-font marks.
    const plat::Status s = plat::writePropertyListFile(*Value::dictionary(next),
                                                       plat::PropertyListFormat::Binary,
                                                       options_.cacheFile);
    // Stays dirty after a failed write, so a later call tries again; cache_ is replaced only once
    // the file has been written.
    cacheDirty_ = s != plat::kStatusOK;
    if (s == plat::kStatusOK) {
        cache_ = Value::dictionary(std::move(next));
        plat::logf(plat::LogLevel::Info, "font menu: cache written (%zu fonts)",
                   cache_->count());
    } else {
        plat::logf(plat::LogLevel::Warning, "font menu: cache not written (%d)", s);
    }
}

void FontMenuLoader::AddImage(ValueRef image) {
    std::lock_guard lock(dataMutex_);
    images_.push_back(std::move(image));
}

size_t FontMenuLoader::ImageCount() {
    std::lock_guard lock(dataMutex_);
    return images_.size();
}

// ---- the list ----

void FontMenuLoader::BuildFontList() {
    {
        std::lock_guard lock(mSynchronizationGuard_);
        // State 3 means the list is built. Without faces the state is left alone, so a later call
        // tries again.
        if (listState_ == 3) return;
        plat::FaceTable* faces = TextFaces();
        if (!faces || faces->entries().empty()) return;
        fonts_ = plat::buildFontList(*faces);
        listState_ = 3;
    }
    StartImageTask();
}

std::vector<FontRecord> FontMenuLoader::GetFontList() {
    lastStatus_ = 0;
    SetLoadingEnabled(true);
    const int32_t pacing = pacing_;
    pacing_ = kPaceEveryCall;
    // The thread builds under the guard; joining it is waiting for the guard.
    JoinThread();
    // Does nothing if the thread built the list; otherwise this is a second try on the caller's
    // thread.
    BuildFontList();
    // FontFailed takes bad fonts out of fonts_ while the tool runs, so the copy is made after the
    // wait.
    WaitForImages();
    pacing_ = pacing;
    std::lock_guard lock(mSynchronizationGuard_);
    return fonts_;
}

std::vector<FontRecord> FontMenuLoader::CurrentList() {
    std::lock_guard lock(mSynchronizationGuard_);
    return fonts_;
}

// ---- the menu ----

int FontMenuLoader::MenuItemHeight() {
    // Measured once; 0 stands for not yet measured.
    if (itemHeight_ == 0) {
        const std::shared_ptr<plat::FontLibrary> library = TextFontLibrary();
        itemHeight_ = library ? plat::menuItemLineHeight(*library) : plat::kMenuItemExtraHeight;
    }
    return itemHeight_;
}

// A call does at most one stage, in this order: start the thread, wait for it, create the items,
// give one item its image. Only a forced call on existing items returns 1, so other loops must
// watch menuPending_.
int FontMenuLoader::MenuIdle(bool force) {
    lastStatus_ = 0;
    // filling_ lifts the stroke check, since a loop waiting for menuPending_ to clear would
    // otherwise spin for as long as the stroke lasted.
    if ((!filling_ && strokeInProgress_ && strokeInProgress_()) || !loadingEnabled_ ||
        !menuPending_)
        return 0;
    if (pacing_ == kPaceEleventh) {
        // Counter values 0 to 9 skip ten calls; the eleventh sees 10, goes on and resets the
        // counter.
        if (paceCounter_++ < kPaceCalls) return 0;
        paceCounter_ = 0;
    } else if (pacing_ == kPaceTimed) {
        const int64_t now = Now();
        // The first timed call only starts the interval. After a first call at 1,000,000
        // microseconds, one at 1,150,000 is skipped and one at 1,200,000 goes on and starts the
        // next interval.
        if (paceLast_ < 0 || now - paceLast_ < kTimedPaceMicros) {
            if (paceLast_ < 0) paceLast_ = now;
            return 0;
        }
        paceLast_ = now;
    }
    if (!threadStarted_) {
        StartThread();
        return 0;
    }
    // With force the call returns at once, and GetMenu's loop keeps asking until the thread is
    // done.
    if (!threadDone_) {
        // Without force the caller waits for the list here.
        if (!force) JoinThread();
        return 0;
    }
    JoinThread();
    StartImageTask();
    std::unique_lock lock(mSynchronizationGuard_);
    if (menu_->count() == 0) {
        for (const FontRecord& record : fonts_) {
            plat::MenuItem item;
            item.text = record.name; // until its image comes, the name in the menu font
            menu_->appendItem(std::move(item));
        }
        // With no fonts there is nothing to fill; without this the loops that wait for
        // menuPending_ would not end.
        if (fonts_.empty()) menuPending_ = false;
        return 0;
    }
    if (force) return 1;
    // GiveNextItemItsImage locks the guard itself and waits for the tool, whose FontFailed reports
    // need it too; keeping it here would deadlock.
    lock.unlock();
    GiveNextItemItsImage();
    return 0;
}

void FontMenuLoader::GiveNextItemItsImage() {
    std::string name;
    uint32_t index = 0;
    {
        std::lock_guard lock(mSynchronizationGuard_);
        if (nextItem_ >= fonts_.size()) {
            menuPending_ = false;
            return;
        }
        index = nextItem_;
        name = fonts_[index].name;
    }
    const ValueRef image = GetFontImage(index, name, true);
    int16_t height = int16_t(MenuItemHeight());
    std::lock_guard lock(mSynchronizationGuard_);
    // nextItem_ stays as it is: the font after the dropped one has moved into this place and is
    // taken at the next step.
    if (index >= fonts_.size() || fonts_[index].name != name) return; // dropped meanwhile
    plat::MenuItem* item = menu_->item(uint16_t(index + 1));
    if (item && image && plat::fontImageIsValid(*image)) {
        auto icon = std::make_shared<plat::MenuIcon>();
        icon->width = int(*image->get(plat::kFontImageWidth)->asInteger());
        icon->height = int(*image->get(plat::kFontImageHeight)->asInteger());
        icon->rowBytes = plat::fontImageRowBytes(icon->width);
        icon->pixels = *image->get(plat::kFontImageData)->asData();
        // An image 18 high gives an item of 22. An item without a valid image keeps its text and
        // the plain line height.
        height = int16_t(icon->height + kMenuIconExtraHeight);
        item->icon = std::move(icon);
        item->text.clear();
    }
    if (item) item->height = height;
    itemHeights_.push_back(height);
    if (++nextItem_ >= fonts_.size()) menuPending_ = false;
}

plat::Menu* FontMenuLoader::GetMenu(bool wait) {
    if (wait && menuPending_) {
        lastStatus_ = 0;
        SetLoadingEnabled(true);
        pacing_ = kPaceEveryCall;
        filling_ = true;
        // Ends when MenuIdle returns 1, with the items in place but not necessarily their images,
        // or when menuPending_ clears.
        while (menuPending_ && MenuIdle(true) == 0) {
        }
        filling_ = false;
    }
    return menu_.get();
}

ValueRef FontMenuLoader::GetFontImages() {
    SetLoadingEnabled(true);
    pacing_ = kPaceEveryCall;
    filling_ = true;
    // Filling the menu also orders images_, since GetFontImage moves the image it finds to its
    // font's index.
    while (menuPending_)
        MenuIdle(false);
    filling_ = false;
    std::lock_guard lock(dataMutex_);
    return Value::array(images_);
}

uint16_t FontMenuLoader::ItemForHeight(int available, int16_t* lastItemHeight) {
    filling_ = true;
    // MenuIdle makes no progress while loading is disabled, so the loop checks that too.
    while (menuPending_ && loadingEnabled_)
        MenuIdle(false);
    filling_ = false;
    if (!lastItemHeight || itemHeights_.empty()) return 0;
    *lastItemHeight = itemHeights_.back();
    int total = 0;
    size_t first = itemHeights_.size();
    // Adds heights from the last item upwards. With heights 20, 22, 24 and 50 available, 24 and 46
    // fit but 66 does not; first stops at 1 and the result is item 2.
    while (first > 0 && total + itemHeights_[first - 1] <= available)
        total += itemHeights_[--first];
    return uint16_t(first + 1);
}

// ---- images ----

ValueRef FontMenuLoader::RenderInProcess(const FontRecord& record) {
    plat::FaceTable* faces = TextFaces();
    if (!faces) return nullptr;
    const plat::FontImage image =
        plat::renderFontNameImage(*faces, record.fontID, record.name, MenuItemHeight());
    if (image.pixels.empty()) return nullptr;
    return plat::fontImageDictionary(record.name, image);
}

ValueRef FontMenuLoader::GetFontImage(uint32_t index, const std::string& name,
                                      bool allowInProcess) {
    FontRecord record;
    {
        // Works on a copy, since FontFailed can erase the record during the wait below.
        std::lock_guard lock(mSynchronizationGuard_);
        if (index < fonts_.size()) record = fonts_[index];
    }
    if (record.name.empty() && !name.empty()) return nullptr;
    WaitForImages();
    const std::string wanted = name.empty() ? record.name : name;
    {
        std::lock_guard lock(dataMutex_);
        // Without a name, whatever image is at the index.
        if (index < images_.size() &&
            (name.empty() || plat::fontImageName(*images_[index]) == wanted))
            return images_[index];
        for (size_t i = 0; i < images_.size(); ++i) {
            if (plat::fontImageName(*images_[i]) != wanted) continue;
            if (index < images_.size()) {
                // The tool's order may differ from the list. With fonts A, B, C and images B, A,
                // C, asking for A at 0 finds it at 1, and the swap leaves A, B, C.
                std::swap(images_[i], images_[index]);
                return images_[index];
            }
            return images_[i];
        }
    }
    // A font the tool did not deliver is drawn here and put in its place.
    if (!allowInProcess || record.name.empty()) return nullptr;
    ValueRef image = RenderInProcess(record);
    if (!image) return nullptr;
    std::lock_guard lock(dataMutex_);
    // Inserting moves later images up by one: fonts A, B, C with images A, C get B at 1 and line
    // up again. An index past the end becomes an append.
    images_.insert(images_.begin() + std::min<size_t>(index, images_.size()), image);
    return image;
}

ValueRef FontMenuLoader::DefaultImageNamed(const std::string& name) {
    uint32_t index = 0;
    bool found = false;
    {
        std::lock_guard lock(mSynchronizationGuard_);
        // Searched from the end, so of several records with one name the last is taken, as in
        // FontFailed.
        for (size_t i = fonts_.size(); i-- > 0;) {
            if (fonts_[i].name == name) {
                index = uint32_t(i);
                found = true;
                break;
            }
        }
    }
    // Called after the guard is free, because GetFontImage locks it again and std::mutex is not
    // recursive.
    return found ? GetFontImage(index, name, true) : nullptr;
}

ValueRef FontMenuLoader::GetDefaultFontImages() {
    SetLoadingEnabled(true);
    pacing_ = kPaceEveryCall;
    GetFontList();
    std::vector<std::string> names;
    if (ValueRef chosen = RUserFile().CopyUserValue("Default Font Name")) {
        if (const plat::StringRef* s = chosen->asString(); s && *s) {
            std::string utf8 = (*s)->utf8();
            // The limit counts bytes of UTF-8, not characters; a longer name is looked up in its
            // cut form.
            if (utf8.size() > 31) utf8.resize(31);
            names.push_back(std::move(utf8));
        }
    }
    names.push_back("Franciscan");
    names.push_back("Lucida Grande");
    for (const std::string& name : names)
        if (ValueRef image = DefaultImageNamed(name)) return Value::array({image});
    return nullptr;
}

// ---- reports from the connection ----

void FontMenuLoader::FontFailed(uint32_t index, const std::string& name) {
    std::lock_guard lock(mSynchronizationGuard_);
    // The tool's index counts its own list, which keeps the fonts dropped
    // here: the name finds the record.
    size_t at = fonts_.size();
    if (!name.empty()) {
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i].name == name) at = i;
    } else if (index < fonts_.size()) {
        at = index;
    }
    // A name or index outside the list changes nothing, not even the cache.
    if (at == fonts_.size()) return;
    {
        std::lock_guard data(dataMutex_);
        if (cache_) {
            ValueRef entry = cache_->get(fonts_[at].name);
            if (entry && entry->is(ValueKind::Dictionary)) {
                // A font already marked does not make the cache dirty. Otherwise the mark goes
                // into a copy of the entry, beside its other keys.
                if (!fi::cacheEntryIsBad(*entry)) {
                    entry = entry->deepCopy();
                    entry->set(fi::kCacheBadFont, Value::integer(1));
                    cache_->set(fonts_[at].name, entry);
                    cacheDirty_ = true;
                }
            } else {
                cache_->set(fonts_[at].name,
                            Value::dictionary({{fi::kCacheBadFont, Value::integer(1)}}));
                cacheDirty_ = true;
            }
        }
    }
    fonts_.erase(fonts_.begin() + std::ptrdiff_t(at));
    if (itemHeights_.size() > fonts_.size()) itemHeights_.erase(itemHeights_.begin() + std::ptrdiff_t(at));
    // Items exist for the whole list or not at all. After the erase a filled menu is one longer
    // than the list, say 3 against 2, and loses its item too; an empty menu is left alone.
    if (menu_->count() > fonts_.size()) menu_->deleteItem(uint16_t(at + 1));
    // Keeps nextItem_ on the same font: with nextItem_ at 5 and record 2 dropped, that font now
    // sits at 4.
    if (nextItem_ > at) --nextItem_;
}

void FontMenuLoader::ProvidingStopped() {
    // Writes only if the cache is dirty, which a new mark from FontFailed makes it; images that
    // came before the break are stored along with the marks.
    SaveCache();
}

void FontMenuLoader::ProvidingFinished(bool allFromCache) {
    {
        std::lock_guard lock(dataMutex_);
        // Combined with the old value, because a mark set during the run must be written even when
        // all images came from the cache.
        cacheDirty_ = cacheDirty_ || !allFromCache;
    }
    SaveCache();
}

} // namespace Pictorion
