/*
 * Replaces the text, Flash, movie and sound engines with in-memory records whose public fields a
 * test sets beforehand or reads afterwards. InstalledEngines puts one fake of each kind in place
 * and gives the previous engines back when it is destroyed. The Flash and movie handles are
 * pointers to structs the layers own, cast to the opaque types and cast back by Of. Releasing such
 * a handle only marks its struct, so handles stay readable until the layer itself goes, and tests
 * can count what was not released.
 */
#pragma once
// The engines the page objects play and edit through, as the tests want
// them: a text editor that keeps its text as UTF-16 with style runs (stored
// in the text engine's 48-byte style table records), the factory that makes
// such editors, a Flash layer that reads the frame count from an SWF
// header, a movie layer whose movies are the bytes of their resource, and
// a sound maker. Each logs what it is asked.

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageObject.h"

#include "archive/objects/RQVKFile.h"
#include "framework/files/fileRec.h"
#include "framework/files/files.h"
#include "platform/core/String.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace enginefakes {

using namespace Pictorion;

// Lengths and selections in the fake editor count these UTF-16 units, not bytes: an e with an
// acute accent is two bytes of UTF-8 but one unit, and a character above U+FFFF takes two units.
inline std::u16string U16(std::string_view utf8) {
    return plat::String::fromUTF8(utf8).units();
}
inline std::string U8(const std::u16string& units) {
    return plat::String(units).utf8();
}

inline RTextObjectStyle Style(const char* font, int16_t size, uint16_t flags, dcColor color) {
    RTextObjectStyle s;
    // A longer name is cut to the field's size less one. The last byte is not written here and
    // stays as the default style has it.
    std::strncpy(s.fontName, font, sizeof s.fontName - 1);
    s.size = size;
    s.flags = flags;
    s.color = color;
    return s;
}

inline bool SameStyle(const RTextObjectStyle& a, const RTextObjectStyle& b) {
    // The names are compared as strings, so bytes after the terminator make no difference.
    return std::strcmp(a.fontName, b.fontName) == 0 && a.size == b.size && a.flags == b.flags &&
           a.color == b.color;
}

// Style runs: each from its start to the next one's.
struct FakeRuns : RTextStyleRuns {
    struct Run {
        uint32_t start = 0;
        RTextObjectStyle style;
    };
    // Must be filled in ascending order of start. Nothing here sorts the runs, and
    // GetSelectionStyle relies on the order.
    std::vector<Run> runs;
    std::unique_ptr<RTextStyleRuns> Clone() const override {
        return std::make_unique<FakeRuns>(*this);
    }
};
// Gives null for a null pointer as well as for runs of another class.
inline const FakeRuns* RunsOf(const RTextStyleRuns* runs) {
    return dynamic_cast<const FakeRuns*>(runs);
}

struct FakeTextEditor : RPageTextEditor {
    std::u16string text;
    dcRect view{}, bounds{};
    FakeRuns styles;
    uint16_t selStart = 0, selEnd = 0;
    // The -1 shows that no justification has been set yet.
    int16_t justification = -1;
    bool changed = false, active = true, hidden = false, second = false;
    bool multiStyle = false, windowFlag = false;
    EditKeyFilter filter = nullptr;
    RTextObjectStyle initStyle;
    int inits = 0, layouts = 0, panelUpdates = 0, caretDraws = 0;
    // CopyState hands out state and SetState fills received. The two are not linked, so a test can
    // tell what was given back to the editor from what it had supplied.
    std::vector<uint8_t> state, received;
    int32_t stateAnswer = 0;
    vObject* sprite = nullptr;
    // Each Draw as (first, second).
    std::vector<std::pair<bool, bool>> draws;

    FakeTextEditor() = default;
    FakeTextEditor(std::u16string t, dcRect r) : text(std::move(t)), view(r) {}

    bool IsActive() const override { return active; }
    dcRect GetViewRect() const override { return view; }
    void SetViewRect(const dcRect& r, bool) override { view = r; }
    void Draw(int16_t mode, bool secondFlag, uint16_t) override {
        // Any mode other than 0 is logged as true; the port argument is not kept.
        const bool first = mode != 0;
        draws.emplace_back(first, secondFlag);
    }

