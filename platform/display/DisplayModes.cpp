/*
 * Keeps the list of modes the main display offers, finds one to fit a request and switches between
 * them. The constructor takes the list from a source, then filters and sorts it, and the lookups
 * rely on that order. The current mode is not stored here but read from the event manager each
 * time; a switch is told there first, then to the observers. One instance serves the process, made
 * on first use unless one was installed.
 */
#include "platform/display/DisplayModes.h"

#include <algorithm>
#include <tuple>

namespace plat {

namespace {

class FixedModes final : public DisplayModeSource {
  public:
    std::vector<DisplayMode> modes() const override {
        std::vector<DisplayMode> list;
        for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}})
            for (int depth : {8, 16, 32})
                list.push_back({w, h, depth});
        return list;
    }
};

bool meets(const DisplayMode& m, const DisplayModeRequest& r) {
    return (r.width == DisplayModeRequest::kAny || m.width >= r.width) &&
           (r.height == DisplayModeRequest::kAny || m.height >= r.height) &&
           (r.depth == DisplayModeRequest::kAny || m.depth >= r.depth);
}

bool equals(const DisplayMode& m, const DisplayModeRequest& r) {
    return (r.width == DisplayModeRequest::kAny || m.width == r.width) &&
           (r.height == DisplayModeRequest::kAny || m.height == r.height) &&
           (r.depth == DisplayModeRequest::kAny || m.depth == r.depth);
}

std::unique_ptr<DisplayModes>& installed() {
    static std::unique_ptr<DisplayModes> modes;
    return modes;
}

} // namespace

std::unique_ptr<DisplayModeSource> makeHeadlessModeSource() {
    return std::make_unique<FixedModes>();
}

DisplayModes::DisplayModes(std::unique_ptr<DisplayModeSource> source) {
    if (source) modes_ = source->modes();
    // The upper limit of 0x7FFF is what lets announce narrow width and height to int16_t without
    // changing them.
    std::erase_if(modes_, [](const DisplayMode& m) {
        return m.width <= 0 || m.height <= 0 || m.width > 0x7FFF || m.height > 0x7FFF ||
               (m.depth != 8 && m.depth != 16 && m.depth != 32);
    });
    auto key = [](const DisplayMode& m) { return std::tuple(m.width, m.height, m.depth); };
    std::sort(modes_.begin(), modes_.end(),
              [&](const DisplayMode& a, const DisplayMode& b) { return key(a) < key(b); });
    // unique drops only equal neighbours, so it depends on the sort above.
    modes_.erase(std::unique(modes_.begin(), modes_.end()), modes_.end());
}

DisplayMode DisplayModes::current() const {
    const EventManager::DisplayInfo info = events().mainDisplay();
    return {info.width, info.height, info.depth};
}

bool DisplayModes::hasDepth(int depth) const {
    const DisplayMode now = current();
    return std::any_of(modes_.begin(), modes_.end(), [&](const DisplayMode& m) {
        return m.width == now.width && m.height == now.height && m.depth == depth;
    });
}

// A field left at kAny passes both tests. With the headless list, a width of 700 alone equals no
// mode, so the second pass weighs 800 x 600 and 1024 x 768 and returns 800 x 600 at 8 bits. An
// empty list gives no value.
std::optional<DisplayMode> DisplayModes::bestMatch(const DisplayModeRequest& request) const {
    for (const DisplayMode& m : modes_)
        if (equals(m, request)) return m;
    // The list is sorted by width first; the smallest area wins among those
    // that meet the request, then the least depth.
    std::optional<DisplayMode> best;
    for (const DisplayMode& m : modes_) {
        if (!meets(m, request)) continue;
        if (!best || int64_t(m.width) * m.height < int64_t(best->width) * best->height ||
            (int64_t(m.width) * m.height == int64_t(best->width) * best->height &&
             m.depth < best->depth))
            best = m;
    }
    return best;
}

bool DisplayModes::switchTo(const DisplayMode& mode) {
    if (std::find(modes_.begin(), modes_.end(), mode) == modes_.end()) return false;
    const DisplayMode before = current();
    // Only the first switch records a mode, so after several switches restore still goes back to
    // where they began.
    if (!original_) original_ = before;
    if (before == mode) return true;
    announce(mode);
    return true;
}

bool DisplayModes::restore() {
    if (!original_) return false;
    const DisplayMode back = *original_;
    const DisplayMode now = current();
    // Forgotten before the announcement, so an observer that switches again from inside it records
    // a new mode to return to.
    original_.reset();
    if (back == now) return true;
    announce(back);
    return true;
}

void DisplayModes::announce(const DisplayMode& mode) {
    events().displayChanged({int16_t(mode.depth), int16_t(mode.width), int16_t(mode.height)});
    // A copy, so that an observer may remove itself.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        observer(mode);
}

int DisplayModes::addObserver(Observer observer) {
    // Numbers only go up, so a removed one is not given to a later observer.
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void DisplayModes::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

DisplayModes& displayModes() {
    if (!installed()) installed() = std::make_unique<DisplayModes>(makeHeadlessModeSource());
    return *installed();
}

// The former object goes with its observers and its remembered mode, so a reference from
// displayModes must not be kept across this call. After a null, the next displayModes builds the
// headless list again.
void installDisplayModes(std::unique_ptr<DisplayModes> modes) {
    installed() = std::move(modes);
}

} // namespace plat
