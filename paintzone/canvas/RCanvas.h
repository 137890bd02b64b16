#pragma once
// Pictorion::RCanvas: the controller of the picture area of the paint zone.
// It owns no pixels: the picture lives in the stage's 32-bit canvas port
// and in the current page's data. It decides who gets a press inside the
// picture area, keeps the tool manager, redraws the page into the canvas
// port and keeps the hot-spot items that give the picture area its
// cursor. The easel makes one for the layout's canvas rectangle.
//
// The current page and module are fetched from the application each time;
// with no page, or when the current module is not the easel, an operation
// that needs them does nothing.

#include "documents/clipboard/ClipNode.h"
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class fileSpec;
class memObject;
namespace plat {
class Value;
}

namespace Pictorion {

class RCanvasDialog;
class RCreatePathAnimationController;
class REasel;
class REditFrameMaker;
class RGraphicClip;
class RHotSpotItem;
class RMoveableBMPPageObject;
class RPageData;
class RPageObject;
class RPanel;
class RPathAnimationsController;
class RHotSpotList;
class RPage;
class RPageData;
class RToolMgr;

class RCanvas : public RInputObject, public CListener, public ClipNode, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("cnvs");
    // The hot-spot items: the picture area's, with no cursor of its own
    // until one is set, and the button's over the sprite of image 1117.
    static constexpr int16_t kCanvasItemId = 6658;
    static constexpr int16_t kButtonItemId = 6602;
    static constexpr int16_t kButtonImage = 1117;
    static constexpr int32_t kNoCursor = 28;
    // The item gives a cursor only with a code of this or below.
    static constexpr int32_t kLastCursorCode = 27;

    // Clears everything, stores the rectangle as its own and as the
    // program-wide canvas rectangle; the clip types it accepts are the
    // page-object kinds "tSWA", "tSWF", "t3DA", "tBMP", "tMBM" and "tMOV".
    explicit RCanvas(const dcRect& canvasRect);
    // The tool manager, the hot-spot items, then the input object.
    ~RCanvas() override;

    // ---- input ----
    // The selected text object's editor idles (once text objects have
    // editors); nothing otherwise.
    void Idle(uint32_t now) override;
    // Deactivation stops speech.
    void Activate(int16_t active) override;
    // A press: the page's sounds stop when they play; the application
    // hears that an interaction begins (5581), whatever happens next; a
    // press inside the canvas rectangle (right and bottom edges outside)
    // goes to the tool manager, whose answer is the canvas's; one outside
    // is not taken.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    // The application hears that the interaction ended (5582); never taken,
    // so that the tool manager also gets the release.
    int16_t MouseUp(int16_t button, int32_t point) override;
    // Runs the framework's due tasks; not taken.
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // ---- messages ----
    // 6603: a new picture (RCanvas_NewPage.cpp).
    static constexpr uint32_t kMsgNewPicture = 6603;
    void ListenToMessage(RMessage& message, int value) override;
    // The easel's frames closed, the clipboard's non-bitmap clips and the
    // top undo manager dropped, a new untitled page made current (slide
    // number from the low 16 bits of the data) and drawn; the old page
    // stays when none can be made.
    void NewPicture(RMessage& message);

    // ---- the page's sounds and speech ----
    virtual void StopPageSounds();
    virtual void PlayPageSounds();
    // The speaking flag cleared and the speech handler stopped.
    virtual void StopSpeech();
    // The page's texts read aloud when the mode record's speech word is 1,
    // or 3 on the easel, or 2 elsewhere; the flag keeps play mode going
    // after the speech.
    virtual void SpeakPageText(int16_t keepPlaying);
    // The text read aloud in the easel's voice, without waiting.
    void SpeakText(const std::string& text, int16_t keepPlaying);
    // The selected text object's text read aloud (6629).
    void SpeakSelectedText();

    // ---- set-up and drawing ----
    // Once after construction: registered for every event, the local
    // rectangle, the tool manager on the canvas rectangle, the hot-spot
    // items on the easel's list, the shared OpenGL context's viewport.
    void SetUp(RHotSpotList* hotSpots);
    // The canvas rectangle of the canvas port in the background colour; 0.
    int16_t EraseCanvas();
    // White, kind byte 2.
    static dcColor GetBackgroundColor();
    // Nothing for a pristine page; otherwise the page data records the
    // background and stores it, the canvas rectangle becomes white, is
    // redrawn and the page is marked modified.
    void ClearCanvas();
    // The page into the canvas port: with the background, its picture (or
    // white, stored as the page's background, when it has none); every
    // other object's runtime made and its rectangle redrawn; then the
    // easel updates its edit state (280).
    void RedrawPage(RPage* page, int16_t withBackground);
    // RedrawPage with the background (the page shown in the paint zone).
    void ChangePage(RPage* page);