    void Init(const dcRect& r, const RTextObjectStyle& style, uint16_t, uint16_t, bool) override {
        ++inits;
        view = r;
        initStyle = style;
        // The whole text gets one run from position 0. The text and the selection stay as they
        // were.
        styles.runs = {{0, style}};
    }
    void SetBoundsRect(const dcRect& r) override { bounds = r; }
    // The view rectangle stands in for the measured text, so it does not grow with the text and
    // ignores SetBoundsRect.
    dcRect GetTextRect() const override { return view; }
    void SetJustification(int16_t j, bool, bool) override { justification = j; }
    int16_t GetJustification() const override { return justification; }
    void UpdateLayout() override { ++layouts; }
    void SetMultiStyle(bool on) override { multiStyle = on; }

    // Reads exactly count bytes, so they need no terminator. The caret goes behind the last unit
    // and the new length is returned; the style runs and the changed flag are left alone.
    uint16_t SetTextUTF8(const char* bytes, size_t count, bool, bool, const char*) override {
        text = U16(std::string_view(bytes, count));
        selStart = selEnd = uint16_t(text.size());
        return selEnd;
    }
    std::string CopyTextUTF8() const override { return U8(text); }
    std::u16string CopyTextUTF16() override { return text; }
    tString GetTextString() const override {
        return tString(std::make_shared<plat::String>(text), false);
    }
    void SetTextString(const tString& t) override {
        // A tString without a string inside empties the text. The selection is not moved, unlike
        // in SetTextUTF8.
        text = t.cfString() ? t.cfString()->units() : std::u16string();
    }
    uint16_t GetTextLength() const override { return uint16_t(text.size()); }

    void SetSelection(uint16_t start, uint16_t end) override {
        selStart = start;
        selEnd = end;
    }
    uint16_t GetSelectionStart() const override { return selStart; }
    uint16_t GetSelectionEnd() const override { return selEnd; }
    void SetStyles(const RTextStyleRuns* runs, bool, bool, bool) override {
        // Runs of another class, or null, leave the present styles in place.
        if (const FakeRuns* fake = RunsOf(runs)) styles = *fake;
    }
    void SetTextStyle(const RTextObjectStyle& style, bool, bool, bool) override {
        // Restyles the whole text, whatever is selected.
        styles.runs = {{0, style}};
    }
    std::unique_ptr<RTextStyleRuns> CopyStyles() const override { return styles.Clone(); }
    void GetSelectionStyle(RTextObjectStyle* out) const override {
        // The last run that starts at or before the selection wins: with runs at 0, 5 and 9 and a
        // selection from 6, it is the one at 5. Without such a run the caller's style is not
        // touched.
        const FakeRuns::Run* at = nullptr;
        for (const auto& run : styles.runs)
            if (run.start <= selStart) at = &run;
        if (at) *out = at->style;
    }

