#pragma once
// The main display's modes. The program's screen is a virtual one, so a
// mode is the size and depth of that screen: switching resizes it and tells
// the event layer (EventManager::displayChanged) and the observers; the
// user's real display never changes. The modes offered come from a source:
// the real display's own sizes (SDL) or a fixed list (headless).

#include "platform/toolbox/EventManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int depth = 0; // bits per pixel
    bool operator==(const DisplayMode&) const = default;
};

// A request: each field a value, or kAny.
struct DisplayModeRequest {
    static constexpr int kAny = -1;
    int width = kAny;
    int height = kAny;
    int depth = kAny;
};

// Where the modes come from.
class DisplayModeSource {
  public:
    virtual ~DisplayModeSource() = default;
    virtual std::vector<DisplayMode> modes() const = 0;
};

// 640 x 480, 800 x 600 and 1024 x 768 at 8, 16 and 32 bits.
std::unique_ptr<DisplayModeSource> makeHeadlessModeSource();
// The real display's sizes up to the desktop's, at 8, 16 and 32 bits; none
// when SDL's video cannot start.
std::unique_ptr<DisplayModeSource> makeSDLModeSource();

class DisplayModes {
  public:
    explicit DisplayModes(std::unique_ptr<DisplayModeSource> source);

    // The modes offered, sorted by width, height and depth.
    const std::vector<DisplayMode>& modes() const { return modes_; }
    // The main display's mode as the program sees it.
    DisplayMode current() const;
    // Whether a mode of the current size has this depth.
    bool hasDepth(int depth) const;
    // The offered mode that meets the request: one equal to it in every
    // field given, else the smallest one at least as large and as deep.
    std::optional<DisplayMode> bestMatch(const DisplayModeRequest& request) const;

    // Switches to an offered mode; false for one not offered. The mode
    // before the first switch is kept for restore.
    bool switchTo(const DisplayMode& mode);
    // Back to the mode before the first switch; false when none was made.
    bool restore();

    using Observer = std::function<void(const DisplayMode&)>;
    // Called after every change of mode; the number removes it.
    int addObserver(Observer observer);
    void removeObserver(int id);

  private:
    void announce(const DisplayMode& mode);

    std::vector<DisplayMode> modes_;
    std::optional<DisplayMode> original_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};

// The process's display modes: headless until one is installed.
DisplayModes& displayModes();
void installDisplayModes(std::unique_ptr<DisplayModes> modes);

} // namespace plat
