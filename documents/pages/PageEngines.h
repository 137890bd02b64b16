#pragma once
// What the pages ask of the subsystems above the documents, as narrow
// interfaces of their own: the text editor of a text object and the maker
// of editors (text engine), the player manager of Flash and 3-D animation
// objects (Flash movies), the movie layer of movie objects (movies), the
// maker of page sounds (sounds) and the slide show a page belongs to (slide
// shows). Those subsystems implement and install them; tests use fakes.
// Without an installed layer an object has no runtime of that kind.

#include "archive/resArchive.h"
#include "documents/undo/UndoRecord.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "interface/keys/EditKeyFilters.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class fileSpec;
class memObject;
class vObject;
struct FlashMovieRecord;

namespace Pictorion {

class RPageObject;
class RQVKFile;

// ---- the text engine ----

// The style runs of a text, as the text engine keeps them. They travel
// between the editor, the text objects and the text undo records as owned
// copies that only the engine reads.
class RTextStyleRuns {
  public:
    virtual ~RTextStyleRuns() = default;
    virtual std::unique_ptr<RTextStyleRuns> Clone() const = 0;
};

// Bits of a style's flags.
constexpr uint16_t kTextBold = 1;
constexpr uint16_t kTextItalic = 2;
constexpr uint16_t kTextUnderline = 4;

// Justifications of a text.
enum : int16_t {
    kJustifyLeft = -1,
    kJustifyCentre = 0,
    kJustifyRight = 1,
};

// One style of a text: the description the text objects, the text panel
// and the editor exchange.
struct RTextObjectStyle {
    static constexpr size_t kFontNameSize = 32;
    // Zero-ended; a name of up to 31 bytes.
    char fontName[kFontNameSize] = {};
    uint16_t flags = 0;
    int16_t size = 0;
    dcColor color = dcColorBlack;
    // The font of the text panel's list that the style was chosen from; a
    // text object hands it to its editor with the first load of a new text
    // only (0 otherwise).
    int32_t fontId = 0;
};

// The editor of a text object as the page uses it; its view rectangle is
// its place on the page.
class RPageTextEditor : public RTextObjectEditor {
  public:
    // Once: the text rectangle, the style, at most maxLines lines and
    // maxLength characters (0: no limit of its own).
    virtual void Init(const dcRect& rect, const RTextObjectStyle& style, uint16_t maxLines,
                      uint16_t maxLength, bool redraw) = 0;
    // The rectangle the text may grow into.
    virtual void SetBoundsRect(const dcRect& r) = 0;
    // The text's rectangle as laid out now.
    virtual dcRect GetTextRect() const = 0;
    // With record set, the change is recorded for undo first.
    virtual void SetJustification(int16_t justification, bool redraw, bool record) = 0;
    virtual int16_t GetJustification() const = 0;
    // Lays the text out again after its rectangle or justification changed.
    virtual void UpdateLayout() = 0;
    virtual void SetMultiStyle(bool on) = 0;

    // ---- the text ----
    // The whole text from UTF-8 bytes (or, when they are not UTF-8, in the
    // named encoding); the new length.
    virtual uint16_t SetTextUTF8(const char* bytes, size_t count, bool redraw, bool setChanged,
                                 const char* encodingName) = 0;
    virtual std::string CopyTextUTF8() const = 0;
    // The whole text.
    virtual std::u16string CopyTextUTF16() = 0;
    virtual tString GetTextString() const = 0;
    // Replaces the whole text.
    virtual void SetTextString(const tString& text) = 0;
    // In UTF-16 units.
    virtual uint16_t GetTextLength() const = 0;

    // ---- selection and styles ----
    virtual void SetSelection(uint16_t start, uint16_t end) = 0;
    virtual uint16_t GetSelectionStart() const = 0;
    virtual uint16_t GetSelectionEnd() const = 0;
    // The runs given replace the text's; the editor keeps its own copy.
    virtual void SetStyles(const RTextStyleRuns* runs, bool redraw, bool justify, bool whole) = 0;
    // One style over the whole text.
    virtual void SetTextStyle(const RTextObjectStyle& style, bool redraw, bool justify,
                              bool whole) = 0;
    // A new copy of the text's runs; none when it has none.
    virtual std::unique_ptr<RTextStyleRuns> CopyStyles() const = 0;
    // The style at the selection, written over what *style holds.
    virtual void GetSelectionStyle(RTextObjectStyle* style) const = 0;
    // The stored style table (a big-endian count, then 48 bytes a run) of
    // the text's runs, in two passes: its size (a failure code when the
    // editor has no runs), then its bytes (0 or the first failure).
    virtual int32_t MeasureStyleTable(uint32_t* size) const = 0;
    virtual int32_t WriteStyleTable(uint8_t* table, uint32_t size) const = 0;
    // The runs of a stored table for a text of textLength units; none for
    // a table that does not hold runs.
    virtual std::unique_ptr<RTextStyleRuns> StylesFromTable(const uint8_t* table, uint32_t size,
                                                            uint16_t textLength) const = 0;

