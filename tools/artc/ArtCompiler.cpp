/*
 * Compiles the text of an art source into a map of named binary resources. compile() splits the
 * text into lines and feeds them to one Compiler, whose line() picks a handler by the first word.
 * Simple resources are written at once, while images and button lists collect their lines until
 * another block starts, and animations collect frames until finish(). That order matters: a script
 * line finds frames by name among those already read for the latest animation. Errors carry the
 * source line they belong to, and the first one ends the compile.
 */
#include "tools/artc/ArtCompiler.h"

#include "tools/artc/ArtRecords.h"
#include "tools/common/SourceLine.h"
#include "tools/sndsynth/Synth.h"
#include "vdriver/sound/vdSoundForms.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace artc {

namespace fs = std::filesystem;

namespace {

// The first id of the layout tables, above every animation's registration.
constexpr int kFirstLayoutId = 30000;

using Line = tools::SourceLine;

// The highest id a source may use. It is the largest int16_t, so the casts of image ids and button
// fields to that type keep their value.
constexpr long kId = 32767;

// A picture with its registration point, which stays 0, 0 when the frame line has no reg part.
struct Frame {
    Picture picture;
    int16_t regX = 0, regY = 0;
};

// Kept whole until finish(), because frames may be added up to the last line. where holds the
// place of the animation line, so that errors found at the end still point to it.
struct Animation {
    int id = 0;
    bool registration = false;
    std::string where;
    std::vector<Frame> frames;
    std::map<std::string, int> numbers; // frame name to its 1-based number
};

// The image being collected. With autoBounds the rectangle has just its left and top until
// closeImage() adds the covered width and height; otherwise the source gave all four edges.
struct Image {
    int id = 0;
    std::string where;
    bool autoBounds = true;
    Rect16 bounds;
    std::vector<ScriptRecord> records;
    int entriesThisStep = 0;
    int width = 0, height = 0; // what the entries cover from the corner
};

// Holds the state between lines. At most one image and one button list are open at a time, whereas
// the animations stay in the list, and the last of them is the one that frame and image lines
// refer to.
class Compiler {
  public:
    explicit Compiler(const Options& options) : options_(options) {}

    // Words that continue a block are sorted out first and leave open blocks alone, so a frame
    // line may stand between the script lines of an image. The remaining words close the image and
    // the button list before their handler runs, since a new image or list would overwrite the
    // open one.
    void line(const Line& l) {
        const std::string& w = l.word(0);
        if (w == "frame") return frame(l);
        if (w == "show" || w == "step" || w == "wait" || w == "play" || w == "event" ||
            w == "value" || w == "waitsounds")
            return imageLine(l);
        if (w == "button") return button(l);
        // Anything else starts a new block.
        closeImage();
        closeButtons();
        if (w == "bitmap") return bitmap(l);
        if (w == "coverage") return coverage(l);
        if (w == "cursor" || w == "cursors") return cursor(l);
        if (w == "sound") return sound(l);
        if (w == "strings") return strings(l);
        if (w == "region") return region(l);
        if (w == "gradient") return gradient(l);
        if (w == "layout") return layout(l);
        if (w == "animation") return animation(l);
        if (w == "image") return image(l);
        if (w == "blank") return blank(l);
        if (w == "buttons") return buttons(l);
        l.fail("unknown word: " + w);
    }

    // The last open blocks have no following line to close them, so it is done here. Animations
    // come next, as their frame lists are now complete. The resources are moved out, so the
    // Compiler is finished with after this call.
    Resources finish(const std::string& name) {
        closeImage();
        closeButtons();
        for (const Animation& a : animations_) {
            if (a.frames.empty()) throw Failure{a.where + ": an animation without frames"};
            std::vector<Picture> pictures;
            // Entry n belongs to frame n, counted from 1: entry 0 is unused.
            std::vector<int16_t> xs{0}, ys{0};
            // Two frames with regX 5 and 7 give xs = 0, 5, 7, so a frame's 1-based number is
            // directly the index of its entry.
            for (const Frame& f : a.frames) {
                pictures.push_back(f.picture);
                xs.push_back(f.regX);
                ys.push_back(f.regY);
            }
            // A line with a place but no words, so that a clash of ids found by add() is reported
            // at the animation's own line.
            const Line at{a.where, {}, {}};
            add(at, "tBMH", a.id, frameBlock(pictures));
            // The x values go under the animation's id and the y values under the next one.
            // Animations 10 and 11, both with registration, would therefore clash on REGS 11, and
            // add() refuses that.
            if (a.registration) {
                add(at, "REGS", a.id, regsTable(xs));
                add(at, "REGS", a.id + 1, regsTable(ys));
            }
        }
        if (out_.empty()) throw Failure{name + ": a source without resources"};
        return std::move(out_);
    }