    // The text engine's table: a big-endian count, then per run 2 unused
    // bytes, the big-endian start, the 32-byte name, the face, an unused
    // byte, the big-endian size and the colour as three little-endian
    // 16-bit values.
    int32_t MeasureStyleTable(uint32_t* size) const override {
        // An editor without runs reports an error and leaves size unset. Otherwise the table takes
        // 2 bytes plus 48 per run, so three runs need 146.
        if (styles.runs.empty()) return -50;
        *size = uint32_t(styles.runs.size()) * 48 + 2;
        return 0;
    }
    int32_t WriteStyleTable(uint8_t* t, uint32_t size) const override {
        // The size must be exactly the one MeasureStyleTable gives, since the buffer is cleared
        // and filled to that length.
        if (size != styles.runs.size() * 48 + 2) return -50;
        // Clearing first gives the unused bytes their value and ends the font names, which are
        // copied without a terminator.
        std::memset(t, 0, size);
        t[0] = uint8_t(styles.runs.size() >> 8);
        t[1] = uint8_t(styles.runs.size());
        uint8_t* r = t + 2;
        for (const auto& run : styles.runs) {
            // Highest byte first: a start of 258 is written as 0, 0, 1, 2.
            for (int i = 0; i < 4; ++i)
                r[2 + i] = uint8_t(run.start >> (24 - 8 * i));
            // At most 30 of the 32 name bytes are filled, so at least two zeros follow the name.
            std::memcpy(r + 6, run.style.fontName, strnlen(run.style.fontName, 30));
            // Only the low 8 bits of the flags fit: 0x0104 would come back as 4.
            r[38] = uint8_t(run.style.flags);
            // The cast to unsigned keeps the bit pattern of a negative size, which StylesFromTable
            // turns back into a signed 16-bit value.
            r[40] = uint8_t(uint16_t(run.style.size) >> 8);
            r[41] = uint8_t(run.style.size);
            // Multiplying by 257 spreads 0 to 255 over 0 to 65535 by repeating the byte: 0x80
            // becomes 0x8080. Dividing by 257 on reading returns the same value exactly.
            const uint16_t rgb[3] = {uint16_t(dcColorRed(run.style.color) * 257),
                                     uint16_t(dcColorGreen(run.style.color) * 257),
                                     uint16_t(dcColorBlue(run.style.color) * 257)};
            for (int i = 0; i < 3; ++i) {
                r[42 + 2 * i] = uint8_t(rgb[i]);
                r[43 + 2 * i] = uint8_t(rgb[i] >> 8);
            }
            r += 48;
        }
        return 0;
    }
    std::unique_ptr<RTextStyleRuns> StylesFromTable(const uint8_t* t, uint32_t size,
                                                    uint16_t) const override {
        // The count needs two bytes before it can be read.
        if (!t || size < 2) return nullptr;
        const uint32_t count = uint32_t(t[0] << 8 | t[1]);
        // A table with missing or surplus bytes is refused as a whole, which also keeps every
        // record read below inside it. A count of 0 with a size of 2 is accepted and gives an
        // empty list, not null.
        if (size != count * 48 + 2) return nullptr;
        auto runs = std::make_unique<FakeRuns>();
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t* r = t + 2 + 48 * k;
            FakeRuns::Run run;
            run.start = uint32_t(r[2]) << 24 | uint32_t(r[3]) << 16 | uint32_t(r[4]) << 8 | r[5];
            // WriteStyleTable fills at most 30 name bytes, so the 31 copied here include a
            // terminating zero for its tables.
            std::memcpy(run.style.fontName, r + 6, 31);
            run.style.flags = r[38];
            run.style.size = int16_t(r[40] << 8 | r[41]);
            run.style.color = dcColorFromRGB(uint8_t((r[42] | r[43] << 8) / 257),
                                             uint8_t((r[44] | r[45] << 8) / 257),
                                             uint8_t((r[46] | r[47] << 8) / 257));
            runs->runs.push_back(run);
        }
        return runs;
    }

    // Returns the flag as it was before, so a caller can set it for a while and then put it back.
    bool SetChanged(bool on) override {
        const bool was = changed;
        changed = on;
        return was;
    }
    bool IsChanged() const override { return changed; }
    void SetWindowFlag(bool on) override { windowFlag = on; }
    void SetHidden(bool on) override { hidden = on; }
    bool IsHidden() const override { return hidden; }
    bool IsSecondDisplay() const override { return second; }
    void SetKeyFilter(EditKeyFilter f) override { filter = f; }
    // The bytes are handed out even when stateAnswer is an error, so a test can check that the
    // caller looks at the status.
    int32_t CopyState(std::vector<uint8_t>* out) override {
        *out = state;
        return stateAnswer;
    }
    int32_t SetState(const uint8_t* bytes, uint32_t length) override {
        // Only records the bytes; text, styles and selection do not change.
        received.assign(bytes, bytes + length);
        return 0;
    }

    void DrawCaret(bool) override { ++caretDraws; }
    void UpdateTextPanel() override { ++panelUpdates; }
    vObject* GetSprite() const override { return sprite; }
    void SetSprite(vObject* s) override { sprite = s; }

    // Typing: the characters replace the selection, the caret follows.
    void Type(std::string_view utf8) {
        const std::u16string typed = U16(utf8);
        // With "abc" and the selection 1 to 2, typing "XY" gives "aXYc" and the caret at 3. The
        // selection must lie inside the text with its start not after its end; replace throws if
        // the start is past the end. Style runs are not shifted.
        text.replace(selStart, selEnd - selStart, typed);
        selStart = selEnd = uint16_t(selStart + typed.size());
        changed = true;
    }
};