    // ---- hot spot ----
    // The canvas item is active when its cursor code is 27 or below.
    void RefreshHotSpot();
    void DeactivateHotSpot();
    RHotSpotItem* CanvasHotSpot() const { return mCanvasItem; }
    RHotSpotItem* ButtonHotSpot() const { return mButtonItem; }
    // 6621: the item joins the easel's hot-spot list with the canvas as its
    // owner (none: nothing).
    void AttachHotSpot(RHotSpotItem* item);

    // 1 while an object being placed waits in an open edit frame; the
    // main window asks before it routes a press.
    int16_t IsPlacingObject() const;

    RToolMgr* GetToolManager() const { return mToolMgr.get(); }
    const dcRect& CanvasRect() const { return mCanvasRect; }
    const dcRect& LocalRect() const { return mLocalRect; }
    dcColor CurrentColor() const { return mCurrentColor; }

    // The process-wide flag: the page's sounds are playing.
    static bool PageSoundsPlaying();
    static void SetPageSoundsPlaying(bool playing);

    // ---- commands and page playback (RCanvas_Messages.cpp) ----
    // A sound object whose sound PlayPageSounds turned down, by the
    // object's type and id: the sound itself dies with the page's runtimes.
    struct LoweredSound {
        uint32_t type;
        int16_t id;
    };
    const std::vector<LoweredSound>& LoweredSounds() const { return mLoweredSounds; }
    // The process-wide flag: something started playing since the last
    // play command.
    static bool SomethingStarted();
    // 6606 stops every Flash, 3-D animation and movie of the page; any
    // other message starts them, 6608 only the page's selected object. A
    // Flash of one frame is never started or stopped.
    void StartStopAnimations(uint32_t message);
    // Every Flash and 3-D animation of the page back to its first frame.
    void RewindAnimations();
    // The picture file drawn into the canvas by the placing mode and
    // stored as the page's background, one undo step ("pImG"). A placed
    // picture as wide or as tall as the canvas keeps its size and the rest
    // of the canvas turns white; any other is stretched over the canvas.
    // Nothing happens when the file cannot be read (the importer has shown
    // its alert). With addToLibrary the picture also goes into the user's
    // background library, named by the caption (none: the file's name
    // without its extension). 0.
    int32_t ImportBackground(const fileSpec& file, int16_t addToLibrary, int16_t mode,
                             const char* caption = nullptr);
    // 6660: the file command of the menu item through the media host's
    // open dialog; any value that is no command, as every command at its
    // end, stores the canvas into the page and draws the page again.
    void FileCommand(int16_t item);
    // 6615 and 6616: the export save panel and its writer, asked again
    // while the writer answers "locked" or "changed outside" and the child
    // chooses to export under another name.
    void ExportCommand(uint32_t message, int16_t value);
    // 6617: the page sent to the video editor.
    void VideoEditorExport();
    // 6668: the chosen frame placed over the target (an empty one: where
    // the page places it).
    void RunMovieFrameWindow(const dcRect& target);
    // The name of the movie file last imported.
    const std::string& LastMovieName() const { return mLastMovieName; }
    // The user's background library file, there (made empty when it was
    // missing) when valid; none without a user. It throws FileException
    // when it cannot be had. The portfolio's unless another is set.
    using BackgroundLibrarySource = fileSpec (*)();
    static BackgroundLibrarySource SetBackgroundLibrarySource(BackgroundLibrarySource source);
    // The largest movie file the canvas takes.
    static constexpr uint64_t kLargestMovieFile = 0x9000000;