  private:
    // The key is type and id, as in tBMP.128. A second resource with the same key is an error
    // rather than a replacement; bitmap and coverage share the type tBMP and so share its ids as
    // well.
    void add(const Line& l, const char* type, int id, Bytes bytes) {
        const std::string name = std::string(type) + "." + std::to_string(id);
        if (out_.count(name)) l.fail("a second " + std::string(type) + " " + std::to_string(id));
        out_[name] = std::move(bytes);
    }

    // Paths are taken relative to options_.base. An absolute path in the source replaces the base,
    // which is how the path operator / works.
    fs::path file(const Line& l, size_t i) const {
        const fs::path p = options_.base / l.word(i);
        if (!fs::exists(p)) l.fail("no such file: " + l.words[i]);
        return p;
    }

    // K=V words from index i on.
    Parameters parameters(const Line& l, size_t i) const {
        Parameters p;
        for (; i < l.size(); ++i) {
            const std::string& w = l.word(i);
            // The first equals sign splits the word, so a=b=c has the key a and the value b=c. An
            // empty value is accepted, an empty key is not.
            const size_t eq = w.find('=');
            if (eq == std::string::npos || eq == 0) l.fail("a parameter K=V expected: " + w);
            if (!p.emplace(w.substr(0, eq), w.substr(eq + 1)).second)
                l.fail("a parameter given twice: " + w.substr(0, eq));
        }
        return p;
    }

    // Expects the file, width and height in three consecutive words from fileAt on. The caller
    // reads the parameters itself, because they start at a different word in different kinds of
    // line.
    Picture picture(const Line& l, size_t fileAt, const Parameters& p) const {
        const fs::path f = file(l, fileAt);
        const int w = l.number(fileAt + 1, 1, 4096), h = l.number(fileAt + 2, 1, 4096);
        return loadPicture(f, w, h, p, options_.work, l.where);
    }

    void bitmap(const Line& l) {
        // The words are the id, the file, width and height at 3 and 4, and parameters from 5 on.
        const int id = l.number(1, 1, kId);
        add(l, "tBMP", id, zlibBitmap(picture(l, 2, parameters(l, 5))));
    }

    // An 8-bit coverage bitmap: the picture's opacity, one byte a pixel.
    void coverage(const Line& l) {
        const int id = l.number(1, 1, kId);
        add(l, "tBMP", id, zlibCoverage(picture(l, 2, parameters(l, 5))));
    }

    // Handles both forms. The range form has one more word, the last id, which moves all that
    // follows by one; at is the index of the file name. "cursors 10 12" stores the same record as
    // tCUR 10, 11 and 12.
    void cursor(const Line& l) {
        const bool range = l.words[0] == "cursors";
        const int first = l.number(1, 1, kId);
        const int last = range ? l.number(2, first, kId) : first;
        const size_t at = range ? 3 : 2;
        const int w = l.number(at + 1, 1, 256), h = l.number(at + 2, 1, 256);
        // The hot spot must lie within the picture: for a width of 32 the x value may be 0 to 31.
        const int hotX = l.number(at + 3, 0, w - 1), hotY = l.number(at + 4, 0, h - 1);
        const Bytes record = imageCursor(picture(l, at, parameters(l, at + 5)), hotX, hotY);
        for (int id = first; id <= last; ++id)
            add(l, "tCUR", id, record);
    }