// Makes FakeTextEditors and keeps track of the ones alive.
struct FakeEditorFactory : RTextEditorFactory {
    // Shared by all factories and not reset when a new one is made, so it also counts editors left
    // over from an earlier factory.
    static inline int alive = 0;
    struct Counted : FakeTextEditor {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    // The pointers do not own the editors: whoever asked for one deletes it, and its entry here
    // then dangles.
    std::vector<FakeTextEditor*> made;
    uint16_t windowPort = 0, drawPort = 0;
    bool refuse = false;
    RPageTextEditor* MakeEditor(uint16_t window, uint16_t draw) override {
        // A refusal leaves the recorded ports and the list unchanged.
        if (refuse) return nullptr;
        windowPort = window;
        drawPort = draw;
        made.push_back(new Counted);
        return made.back();
    }
};

// An SWF file: "FWS", version 6, its length, an empty frame rectangle (5
// bits of 0 and padding), 12 frames a second and the frame count.
inline std::vector<uint8_t> SwfWithFrames(uint16_t frames) {
    // Byte 8 is the rectangle, bytes 9 and 10 the rate as 8.8 fixed point with the fraction first,
    // so the frame count lands at byte 11.
    std::vector<uint8_t> b = {'F', 'W', 'S', 6, 0, 0, 0, 0, 0x00, 0x00, 12};
    // Low byte first: 300 frames are written as 0x2C, 0x01.
    b.push_back(uint8_t(frames));
    b.push_back(uint8_t(frames >> 8));
    b.push_back(0);
    b.push_back(0); // the end tag
    // Filled in last, once the size is known. The file has 15 bytes, so the lowest byte of the
    // length field is enough.
    b[4] = uint8_t(b.size());
    return b;
}

// The Flash layer: an instance per attachment, its frame count read from
// the SWF header (0 for data that is not one).
struct FakeFlashLayer : RFlashMovieLayer {
    struct Movie {
        uint16_t frames = 0;
        // Starts at one for the attachment, and ReleaseMovie takes it away. The sprite flag is
        // separate, so a test can see either release without the other.
        int references = 1;
        bool sprite = true;
        int16_t displayState = -1;
        dcRect rect{};
        int cacheDrops = 0;
    };
    // Held by pointer because the handles given out are these addresses, which must not move when
    // the vector grows.
    std::vector<std::unique_ptr<Movie>> movies;
    std::vector<std::pair<uint16_t, dcPoint>> draws;
    int16_t lastFlag = -1;