    // ---- path animations (RCanvas_Paths.cpp) ----
    // 6661: the selected object gets a path, drawn by dragging it.
    void BeginPathCreation();
    // Ends the drawing of a path under way.
    void StopPathCreation();
    // 6662: the selected object's path removed, as one undo step.
    void RemoveSelectedPath();
    // 6663: the selected object's path switched off or on, as one undo
    // step; a path switched off does not play.
    void ToggleSelectedPath();
    // "pach": the easel's edit state (280) and the edit frame's path trail
    // follow the selected object's path.
    void PathAnimationChanged();
    // The page's animated objects walk their paths; stopping puts them back.
    void PlayPathAnimations();
    void StopPathAnimations();
    RPathAnimationsController* PathPlayer() const { return mPathPlayer.get(); }
    RCreatePathAnimationController* PathCreation() const { return mPathCreation.get(); }

    // Whether play mode goes on after the page's speech (the speech
    // handler's flag); cleared when the path animations end while the text
    // is still read.
    static bool KeepPlaying();
    bool IsSpeaking() const { return mSpeaking != 0; }

  private:
    void handleFileCommand(RMessage& message);
    void saveAsTemplate();
    void pathAnimationsEnded();
    void runVideoWindow(uint32_t message);
    static void markStarted();
    // The dialogs of 6632, 6634 and 6651, one at a time.
    void openDialog(int kind, uint32_t reply, int16_t menuItem);
    void alphabetReply();
    void flattenReply();
    void suspendEdit();
    void resumeEdit();
    void dropStoredBackground();
    void placeMovieFrame(RPageData& data, int16_t id, const fileSpec& file, const dcRect& target);
    // A music library's song comes with the panel's options.
    void importByFile(const fileSpec& file, uint32_t type, int16_t mode, int16_t checkBox,
                      bool clearMoviePlacing,
                      const std::shared_ptr<plat::Value>& songOptions = nullptr);
    void importFromMusicLibrary();
    void importFromPhotoLibrary();
    // The background library step of ImportBackground: true when the
    // background object is still to be added, false when the import ends.
    // *again is set when the child chose to start over on a fresh library.
    bool addBackgroundToLibrary(const fileSpec& file, memObject** picture, const dcRect& bounds,
                                const char* caption, bool* again);
    // ---- end of commands and page playback ----

  public:
    // ---- placing, the clipboard and the moving graphic clip (RCanvas_Placing.cpp) ----
    static constexpr uint32_t kMsgPlaceObject = 5570;
    static constexpr uint32_t kMsgPlacingChanged = 6614;
    static constexpr uint32_t kMsgEndCutAndMove = 6644;
    // Placing a new object: on, the help system is switched off (5595 then
    // 5594 with 0) and the menus go modal (restricted in small-kids mode);
    // off, both come back and the easel refreshes (280). The canvas's
    // listeners hear 6614 with the flag as value when it changed.
    void SetPlacing(int16_t on);
    // The object's edit frame opened by the frame maker, the object played
    // (6608) and the placing mode on. A movie goes on only once the
    // importer marked it for placing, and only one movie at a time, with an
    // undo manager of its own.
    void BeginPlacing(uint32_t kind, RPageObject* object);
    // The object being placed committed or cancelled by its kind, its frame
    // deleted, and the placing mode off. Without a page or frame maker only
    // the hot spot is refreshed.
    void FinishPlacing(uint32_t kind, int16_t cancel);
    // The place message (5570): the object joins the page where it is, with
    // its undo step, and becomes the selection; Flash, 3-D and movies then
    // play and a sound starts the page's sounds. The page is modified
    // either way. The object stays the caller's when the page took a copy.
    // Answers through the message's reply code: 0 placed, else the failure.
    int16_t PlaceObject(RPageObject* object);
    int16_t IsPlacing() const { return mPlacing; }
    int16_t IsPlacingMovie() const { return mMoviePlacing; }
    // The keys that cancel a placement or delete the selected object:
    // backspace (8) and "." (46).
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;

    // The selected object as the only clip, "DBIF" on the scrap, the paste
    // position reset.
    void Copy() override;
    // Copy, then the object removed from the page (one undo step) and the
    // panel told.
    void Cut() override;
    // The newest clip the canvas accepts (a page object placed, a bitmap
    // floated as a moving graphic clip), else a "TIFF" picture of the
    // scrap placed as a movable bitmap.
    void Paste() override;
    // 0 while a sprite is dragged or automatic help shows; with "DBIF" on
    // the scrap, whether a clip of an accepted type waits; else whether
    // the scrap holds a "TIFF" picture.
    int16_t CanPaste() override;
    // The next paste's top-left corner: centred in the canvas rectangle
    // after a reset (-1, -1), then 20 pixels right and down, back to the
    // canvas's top-left corner when the object would no longer fit.
    static void NextPastePosition(dcPoint& position, int16_t width, int16_t height);
    static dcPoint PastePosition();
    static void SetPastePosition(dcPoint position);
    static void ResetPastePosition();
    // The current panel hears that the object left the page (1251).
    void NotifyObjectGone(RPageObject* object);