    // Brings each accepted format to AIFF bytes first and then wraps those in the container, so
    // loop and the final check are handled in one place. The extension is compared as written, so
    // .WAV in capitals is refused.
    void sound(const Line& l) {
        const int id = l.number(1, 1, kId);
        const fs::path f = file(l, 2);
        bool loop = false;
        if (l.size() > 3) {
            if (l.word(3) != "loop") l.fail("unknown sound word: " + l.words[3]);
            loop = true;
        }
        l.expectEnd(loop ? 4 : 3);
        std::ifstream in(f, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string bytes = content.str();
        std::vector<uint8_t> aiff;
        const std::string ext = f.extension().string();
        // A score is parsed and rendered here. Its own failure type is turned into a failure of
        // this line, so the user sees where the source names the file.
        if (ext == ".tone") {
            try {
                const sndsynth::Score score = sndsynth::parseScore(bytes, f.string());
                aiff = sndsynth::aiffFile(sndsynth::render(score), score.rate);
            } catch (const sndsynth::Failure& e) {
                l.fail(e.text);
            }
        } else if (ext == ".wav") {
            // The span only points into bytes, which therefore has to live until the conversion is
            // done.
            const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 bytes.size());
            vdsound::WaveInfo info;
            // The order counts: the check fills info, and the conversion needs it. If the check
            // fails, the conversion is not run.
            if (vdsound::vdWaveCheck(image, &info) != 0 ||
                vdsound::vdWaveToAiff(image, info, aiff) != 0)
                l.fail("not a sound the import takes: " + l.words[2]);
        } else if (ext == ".aiff" || ext == ".aif") {
            // The bytes are passed on as read; a file that is not usable is refused by
            // vdAiffToContainer() below.
            aiff.assign(bytes.begin(), bytes.end());
        } else {
            l.fail("a .tone, .wav or .aiff file expected");
        }
        std::vector<uint8_t> container;
        if (vdsound::vdAiffToContainer(aiff, loop, container) != 0)
            l.fail("not a sound the import takes: " + l.words[2]);
        add(l, "tWAV", id, std::move(container));
    }

    void strings(const Line& l) {
        const int id = l.number(1, 1, kId);
        std::vector<std::string> texts;
        for (size_t i = 2; i < l.size(); ++i) {
            texts.push_back(l.text(i));
        }
        if (texts.empty() || texts.size() > 255) l.fail("1 to 255 texts expected");
        add(l, "STRL", id, stringList(texts));
    }

    void region(const Line& l) {
        const int id = l.number(1, 1, kId);
        // Two words, the region word and the id, come before the numbers. One rectangle thus makes
        // 6 words and two make 10.
        if (l.size() < 6 || (l.size() - 2) % 4 != 0) l.fail("rectangles of four numbers expected");
        std::vector<Rect16> rects;
        for (size_t i = 2; i < l.size(); i += 4) {
            const Rect16 r{int16_t(l.number(i, -32768, 32767)),
                           int16_t(l.number(i + 1, -32768, 32767)),
                           int16_t(l.number(i + 2, -32768, 32767)),
                           int16_t(l.number(i + 3, -32768, 32767))};
            if (r.right <= r.left || r.bottom <= r.top) l.fail("an empty rectangle");
            // Each new rectangle is compared with those before it. The comparisons are strict, so
            // shared edges are allowed: spans 0 to 10 and 10 to 20 do not overlap, because 10 < 10
            // is false.
            for (const Rect16& o : rects)
                if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
                    l.fail("rectangles that overlap");
            rects.push_back(r);
        }
        add(l, "MRGN", id, regionRecord(rects));
    }

    // One record appended to the 'grad' resource of the id: kind (radial,
    // vertical, horizontal), stop count, then per stop its position and
    // colour, all big-endian.
    void gradient(const Line& l) {
        static const std::map<std::string, uint16_t> kinds = {
            {"radial", 0}, {"vertical", 1}, {"horizontal", 2}};
        const int id = l.number(1, 1, kId);
        if (l.size() < 4) l.fail("a kind and stops POS:RRGGBBAA expected");
        const auto kind = kinds.find(l.word(2));
        if (kind == kinds.end()) l.fail("radial, vertical or horizontal expected: " + l.word(2));
        // Goes past add() deliberately in effect: operator[] creates the resource for the first
        // line of an id and returns the existing one afterwards, so further lines append their
        // records to it.
        Bytes& record = out_["grad." + std::to_string(id)];
        const size_t count = l.size() - 3;
        // The four header bytes. "gradient 5 vertical 0:ff0000ff 100:0000ffff" starts with 00 01
        // 00 02, and each stop adds 6 bytes, which makes a record of 16.
        for (uint16_t v : {kind->second, uint16_t(count)}) {
            record.push_back(uint8_t(v >> 8));
            record.push_back(uint8_t(v));
        }
        for (size_t i = 3; i < l.size(); ++i) {
            const std::string& w = l.word(i);
            const size_t colon = w.find(':');
            // A word without a colon gives an empty hex part and fails the length test below, so
            // the code after that test can rely on a valid colon.
            const std::string hex = colon == std::string::npos ? "" : w.substr(colon + 1);
            if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                l.fail("a stop POS:RRGGBBAA expected: " + w);
            // The part before the colon becomes a line of one word, so number() does the parsing
            // and the range check and its error names the right place.
            const Line at{l.where, {w.substr(0, colon)}, {false}};
            const int position = at.number(0, 0, 100);
            record.push_back(uint8_t(position >> 8));
            record.push_back(uint8_t(position));
            // Exactly eight hex digits were checked, so the value fits 32 bits and stoul() has
            // nothing to reject.
            const uint32_t rgba = uint32_t(std::stoul(hex, nullptr, 16));
            // The highest byte goes first, giving the order of the digits in the source. shift
            // must be signed, as the loop ends when it falls to -8.
            for (int shift = 24; shift >= 0; shift -= 8)
                record.push_back(uint8_t(rgba >> shift));
        }
    }