    static Movie* Of(FlashMovieRecord* m) { return reinterpret_cast<Movie*>(m); }
    FlashMovieRecord* AttachMovie(const void* data, uint32_t size, RPageObject*,
                                  int16_t flag) override {
        // Noted before the data is checked, so a refused attachment leaves its flag here too.
        lastFlag = flag;
        const auto* b = static_cast<const uint8_t*>(data);
        // The shortest header that can be read has 13 bytes: 8 of fixed fields, a 1-byte
        // rectangle, 2 of rate and 2 of count. Other data gets a null handle and no entry in
        // movies.
        if (size < 13 || std::memcmp(b, "FWS", 3) != 0) return nullptr;
        // The top 5 bits of the rectangle give the width of each of its four numbers.
        const uint32_t bits = b[8] >> 3;
        // Rounds the bits up to whole bytes: a width of 0 gives 12 / 8 = 1 byte, and a width of 15
        // gives 72 / 8 = 9.
        const uint32_t rectBytes = (5 + 4 * bits + 7) / 8;
        if (8 + rectBytes + 4 > size) return nullptr;
        // Steps over the two bytes of the rate.
        const uint8_t* count = b + 8 + rectBytes + 2;
        movies.push_back(std::make_unique<Movie>());
        movies.back()->frames = uint16_t(count[0] | count[1] << 8);
        return reinterpret_cast<FlashMovieRecord*>(movies.back().get());
    }
    void ReleaseSprite(FlashMovieRecord* m) override { Of(m)->sprite = false; }
    void ReleaseMovie(FlashMovieRecord* m) override { --Of(m)->references; }
    void MoveTo(FlashMovieRecord* m, const dcRect& r) override { Of(m)->rect = r; }
    // A movie needs at least two frames to have timing; a null handle has none.
    bool HasTiming(FlashMovieRecord* m) override { return m && Of(m)->frames > 1; }
    void SetDisplayState(FlashMovieRecord* m, int16_t state) override {
        Of(m)->displayState = state;
    }
    void DrawFrame(FlashMovieRecord*, uint16_t port, dcPoint p) override {
        draws.emplace_back(port, p);
    }
    void ReleaseRenderCache(FlashMovieRecord* m) override { ++Of(m)->cacheDrops; }
    vObject* GetSprite(FlashMovieRecord*) override { return nullptr; }
    int32_t CurrentFrame(FlashMovieRecord*) override { return 1; }
    int Live() const {
        return int(std::count_if(movies.begin(), movies.end(),
                                 [](const auto& m) { return m->references > 0; }));
    }
};

// The movie layer: a movie is the bytes of its 'tMOV' resource (read while
// the archive keeps the resource locked), its duration the first four
// bytes; a player remembers its state.
struct FakeMovieLayer : RPageMovieLayer {
    struct Movie {
        std::vector<uint8_t> bytes;
        bool disposed = false;
    };
    struct Player {
        Movie* movie = nullptr;
        // Stays -1 when the player was made for an object that is not an RMovieObjectView.
        int32_t loop = -1;
        dcRect rect{};
        int16_t displayState = -1;
        bool playing = false, detached = false;
        bool looping = true;
    };
    std::vector<std::unique_ptr<Movie>> movies;
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::string> flattenedInto;
    std::vector<std::pair<uint16_t, dcPoint>> draws;
    bool failOpen = false, throwOnPlayer = false;
    uint32_t timeScale = 600;

    static Movie* Of(RPageMovie* m) { return reinterpret_cast<Movie*>(m); }
    static Player* Of(RPageMoviePlayer* p) { return reinterpret_cast<Player*>(p); }

