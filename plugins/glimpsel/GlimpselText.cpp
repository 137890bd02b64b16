/*
 * Stateless functions that turn paths, end codes, numbers and measured texts into what the panel
 * lists, shows and sends. FileKind and ShouldShowFilename ask the disk; the others work from their
 * arguments, FormatDateText with the local time zone besides. Localized words and text
 * measurements come in as callbacks, so the texts and layouts can be worked out without a window.
 * The height LayoutInformation reports is the kind of value LayoutPreview takes as infoNeeded.
 */
#include "plugins/glimpsel/GlimpselText.h"

#include "frameworks/dialoom/UPUniPanel.h"
#include "platform/core/PropertyList.h"
#include "platform/fs/FileSystem.h"
#include "platform/toolbox/Events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace glimpsel {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of other
// UTF-8 characters pass unchanged.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The extension after the last dot of the name (none for a leading dot).
std::string extensionOf(const std::string& name) {
    // "a.b.mov" gives "mov"; "clip." gives an empty extension, which callers cannot tell from
    // having no dot.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

// A whole number with "," between each three digits.
std::string withThousands(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // "1263616" has 7 digits: commas go in before index 1 (6 left) and index 4 (3 left). The
        // test of i keeps "123456" from starting with one.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A number with thousands separators and `decimals` places.
std::string grouped(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before the split so that a carry reaches the whole part: 1.96 with one
    // decimal becomes 2.0, not 1 with a fraction of 1.0.
    const double rounded = std::round(v * scale) / scale;
    const uint64_t whole = uint64_t(rounded);
    std::string out = withThousands(whole);
    if (decimals > 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, "%.*f", decimals, rounded - double(whole));
        out += std::string(fraction).substr(1); // ".d"
    }
    return out;
}

} // namespace

bool IsMovieName(const std::string& name, const std::string& kind) {
    const std::string ext = extensionOf(name);
    if (lower(ext) == "mov") return true;
    // The kind counts only without an extension: "movie.mp4" is no movie even with the QuickTime
    // kind.
    return ext.empty() && kind == kQuickTimeMovieKind;
}

std::string FileKind(const std::string& path) {
    plat::FinderInfo info;
    // The stored type is asked first and needs no extension; if it cannot be read or differs, the
    // name decides.
    if (plat::readFinderInfo(path, info) == 0 && info.type == 0x4D6F6F56u) // 'MooV'
        return kQuickTimeMovieKind;
    if (lower(extensionOf(fs::path(path).filename().string())) == "mov") return kQuickTimeMovieKind;
    return {};
}