    // Writes two parallel tables, the regions under id and their zones under id + 1. Even ids keep
    // one layout's pair apart from another's, and the limit of 32766 leaves room for the second
    // id.
    void layout(const Line& l) {
        const int id = l.number(1, kFirstLayoutId, 32766);
        if (id % 2) l.fail("a layout id must be even");
        std::vector<int16_t> regions, zones;
        for (size_t i = 2; i < l.size(); ++i) {
            const std::string& w = l.word(i);
            // Without a colon, substr() takes the whole word as the region and the zone stays 1.
            // "12:3 -4" gives the regions 12, -4 and the zones 3, 1.
            const size_t colon = w.find(':');
            const Line part{l.where, {w.substr(0, colon)}, {false}};
            regions.push_back(int16_t(part.number(0, -32768, 32767)));
            int zone = 1;
            if (colon != std::string::npos) {
                const Line z{l.where, {w.substr(colon + 1)}, {false}};
                zone = z.number(0, 1, 32767);
            }
            zones.push_back(int16_t(zone));
        }
        if (regions.empty()) l.fail("a layout without regions");
        // These tables start with the first value given, without the leading 0 that finish() puts
        // before registration values.
        add(l, "REGS", id, regsTable(regions));
        add(l, "REGS", id + 1, regsTable(zones));
    }

    void animation(const Line& l) {
        Animation a;
        a.id = l.number(1, 1, kId);
        a.where = l.where;
        if (l.size() > 2) {
            if (l.word(2) != "registration") l.fail("unknown animation word: " + l.words[2]);
            // Registration tables take ids a and a + 1, below the layout tables.
            if (a.id + 1 >= kFirstLayoutId) l.fail("registration tables need an id below 29999");
            a.registration = true;
        }
        l.expectEnd(a.registration ? 3 : 2);
        // add() would also find this clash, but only in finish() and at the place of an animation
        // line; checking here stops at the line that repeats the id.
        for (const Animation& o : animations_)
            if (o.id == a.id) l.fail("a second animation " + std::to_string(a.id));
        animations_.push_back(std::move(a));
    }

    // The words are the name, file, width and height, then an optional reg X Y, then parameters. A
    // frame joins the last animation even if other blocks have come between.
    void frame(const Line& l) {
        if (animations_.empty()) l.fail("a frame outside an animation");
        Animation& a = animations_.back();
        const std::string& name = l.word(1);
        if (a.numbers.count(name)) l.fail("a second frame named " + name);
        // Parameters start at word 5, or at word 8 when reg and its two numbers are present.
        size_t next = 5;
        Frame f;
        if (l.size() > next && l.words[next] == "reg") {
            if (!a.registration) l.fail("registration in an animation without its tables");
            f.regX = int16_t(l.number(next + 1, -32768, 32767));
            f.regY = int16_t(l.number(next + 2, -32768, 32767));
            next += 3;
        }
        f.picture = picture(l, 2, parameters(l, next));
        if (a.frames.size() >= 4095) l.fail("more than 4095 frames");
        a.frames.push_back(std::move(f));
        // Taken after the push, so the first frame gets number 1, in step with the tables written
        // by finish().
        a.numbers[name] = int(a.frames.size());
    }