    // On failure no movie is added and out is not written. The copy is read before the resource is
    // locked, so a failed read leaves no lock behind. After success the lock stays, and nothing in
    // this layer lifts it.
    int32_t OpenArchiveMovie(RQVKFile* archive, int16_t id, RPageMovie** out,
                             resObject* reference) override {
        if (failOpen) return -43;
        void* buffer = nullptr;
        uint32_t length = 0;
        if (archive->ReadResourceCopy(uint16_t(id), kMoviePageObjectType, &buffer, &length) != 0)
            return -43;
        if (int32_t locked = archive->LockResource(uint16_t(id), kMoviePageObjectType, reference)) {
            // The buffer of the copy belongs to this method, so it is freed on this path as well
            // as after the bytes are taken over below.
            std::free(buffer);
            return locked;
        }
        movies.push_back(std::make_unique<Movie>());
        auto* b = static_cast<uint8_t*>(buffer);
        movies.back()->bytes.assign(b, b + length);
        std::free(buffer);
        *out = reinterpret_cast<RPageMovie*>(movies.back().get());
        return 0;
    }
    // Makes a movie that has no archive behind it. The layer owns it like the opened ones.
    RPageMovie* NewMovie(std::vector<uint8_t> bytes) {
        movies.push_back(std::make_unique<Movie>());
        movies.back()->bytes = std::move(bytes);
        return reinterpret_cast<RPageMovie*>(movies.back().get());
    }
    void DisposeMovie(RPageMovie* m) override { Of(m)->disposed = true; }
    int32_t GetDuration(RPageMovie* m, uint32_t* duration, uint32_t* scale) override {
        const auto& b = Of(m)->bytes;
        // Too few bytes for a duration give an error and leave both results unset. Otherwise the
        // bytes 0, 0, 4, 0xB0 mean 1200, which is two seconds at the scale of 600.
        if (b.size() < 4) return -2010;
        *duration = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        *scale = timeScale;
        return 0;
    }
    int32_t FlattenMovie(RPageMovie* m, const fileSpec& file) override {
        // Logged before the file is opened, so an attempt that fails is listed too.
        flattenedInto.push_back(file.path());
        fileRec* f = fileOpen(file, fileOpenRead | fileOpenWrite);
        if (!f) return fileGetLastError();
        int32_t count = int32_t(Of(m)->bytes.size());
        const int32_t status = fileWrite(f, Of(m)->bytes.data(), &count);
        // The file is closed whether or not the write succeeded, and the write's status is what
        // the caller gets.
        fileClose(f);
        return status;
    }
    RPageMoviePlayer* MakePlayer(RPageMovie* movie, RPageObject* object, int16_t) override {
        // Throws before a player is added, so LivePlayers does not count the failed attempt.
        if (throwOnPlayer) throw std::runtime_error("no player");
        players.push_back(std::make_unique<Player>());
        players.back()->movie = Of(movie);
        if (auto* view = dynamic_cast<RMovieObjectView*>(object))
            players.back()->loop = view->GetLoopFlag();
        return reinterpret_cast<RPageMoviePlayer*>(players.back().get());
    }
    void DetachPlayer(RPageMoviePlayer* p) override { Of(p)->detached = true; }
    void SetMovieRect(RPageMoviePlayer* p, const dcRect& r) override { Of(p)->rect = r; }
    void SetDisplayState(RPageMoviePlayer* p, int16_t state) override {
        Of(p)->displayState = state;
    }
    bool IsPlaying(RPageMoviePlayer* p) override { return Of(p)->playing; }
    void SetLooping(RPageMoviePlayer* p, bool on) override { Of(p)->looping = on; }
    void DrawFrame(RPageMoviePlayer*, uint16_t port, dcPoint p) override {
        draws.emplace_back(port, p);
    }
    int LivePlayers() const {
        return int(std::count_if(players.begin(), players.end(),
                                 [](const auto& p) { return !p->detached; }));
    }
};

// Sounds of the maker: each knows its id, archive and whether it plays.
struct FakeSound : RPageSound {
    uint16_t id = 0;
    resArchive archive = nullptr;
    bool playing = false;
    int32_t volume = 0x10000;
    // Points at the counter of the maker, which must therefore outlive its sounds and their
    // clones.
    int* stops;
    explicit FakeSound(int* stopCount) : stops(stopCount) {}
    std::unique_ptr<RPageSound> Clone() const override {
        // The copy keeps the id, archive, volume and stop counter but starts out silent. It does
        // not raise the maker's made count.
        auto copy = std::make_unique<FakeSound>(*this);
        copy->playing = false;
        return copy;
    }
    void Play(bool) override { playing = true; }
    void Stop() override {
        playing = false;
        // Counts each call, even for a sound that was not playing.
        ++*stops;
    }
    void SetVolume(int32_t v) override { volume = v; }
    int32_t GetVolume() const override { return volume; }
};

struct FakeSoundMaker : RPageSoundMaker {
    int made = 0, stops = 0;
    std::unique_ptr<RPageSound> MakeSound(uint16_t id, int16_t, resArchive archive) override {
        ++made;
        auto sound = std::make_unique<FakeSound>(&stops);
        sound->id = id;
        sound->archive = archive;
        return sound;
    }
};

// Installs the engines for its lifetime.
struct InstalledEngines {
    FakeEditorFactory editors;
    FakeFlashLayer flash;
    FakeMovieLayer movies;
    FakeSoundMaker sounds;
    // The fakes are declared above these members, so they exist by the time their addresses are
    // installed.
    RTextEditorFactory* previousEditors = SetTextEditorFactory(&editors);
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    RPageMovieLayer* previousMovies = SetPageMovieLayer(&movies);
    RPageSoundMaker* previousSounds = SetPageSoundMaker(&sounds);
    // The body runs before the members are destroyed, so no engine is still installed when its
    // fake goes. Nested instances must end in reverse order, or an outer fake would be put back
    // after its end.
    ~InstalledEngines() {
        SetTextEditorFactory(previousEditors);
        SetFlashMovieLayer(previousFlash);
        SetPageMovieLayer(previousMovies);
        SetPageSoundMaker(previousSounds);
    }
};

} // namespace enginefakes