    // A picture file placed as a movable bitmap by the mode (centred at
    // its size with 7, which keeps 20 pixels from every edge), then
    // placed. Nothing when the file cannot be decoded (the decoder has
    // shown its alert).
    void ImportPictureAsObject(const fileSpec& file, int16_t mode);
    // A movable bitmap of the record at the rectangle, on the current page
    // and placed; null without a page.
    RMoveableBMPPageObject* PlaceMovableBitmap(memObject* record, const dcRect& r);

    // The floating clip of a pasted bitmap; none when nothing floats.
    RGraphicClip* GetGraphicClip() const { return mGraphicClip.get(); }
    // The area under the clip turns white, the clip is stamped where it
    // lies and deleted (6644, a new picture).
    void EndGraphicClip();
    // 6644: the floating clip ended so, and the cut-and-move panel told.
    void EndCutAndMove();

  protected:
    // The frame maker that edits the object being placed: the easel's
    // current panel's, else the program's (tests: one of their own).
    virtual REditFrameMaker* PlacingFrameMaker() const;
    // Whether the page may take one more object of the kind: the easel's
    // limits (which tell the child); 0 without the easel.
    virtual int16_t CanAddObject(uint32_t kind);
    // The easel's current panel; none without the easel or a panel.
    virtual RPanel* CurrentPanel() const;
    // The object put on the page at the position, with its undo step: what
    // the page holds of it (the object or its copy), or null with the
    // page's failure.
    virtual RPageObject* AddToPage(RPageData& data, RPageObject* object, const dcRect& position,
                                   int32_t* failure);

  private:
    void tellApplication(uint32_t message, int16_t value);
    void tellEasel(uint32_t message);
    int16_t deleteKey(uint8_t key);
    // The page's refusal of an object told to the child (kind 4, large):
    // no memory for 1 and 10103; a full disk for any other failure, or
    // with onlyDiskCodes only for 10313 and -34; with a movie's name, 10450
    // is a movie too big.
    static void reportRefusal(int32_t failure, bool onlyDiskCodes,
                              const std::string* movieName = nullptr);
    // A Flash or 3-D object's movie, or a movie object's player, stopped.
    static void StopObject(RPageObject* object);
    void pastePageClip(uint32_t type);
    void pasteBitmapClip();
    void pastePicture();
    void finishFlash(REditFrameMaker& maker, int16_t cancel);
    void finishBitmap(REditFrameMaker& maker, uint32_t kind, int16_t cancel);
    void finishMovie(REditFrameMaker& maker, int16_t cancel);
    std::unique_ptr<RGraphicClip> mGraphicClip;
    RPageObject* mMovieBeingPlaced = nullptr;
    // ---- end of placing, the clipboard and the moving graphic clip ----

  private:
    REasel* currentEasel() const;
    void makeHotSpots(RHotSpotList* hotSpots);
    void removeHotSpots();

    RHotSpotList* mHotSpots = nullptr;
    dcRect mCanvasRect;
    dcRect mLocalRect{};
    std::unique_ptr<RToolMgr> mToolMgr;
    dcColor mCurrentColor = dcColorNone;
    RHotSpotItem* mButtonItem = nullptr;
    RHotSpotItem* mCanvasItem = nullptr;
    int32_t mCanvasItemCursor = kNoCursor;
    int16_t mSpeaking = 0;
    int16_t mPlacing = 0;
    int16_t mMoviePlacing = 0;
    int16_t mSuspendedEditIndex = -1;
    std::vector<LoweredSound> mLoweredSounds; // commands and page playback
    std::string mLastMovieName;               // commands and page playback
    // Shared pointers: their deleters are made where the types are known.
    std::shared_ptr<RPathAnimationsController> mPathPlayer;        // path animations
    std::shared_ptr<RCreatePathAnimationController> mPathCreation; // path animations
    std::shared_ptr<RCanvasDialog> mDialog;                        // commands and page playback
};

} // namespace Pictorion