    // Opens an image whose script lines follow. "at" gives the corner alone and leaves the size to
    // the frames shown; "bounds" fixes the rectangle whatever is shown.
    void image(const Line& l) {
        if (animations_.empty()) l.fail("an image outside an animation");
        Image i;
        i.id = l.number(1, 1, kId);
        i.where = l.where;
        const std::string& how = l.word(2);
        if (how == "at") {
            i.bounds.left = int16_t(l.number(3, -32768, 32767));
            i.bounds.top = int16_t(l.number(4, -32768, 32767));
            l.expectEnd(5);
        } else if (how == "bounds") {
            i.autoBounds = false;
            i.bounds = {int16_t(l.number(3, -32768, 32767)), int16_t(l.number(4, -32768, 32767)),
                        int16_t(l.number(5, -32768, 32767)), int16_t(l.number(6, -32768, 32767))};
            // Equal edges pass, so an empty rectangle is allowed here, unlike in a region.
            if (i.bounds.right < i.bounds.left || i.bounds.bottom < i.bounds.top)
                l.fail("bounds whose right or bottom lies before their left or top");
            l.expectEnd(7);
        } else {
            l.fail("\"at\" or \"bounds\" expected");
        }
        // Nothing is lost by this assignment, because line() has already closed and written the
        // previous image.
        image_ = std::move(i);
    }

    // Turns one script line into one record of the open image, in source order.
    void imageLine(const Line& l) {
        if (!image_) l.fail("a script line outside an image");
        Image& i = *image_;
        // This is still the animation the image was opened under: image() required one, and an
        // animation line closes the image before it adds another.
        const Animation& a = animations_.back();
        const std::string& w = l.words[0];
        // The record starts as a step end, so the step branch needs to set nothing in it.
        ScriptRecord r{ScriptRecord::StepEnd, {}, 0, 0};
        if (w == "show") {
            r.kind = ScriptRecord::Frames;
            if (l.size() < 4 || (l.size() - 1) % 3 != 0) l.fail("frames of NAME X Y expected");
            for (size_t k = 1; k < l.size(); k += 3) {
                // Finds frames defined above this line; a name that comes later in the source is
                // an error.
                auto it = a.numbers.find(l.word(k));
                if (it == a.numbers.end())
                    l.fail("no frame " + l.words[k] + " in animation " + std::to_string(a.id));
                const ScriptEntry e{int16_t(it->second), int16_t(l.number(k + 1, -32768, 32767)),
                                    int16_t(l.number(k + 2, -32768, 32767))};
                const Picture& p = a.frames[size_t(it->second - 1)].picture;
                // The extent is measured from the image's corner. A frame 40 wide at x 10 makes
                // the width at least 50, and at x -10 at least 30. What lies left of or above the
                // corner does not widen the bounds.
                i.width = std::max(i.width, e.x + p.width);
                i.height = std::max(i.height, e.y + p.height);
                r.entries.push_back(e);
            }
            // Several show lines in one step add up, and only a step line sets the count back to
            // 0, so a wait between them does not help against the limit.
            i.entriesThisStep += int(r.entries.size());
            if (i.entriesThisStep > kvoMaxImages)
                l.fail("more than " + std::to_string(kvoMaxImages) + " frames in one step");
        } else if (w == "step") {
            l.expectEnd(1);
            i.entriesThisStep = 0;
        } else if (w == "wait") {
            r.kind = ScriptRecord::Interval;
            r.a = uint16_t(l.number(1, 1, 65535));
            l.expectEnd(2);
        } else if (w == "play") {
            r.kind = ScriptRecord::Sound;
            r.a = uint16_t(l.number(1, 0, 32767));
            r.b = uint16_t(l.number(2, 1, 2));
            l.expectEnd(3);
        } else if (w == "event" || w == "value") {
            r.kind = w == "event" ? ScriptRecord::Event : ScriptRecord::Value;
            // Negative numbers are stored as their 16-bit pattern: -1 becomes 65535.
            r.a = uint16_t(l.number(1, -32768, 32767));
            l.expectEnd(2);
        } else {
            // Reached for waitsounds alone, since line() sends no other remaining word here.
            r.kind = ScriptRecord::WaitSounds;
            l.expectEnd(1);
        }
        i.records.push_back(std::move(r));
    }

    // Does nothing when no image is open, so line() and finish() can call it freely. Automatic
    // bounds are completed first, as the script record contains them: left 100 and a covered width
    // of 50 give right 150.
    void closeImage() {
        if (!image_) return;
        Image& i = *image_;
        if (i.autoBounds) {
            i.bounds.right = int16_t(i.bounds.left + i.width);
            i.bounds.bottom = int16_t(i.bounds.top + i.height);
        }
        add(Line{i.where, {}, {}}, "tSCR", i.id, imageScript(int16_t(i.id), i.bounds, i.records));
        image_.reset();
    }