    // ---- state ----
    // The previous flag.
    virtual bool SetChanged(bool changed) = 0;
    virtual bool IsChanged() const = 0;
    // The editor draws into a window's port (not only off-screen).
    virtual void SetWindowFlag(bool on) = 0;
    virtual void SetHidden(bool hidden) = 0;
    virtual bool IsHidden() const = 0;
    // Its second display state: shown as selected while not typed into.
    virtual bool IsSecondDisplay() const = 0;
    virtual void SetKeyFilter(EditKeyFilter filter) = 0;
    // The editor's state (text, styles, selection) as bytes, and back;
    // 0 or a failure code.
    virtual int32_t CopyState(std::vector<uint8_t>* out) = 0;
    virtual int32_t SetState(const uint8_t* bytes, uint32_t length) = 0;

    // ---- drawing ----
    virtual void DrawCaret(bool on) = 0;
    // Tells the text panel the style at the selection.
    virtual void UpdateTextPanel() = 0;
    // The stage object the editor draws on; null when none.
    virtual vObject* GetSprite() const = 0;
    virtual void SetSprite(vObject* sprite) = 0;
};

// What a text frame asks of a text object's editor beyond the page's use
// of it. The text engine's editor implements it beside RPageTextEditor; an
// editor without it is never activated by the frame, takes presses in its
// view rectangle and is taken to fit any rectangle.
class RTextFrameEditor {
  public:
    virtual ~RTextFrameEditor() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // The rectangle presses place the caret in (SetBoundsRect sets it).
    virtual dcRect GetBoundsRect() const = 0;
    // The height of all the lines the text takes laid out in the
    // rectangle's width, in the current port's font.
    virtual int16_t TextHeight(const dcRect& r) = 0;
    // Draws the text laid out in the rectangle into the current port.
    virtual void DrawAt(const dcRect& r) = 0;
    // Sets the mark that the next Activate or Deactivate clears.
    virtual void SetActivationMark() = 0;
};

// Makes the editors of text objects: for the window's port, drawing into
// the drawing port. The service deletes them.
class RTextEditorFactory {
  public:
    virtual ~RTextEditorFactory() = default;
    virtual RPageTextEditor* MakeEditor(uint16_t windowPort, uint16_t drawPort) = 0;
};
// Installs the factory (null removes it); answers the previous one.
RTextEditorFactory* SetTextEditorFactory(RTextEditorFactory* factory);
RTextEditorFactory* GetTextEditorFactory();

// ---- the Flash movies ----

// The player manager of the Flash and 3-D animation objects.
class RFlashMovieLayer {
  public:
    virtual ~RFlashMovieLayer() = default;
    // A movie instance of the data (the object's own, locked while it
    // plays) for the object; none when the data is not a movie.
    virtual FlashMovieRecord* AttachMovie(const void* data, uint32_t size, RPageObject* object,
                                          int16_t flag) = 0;
    // Drops the instance's stage sprite; the instance stays.
    virtual void ReleaseSprite(FlashMovieRecord* movie) = 0;
    // Drops one reference to the instance.
    virtual void ReleaseMovie(FlashMovieRecord* movie) = 0;
    virtual void MoveTo(FlashMovieRecord* movie, const dcRect& r) = 0;
    // Whether the movie has more than one frame.
    virtual bool HasTiming(FlashMovieRecord* movie) = 0;
    // 1: the stage sprite plays live; 0: it is hidden and the current frame
    // is drawn into the picture.
    virtual void SetDisplayState(FlashMovieRecord* movie, int16_t state) = 0;
    // Draws the current frame into the port with its top-left at the point.
    virtual void DrawFrame(FlashMovieRecord* movie, uint16_t port, dcPoint topLeft) = 0;
    // Drops the movie's cached render objects when it has a player.
    virtual void ReleaseRenderCache(FlashMovieRecord* movie) = 0;
    // The stage object the movie plays on; null when none.
    virtual vObject* GetSprite(FlashMovieRecord* movie) = 0;
    // The frame shown now, from 1.
    virtual int32_t CurrentFrame(FlashMovieRecord* movie) = 0;
    // The rectangle the movie's holder takes; empty when it has none.
    virtual dcRect GetHolderRect(FlashMovieRecord* /*movie*/) { return {}; }
    // Playing the picture: the movie starts or stops where it is, or goes
    // back to its first frame.
    virtual void Start(FlashMovieRecord* /*movie*/) {}
    virtual void Stop(FlashMovieRecord* /*movie*/) {}
    virtual void Rewind(FlashMovieRecord* /*movie*/) {}
    // The canvas rectangle the movies are placed in (the canvas's set-up).
    virtual void SetStageRect(const dcRect& /*r*/) {}
    // One frame on or back (the last after the first, the first after the
    // last), the movie paused; 1 when the movie is not loaded.
    virtual int32_t NextFrame(FlashMovieRecord* /*movie*/) { return 1; }
    virtual int32_t PrevFrame(FlashMovieRecord* /*movie*/) { return 1; }
    virtual bool IsPlaying(FlashMovieRecord* /*movie*/) { return false; }
    // Mirrors the movie (bit 0 left to right, bit 1 top to bottom); the
    // undo step that takes it back, none when nothing was mirrored.
    virtual std::unique_ptr<UndoRecord> Flip(FlashMovieRecord* /*movie*/, uint16_t /*flags*/) {
        return nullptr;
    }
    // Brings the object's packed word (stored size, placement, mirrors) up
    // to date before the picture is written.
    virtual void SaveMovieData(FlashMovieRecord* /*movie*/) {}
};
// Installs the layer (null removes it); answers the previous one.
RFlashMovieLayer* SetFlashMovieLayer(RFlashMovieLayer* layer);
RFlashMovieLayer* GetFlashMovieLayer();

// ---- the movies ----

// An open movie and a movie player, as the movie layer makes them.
struct RPageMovie;
struct RPageMoviePlayer;

// The movie layer: movies read from archives, their players on the stage,
// and movies flattened into files.
class RPageMovieLayer {
  public:
    virtual ~RPageMovieLayer() = default;
    // Opens the movie resource ('tMOV', id) of the archive: the movie and
    // the archive's reference to the resource, which stays opened until the
    // archive forgets it. 0 or a failure code.
    virtual int32_t OpenArchiveMovie(RQVKFile* archive, int16_t id, RPageMovie** outMovie,
                                     resObject* outReference) = 0;
    virtual void DisposeMovie(RPageMovie* movie) = 0;
    // The movie's duration in units of its time scale (units a second);
    // 0 or a failure code.
    virtual int32_t GetDuration(RPageMovie* movie, uint32_t* duration, uint32_t* timeScale) = 0;
    // Writes the movie with its data into the file, which exists and is
    // empty. 0 or a failure code.
    virtual int32_t FlattenMovie(RPageMovie* movie, const fileSpec& file) = 0;

