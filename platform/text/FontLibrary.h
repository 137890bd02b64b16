#pragma once
// The font list: every family fontconfig knows, with the fonts of the
// bundle's Fonts folder activated for this process, numbered for the layers
// above; and the fonts opened from it by family, size and style.
//
// Family numbers: 0 stands for the system font's family. Every listed family
// has a number of its own; its name with "-bold" or "-italic" appended (any
// case) names its bold or italic face as a family of its own when the family
// has such a face, and has a number too. Numbers are never negative and stay
// the same for the life of the library.

#include "platform/text/Font.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _FcCharSet;
struct _FcConfig;

namespace plat {

class FaceTable;

// One face of a family as the font list found it.
struct FontFace {
    std::string style; // the face's own style name ("Bold Italic")
    int weight = 80;   // fontconfig's scale: 80 regular, 200 bold
    bool italic = false;
    int width = 100; // fontconfig's scale: 100 normal, 75 condensed
    std::string file;
    int index = 0; // face index inside the file
};

struct FontFamily {
    std::string name;
    std::vector<FontFace> faces;
    bool hasBold() const;
    bool hasItalic() const;
};

struct FontLibraryOptions {
    // Folders whose fonts are added for this process (the bundle's Fonts).
    std::vector<std::string> fontFolders;
    // The fonts installed on the system as well. Off for the headless form,
    // whose list then holds exactly the fonts of fontFolders.
    bool systemFonts = true;
};

class FontLibrary : public std::enable_shared_from_this<FontLibrary> {
  public:
    // The family the theme fonts use when it is listed.
    static constexpr std::string_view kThemeFamily = "Comic Neue";
    // Sizes outside this range open no font.
    static constexpr double kMinSize = 1;
    static constexpr double kMaxSize = 1000;

    // NULL when fontconfig cannot start.
    static std::shared_ptr<FontLibrary> create(const FontLibraryOptions& options);
    // The process's library: the one set with setShared, else the one made
    // on first use: the real form (system fonts and the main bundle's
    // Resources/Fonts), or while DAUBERY_TESTING is set the headless form
    // over the main bundle's fonts, else over the build tree's bundle fonts.
    static std::shared_ptr<FontLibrary> shared();
    static void setShared(std::shared_ptr<FontLibrary> library);

    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The families, sorted by name without regard to case.
    const std::vector<FontFamily>& families() const { return families_; }
    const FontFamily* family(int number) const;

    // A family's number by name (compared without regard to case), the
    // "-bold" and "-italic" names included; -1 when there is none.
    int familyNumber(std::string_view name) const;
    // The name a number was found by; empty for an unknown number.
    std::string familyName(int number) const;
    // The system font's family (the theme family, else the system's default
    // sans-serif family, else the first listed); -1 with no fonts at all.
    int systemFamily() const { return systemFamily_; }

    // A font of a family at a size in pixels (points at 72 dpi) with style
    // bits (FontStyle). A "-bold" or "-italic" number adds that bit. A face
    // that lacks the weight or the slant asked for is emboldened or slanted.
    // NULL for an unknown number, a size out of range or a file that does
    // not open. Characters the font lacks are shaped in a fallback font.
    std::shared_ptr<Font> font(int familyNumber, double size, uint16_t style = 0);
    // The same by family name (familyNumber); NULL for an unknown name.
    std::shared_ptr<Font> fontNamed(std::string_view family, double size, uint16_t style = 0);

    // A font of the first family in the fallback order, other than `except`,
    // that has the character: the system family first, then (with the
    // system's fonts) the system's sans-serif preferences, then the list.
    // NULL when no family has it. The font has no fallback of its own.
    std::shared_ptr<Font> fallbackFont(char32_t c, double size, uint16_t style,
                                       std::string_view except);
    // The number of the first family in that order, other than `except`,
    // that has the character; -1 when none has it.
    int fallbackFamily(char32_t c, std::string_view except) const;

    // A font of one face of a family (its place in the family's faces) at a
    // size with style bits: the face itself, or, when the bits ask for a
    // bold or italic it lacks, the family's face of the same width nearest
    // to it with them; what no face has is synthesised. NULL for an unknown
    // face or a size out of range.
    std::shared_ptr<Font> faceFont(int familyNumber, size_t face, double size, uint16_t style);

    // The place in the family's faces of the face nearest to a weight
    // (fontconfig's scale), a slant and a width: the slant first, then the
    // weight, then the width. The family must have faces.
    static size_t nearestFace(const FontFamily& family, int weight, bool italic, int width);

    // Every face of the list with its font id (built on first use).
    FaceTable& faces();

  private:
    FontLibrary() = default;
    void load(_FcConfig* config, bool systemFonts);
    std::shared_ptr<Font> openFont(int familyNumber, double size, uint16_t style,
                                   bool withFallback);
    // A font of the face with the bits asked for met by the face or by
    // synthesis.
    std::shared_ptr<Font> openFace(const FontFamily& family, const FontFace& face, double size,
                                   uint16_t style, bool withFallback);

    std::vector<FontFamily> families_;
    int systemFamily_ = -1;
    // Per family (by place in the list): the characters of its first face.
    std::vector<_FcCharSet*> charsets_;
    std::vector<size_t> fallbackOrder_; // places in the list
    std::shared_ptr<FontEngine> engine_;

    std::mutex cacheMutex_;
    struct CacheEntry {
        std::string file;
        int index;
        int size64;
        uint16_t synth;
        std::shared_ptr<Font> font;
    };
    std::vector<CacheEntry> cache_;

    std::mutex facesMutex_;
    std::unique_ptr<FaceTable> faces_;
};

} // namespace plat