bool ShouldShowFilename(const std::optional<std::string>& path) {
    if (!path) return true;
    struct ::stat st {};
    // lstat sees a link as a link, so a link to a folder is not accepted here but goes on to the
    // checks below.
    if (::lstat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (extensionOf(fs::path(*path).filename().string()) == "savedSearch") return true;
    // access follows links, so a link whose target is gone is not listed.
    return ::access(path->c_str(), R_OK) == 0;
}

int ResultNumber(int code) {
    // The two scales cross: OK is 1 coming in and 0 going out, while an outgoing 1 is neither OK
    // nor Cancel.
    if (code == 0) return 2;
    if (code == 1) return 0;
    return 1;
}

std::string FileURLString(const std::string& path) {
    std::string out = "file://";
    static const char* hex = "0123456789ABCDEF";
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127. A space (0x20) becomes
    // "%20", and a two-byte UTF-8 letter becomes two escapes; "/" stays, so the folders remain
    // readable.
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
                           c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

plat::Data ResultData(int code, const std::vector<std::string>& urls) {
    plat::Array selection;
    for (const std::string& url : urls)
        selection.push_back(plat::Value::string(url));
    plat::Dictionary result;
    result[kUPPanelResultKey] = plat::Value::integer(ResultNumber(code));
    result[kUsersSelectionKey] = plat::Value::array(std::move(selection));
    plat::Data bytes;
    plat::writePropertyList(*plat::Value::dictionary(std::move(result)),
                            plat::PropertyListFormat::XML, &bytes);
    return bytes;
}

bool SwallowsKeyEquivalent(uint8_t keyCode, uint16_t modifiers, char32_t character) {
    if (keyCode >= 123 && keyCode <= 126) return false;
    if (!(modifiers & plat::kCmdKey)) return false;
    if (modifiers & (plat::kShiftKey | plat::kOptionKey | plat::kControlKey)) return false;
    return character == U'1' || character == U'2' || character == U'3';
}

std::string FormatMovieDuration(double seconds) {
    // Rounding up comes before the choice of form: 3599.2 becomes 3600 and so takes the hours
    // form, "01'00". A negative length counts as 0.
    const int64_t total = int64_t(std::ceil(std::max(0.0, seconds)));
    const int64_t hours = total / 3600, minutes = (total / 60) % 60, secs = total % 60;
    char out[32];
    if (total < 3600)
        std::snprintf(out, sizeof out, "%02lld'%02lld", (long long)minutes, (long long)secs);
    else
        std::snprintf(out, sizeof out, "%02lld'%02lld", (long long)hours, (long long)minutes);
    return out;
}

std::string FormatSizeText(uint64_t bytes, const Localize& text) {
    double v = double(bytes) / 1024.0;
    int decimals = 0;
    std::string unit = text("KB");
    // The unit is chosen from the unrounded value: 1048575 bytes are just under 1024 KB, so they
    // stay in KB and round to "1,024 KB".
    if (v >= 1024) {
        v /= 1024;
        decimals = 1;
        unit = text("MB");
        if (v >= 1024) {
            v /= 1024;
            decimals = 2;
            unit = text("GB");
        }
    }
    return grouped(v, decimals) + " " + unit + "\n(" + withThousands(bytes) + " " +
           text("bytes") + ")";
}

std::string FormatDateText(std::time_t when, const Localize& text) {
    std::string format = text("DateFormatString");
    // A lookup that hands back the key itself counts as no translation, like an empty one.
    if (format.empty() || format == "DateFormatString") format = "%m/%d/%Y %I:%M %p";
    std::tm local{};
    if (!::localtime_r(&when, &local)) return {};
    char out[128];
    // strftime returns 0 when the text does not fit, and the buffer is then not to be read;
    // building from n gives an empty string.
    const size_t n = std::strftime(out, sizeof out, format.c_str(), &local);
    return std::string(out, n);
}

PreviewFrames LayoutPreview(int w, int h, int naturalW, int naturalH, int infoNeeded,
                            int superHeight) {
    PreviewFrames f;
    int sw = 0, sh = 0;
    if (naturalW > 0) {
        // The movie fills the width less 16 on each side. With w 192 and a natural 320 x 256, the
        // magnification is 0.5 and the view 160 x (240 * 0.5 + 16) = 160 x 136.
        f.magnification = double(w - 32) / naturalW;
        sw = int(std::lround(naturalW * f.magnification));
        // The bar keeps its height; the picture scales.
        sh = int(std::lround((naturalH - kControllerBarHeight) * f.magnification)) +
             kControllerBarHeight;
    } else {
        sw = w - 32;
        sh = naturalH + int(0.75 * (w - 32)) + 1;
    }
    int height = h, infoH = 0;
    if (infoNeeded > 0) {
        infoH = infoNeeded;
        // The 32 is the 16 above the movie, the 2 between the views and 14 left under the
        // information.
        const int needed = sh + infoNeeded + 32;
        height = needed >= h ? needed : superHeight;
    } else {
        infoH = h - sh - 18;
    }
    f.previewHeight = height;
    f.movieW = sw;
    f.movieH = sh;
    f.movieY = 16;
    f.infoY = 16 + sh + 2;
    f.infoH = infoH;
    return f;
}

std::string FormatDimensions(int naturalW, int naturalH) {
    char out[48];
    std::snprintf(out, sizeof out, "%d x %d", naturalW, naturalH - kControllerBarHeight);
    return out;
}

std::vector<InfoRow> LayoutInformation(int width, const std::string& duration,
                                       const std::string& dimensions,
                                       const std::vector<std::string>& labels,
                                       const std::vector<std::string>& captions,
                                       const std::string& durationLabel,
                                       const std::string& dimensionsLabel,
                                       const Measure& measure, int* needed) {
    std::vector<InfoRow> rows;
    int y = 0;
    if (!duration.empty()) {
        const auto [lw, lh] = measure(durationLabel);
        const auto [vw, vh] = measure(duration);
        // These two values start 4 after their own label; the captions below share one column set
        // by the widest label.
        rows.push_back({durationLabel, duration, 0, lw + 4, y, vw, vh});
        y += vh + 2;
        (void)lh;
    }
    if (!dimensions.empty()) {
        const auto [lw, lh] = measure(dimensionsLabel);
        const auto [vw, vh] = measure(dimensions);
        rows.push_back({dimensionsLabel, dimensions, 0, lw + 4, y, vw, vh});
        y += vh + 16;
        (void)lh;
    }
    int maxLabel = 0;
    for (const std::string& label : labels)
        maxLabel = std::max(maxLabel, measure(label).first);
    // At least 1, because the line count below divides by it.
    const int available = std::max(1, width - maxLabel - 4);
    for (size_t i = 0; i < captions.size() && i < labels.size(); ++i) {
        const auto [lw, lh] = measure(labels[i]);
        auto [vw, vh] = measure(captions[i]);
        (void)lh;
        // Rounds up: 360 wide in 148 gives (360 + 147) / 148 = 3 lines. A value of no width gives
        // 0 lines and keeps its measured height.
        const int lines = (vw + available - 1) / available;
        if (lines > 1) {
            vh = (i == 0 ? lines + 1 : lines) * vh;
            vw = available;
        }
        rows.push_back({labels[i], captions[i], maxLabel - lw, maxLabel + 4, y, vw, vh});
        y += vh + 2;
    }
    // The height includes the gap after the last row.
    if (needed) *needed = y;
    return rows;
}

} // namespace glimpsel