    // A player for the object, of the movie or (none) of no movie; it may
    // throw, and answers none when it cannot be made.
    virtual RPageMoviePlayer* MakePlayer(RPageMovie* movie, RPageObject* object, int16_t flag) = 0;
    virtual void DetachPlayer(RPageMoviePlayer* player) = 0;
    virtual void SetMovieRect(RPageMoviePlayer* player, const dcRect& r) = 0;
    // 1: the stage sprite plays live; 0: it is hidden and the current frame
    // is drawn into the picture.
    virtual void SetDisplayState(RPageMoviePlayer* player, int16_t state) = 0;
    virtual bool IsPlaying(RPageMoviePlayer* player) = 0;
    virtual void SetLooping(RPageMoviePlayer* player, bool on) = 0;
    // Draws the current frame into the port with its top-left at the point.
    virtual void DrawFrame(RPageMoviePlayer* player, uint16_t port, dcPoint topLeft) = 0;
    // Playing the picture: the player goes back to the start, plays, stops.
    virtual void Rewind(RPageMoviePlayer* /*player*/) {}
    virtual void Play(RPageMoviePlayer* /*player*/) {}
    virtual void Stop(RPageMoviePlayer* /*player*/) {}
    // One picture on (to the start from the end) or back (to the end from
    // the start).
    virtual void StepForward(RPageMoviePlayer* /*player*/) {}
    virtual void StepBackward(RPageMoviePlayer* /*player*/) {}
};
// Installs the layer (null removes it); answers the previous one.
RPageMovieLayer* SetPageMovieLayer(RPageMovieLayer* layer);
RPageMovieLayer* GetPageMovieLayer();

// ---- the sounds ----

// A sound of a page.
class RPageSound {
  public:
    virtual ~RPageSound() = default;
    // A sound of the same data and volume.
    virtual std::unique_ptr<RPageSound> Clone() const = 0;
    virtual void Play(bool loop) = 0;
    // Stops it when it plays.
    virtual void Stop() = 0;
    // 16.16 fixed point.
    virtual void SetVolume(int32_t volume) = 0;
    virtual int32_t GetVolume() const = 0;
    // Its length in milliseconds (0 when unknown), and whether a play
    // started once-only still runs.
    virtual uint32_t GetDuration() const { return 0; }
    virtual bool IsPlayingOnce() const { return false; }
};

// Makes the sounds of sound objects from the archives' 'tWAV' resources.
class RPageSoundMaker {
  public:
    virtual ~RPageSoundMaker() = default;
    // The sound of ('tWAV', id) in the archive; none when it cannot be made.
    virtual std::unique_ptr<RPageSound> MakeSound(uint16_t id, int16_t flags,
                                                  resArchive archive) = 0;
};
// Installs the maker (null removes it); answers the previous one.
RPageSoundMaker* SetPageSoundMaker(RPageSoundMaker* maker);
RPageSoundMaker* GetPageSoundMaker();

// The slide shows a page belongs to: RSlideShowDocument.

} // namespace Pictorion