    // Fills a range of ids, both ends included, with scripts that have no records. The ids may not
    // be taken by an image, as both write tSCR.
    void blank(const Line& l) {
        const int first = l.number(1, 1, kId), last = l.number(2, first, kId);
        l.expectEnd(3);
        for (int id = first; id <= last; ++id)
            add(l, "tSCR", id, imageScript(int16_t(id), Rect16{}, {}));
    }

    void buttons(const Line& l) {
        // Ids start at 1, so 0 in buttonsId_ can stand for no open list.
        buttonsId_ = l.number(1, 1, kId);
        buttonsWhere_ = l.where;
        l.expectEnd(2);
    }

    // Reads one button as pairs of field and value in free order. The checks that involve several
    // fields wait until all pairs are read, because kind or region may come after shape.
    void button(const Line& l) {
        if (!buttonsId_) l.fail("a button outside a button list");
        ButtonRecord b;
        // Maps a word to the member it sets, so a further plain field needs one more row here and
        // no new branch.
        static const std::map<std::string, int16_t ButtonRecord::*> fields = {
            {"shape", &ButtonRecord::shape},
            {"region", &ButtonRecord::region},
            {"message", &ButtonRecord::message},
            {"kind", &ButtonRecord::kind},
            {"value", &ButtonRecord::value},
            {"extra", &ButtonRecord::extra},
            {"hover", &ButtonRecord::hover},
            {"hoverflag", &ButtonRecord::hoverFlag},
            {"hovermessage", &ButtonRecord::hoverMessage},
            {"keephover", &ButtonRecord::keepHover},
            {"group", &ButtonRecord::group},
        };
        static const char* states[] = {"normal", "pressed", "selected", "spent"};
        std::vector<std::string> seen;
        if (l.size() < 3 || (l.size() - 1) % 2 != 0) l.fail("FIELD VALUE pairs expected");
        for (size_t i = 1; i < l.size(); i += 2) {
            const std::string& f = l.word(i);
            if (std::find(seen.begin(), seen.end(), f) != seen.end())
                l.fail("a field given twice: " + f);
            seen.push_back(f);
            const auto state = std::find(std::begin(states), std::end(states), f);
            if (state != std::end(states)) {
                // The position in states is the index in images: "pressed 120" sets images[1]. An
                // image id of 0 is accepted and counts as no image.
                b.images[state - std::begin(states)] = int16_t(l.number(i + 1, 0, kId));
                continue;
            }
            auto it = fields.find(f);
            if (it == fields.end()) l.fail("unknown button field: " + f);
            b.*(it->second) = int16_t(l.number(i + 1, -32768, 32767));
        }
        // Kind 5 needs a hover image and skips the other checks; the remaining kinds need a normal
        // image and a known shape.
        if (b.kind == 5) {
            if (!b.hover) l.fail("a bare hot spot takes its rectangle from a hover image");
        } else {
            if (!b.images[0]) l.fail("a button without its normal image");
            if (b.shape < 0 || b.shape > 2) l.fail("shape 0, 1 or 2 expected");
            if (b.shape == 2 && !b.region) l.fail("shape 2 takes a region");
        }
        buttonList_.push_back(b);
    }

    void closeButtons() {
        // Tests the id and not the list, so that a list opened without a button is still noticed
        // and reported at its own line.
        if (!buttonsId_) return;
        const Line at{buttonsWhere_, {}, {}};
        if (buttonList_.empty()) at.fail("a button list without buttons");
        add(at, "MBTN", buttonsId_, buttonRecords(buttonList_));
        // Both are reset: the id marks the list as closed, and buttons left behind would turn up
        // in the next list.
        buttonsId_ = 0;
        buttonList_.clear();
    }

    Options options_;
    Resources out_;
    // In source order; the last element is the current animation.
    std::vector<Animation> animations_;
    std::optional<Image> image_;
    int buttonsId_ = 0;
    std::string buttonsWhere_;
    std::vector<ButtonRecord> buttonList_;
};

} // namespace

// Lines are counted from 1, and empty ones count too, so a place such as name:12 matches what an
// editor shows. Lines without words are skipped and close no open block.
Resources compile(const std::string& text, const std::string& name, const Options& options) {
    Compiler c(options);
    std::istringstream in(text);
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        const Line l = tools::splitLine(raw, name + ":" + std::to_string(n));
        if (l.size() == 0) continue;
        c.line(l);
    }
    return c.finish(name);
}

} // namespace artc
