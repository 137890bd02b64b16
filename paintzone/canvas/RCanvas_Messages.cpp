// The canvas's command handler below the easel, and the page's sounds
// played and stopped for the play commands and a press on the canvas.
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasDialogs.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/frames/REditFrameMaker.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/DocumentServices.h"
#include "documents/folders/RSaveAs.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcFixed.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/RModule.h"
#include "interface/panels/RPanel.h"
#include "painting/manager/RToolMgr.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// The messages the canvas acts on.
constexpr uint32_t kMsgStopPlayMode = 244;
// The stop command and 6608, which plays the selected object, share one case in ListenToMessage.
// StartStopAnimations then tells them apart by the id, so the id itself has to be passed on.
constexpr uint32_t kMsgStopPlaying = 6606;
constexpr uint32_t kMsgPlaySelected = 6608;
constexpr uint32_t kMsgPlayPicture = 6609;
constexpr uint32_t kMsgChangePicture = 6610;
constexpr uint32_t kMsgSpeakSelected = 6629;
constexpr uint32_t kMsgPlaySounds = 6653;
constexpr uint32_t kMsgStopSounds = 6654;
constexpr uint32_t kMsgSpeakPicture = 6655;
constexpr uint32_t kMsgStopSpeaking = 6656;
// This number comes in from outside. The current module sends it round as kMsgFileCommand (6660),
// and that second number is the one that runs the command.
constexpr uint32_t kMsgFileCommands = 6613;
constexpr uint32_t kMsgExport = 6615;
constexpr uint32_t kMsgExportAsMovieToo = 6616;
constexpr uint32_t kMsgVideoEditorExport = 6617;
constexpr uint32_t kMsgSaveAsTemplate = 6659;
constexpr uint32_t kMsgFileCommand = 6660;
constexpr uint32_t kMsgButtonHotSpot = 6607;
constexpr uint32_t kMsgRecheckCursor = 6618;
constexpr uint32_t kMsgSetCursor = 6619;
constexpr uint32_t kMsgClearCursor = 6620;
constexpr uint32_t kMsgAddHotSpot = 6621;
// A dialog's reply number is handed over in its request, and it comes back to ListenToMessage when
// the dialog is answered. Each opening message is therefore paired with its reply number.
constexpr uint32_t kMsgAlphabetText = 6632;
constexpr uint32_t kMsgAlphabetReply = 6633;
constexpr uint32_t kMsgBackgroundColour = 6634;
constexpr uint32_t kMsgBackgroundColourReply = 6635;
constexpr uint32_t kMsgFlatten = 6651;
constexpr uint32_t kMsgFlattenReply = 6652;
constexpr uint32_t kMsgDrawPath = 6661;
constexpr uint32_t kMsgRemovePath = 6662;
constexpr uint32_t kMsgTogglePath = 6663;
constexpr uint32_t kMsgPathAnimationsEnded = 6664;
constexpr uint32_t kMsgPublish = 6666;
constexpr uint32_t kMsgRecordVideo = 6667;
constexpr uint32_t kMsgMovieFrame = 6668;
constexpr uint32_t kMsgPathCreationStopped = fourCC("caap");
constexpr uint32_t kMsgPathToolEnded = fourCC("crap");
constexpr uint32_t kMsgModalBegins = fourCC("tclk");
constexpr uint32_t kMsgModalEnds = fourCC("tulk");
// To the text panel: its text tool is made anew.
constexpr uint32_t kMsgRemakeTextTool = 11000;
// The file commands: the menu items 111 to 134.
constexpr int16_t kFirstFileCommand = 111, kLastFileCommand = 134;
constexpr uint32_t kMsgDropKeptBackground = 6665;
constexpr uint32_t kMsgColourChosen = 17647;
constexpr uint32_t kMsgPathAnimationSet = fourCC("pach");

// An object's own sound plays at 70 % while the page's sound, a movie or
// spoken text plays, and is turned up again by the inverse factor.
constexpr Fixed kLowered = Fixed(0.7 * fixed1);
// 1.4285715 is 1 / 0.7, so a volume of 1.0 goes down to 0.7 and comes back to about 1.0. The added
// 0.5 rounds to the nearest Fixed step, where the plain conversion would cut off.
constexpr Fixed kRaised = Fixed(1.4285715 * fixed1 + 0.5);

// Tells whether the last play command set anything going. It is one flag for the whole program,
// not one per canvas; kMsgPlayPicture clears it, and the starting methods set it.
bool gStarted = false;

// The mode record's settings words: page sounds are on at 1 and 3, page
// text is spoken at 1 and 3.
bool OnWord(int16_t word) {
    return word == 1 || word == 3;
}

// The current page's data; null without a page.
RPageData* CurrentPageData() {
    RPage* page = PaintZoneCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

// Passes on the sound objects that really hold a sound, so an operation may use GetSound() without
// a null check. The walk ends at the first failure or null object.
template <typename Operation> void ForEachPageSound(RPageData& data, Operation operation) {
    RIterator it;
    RPageObject* object = nullptr;
    while (data.GetNextActiveObject(it, &object, kSoundObjectType) && object)
        if (auto* sound = dynamic_cast<RSoundPageObject*>(object); sound && sound->GetSound())
            operation(*sound);
}

} // namespace

// Exists is asked before Get, so that a mere question never reaches for a speech handler that is
// not there; the answer is then false.
bool RCanvas::KeepPlaying() {
    return RAppleSpeechHandler::Exists() && RAppleSpeechHandler::Get()->KeepPlaying();
}

bool RCanvas::SomethingStarted() {
    return gStarted;
}

// Lets code outside this source set the flag, which is private to it. PlayPathAnimations calls it
// when there are paths to play.
void RCanvas::markStarted() {
    gStarted = true;
}

// The namespace's function stops the voice, and the member only adds the flag. Without the
// qualifier the call would find this method again and recurse without end.
void RCanvas::StopSpeech() {
    mSpeaking = 0;
    Pictorion::StopSpeech();
}

// Earlier speech is stopped before the text is looked at, so an empty text still silences the
// canvas. The length passed on is in bytes, not characters: an "é" in UTF-8 counts as two.
void RCanvas::SpeakText(const std::string& text, int16_t keepPlaying) {
    StopSpeech();
    if (text.empty()) return;
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();
    if (!handler) return;
    handler->Speak(text.c_str(), int32_t(text.size()), 1, 0, keepPlaying, 1, nullptr);
    mSpeaking = 1;
}

// Whatever was being spoken stops first, even when the setting then keeps the page silent or the
// page has no text. keepPlaying goes through to the speech handler unchanged.
void RCanvas::SpeakPageText(int16_t keepPlaying) {
    StopSpeech();
    RPage* page = PaintZoneCurrentPage();
    RAppState* mode = GetModeRecord();
    if (!page || !mode) return;
    const bool onEasel = currentEasel() != nullptr;
    const int16_t word = mode->speechState;
    // 1 speaks everywhere, 2 only away from the easel and 3 only on it; any other value is silent.
    // With 3 and no current easel, for example, the method returns here.
    if (!(word == 1 || (word == 3 && onEasel) || (word == 2 && !onEasel))) return;
    const std::unique_ptr<tString> text = page->CollectText();
    if (!text || !text->cfString()) return;
    SpeakText(text->cfString()->utf8(), keepPlaying);
}

// Speaks the selected text object whatever speechState says, since the user asked for it directly.
// With no text object selected it returns before StopSpeech, so speech already running goes on.
void RCanvas::SpeakSelectedText() {
    RPageData* data = CurrentPageData();
    auto* text = dynamic_cast<RTextPageObject*>(data ? data->GetSelectedObject() : nullptr);
    if (!text) return;
    StopSpeech();
    RPageTextEditor* editor = text->GetEditor();
    if (!editor) return;
    const std::string bytes = editor->CopyTextUTF8();
    if (bytes.empty()) return;
    if (RAppleSpeechHandler* handler = RAppleSpeechHandler::Get())
        handler->Speak(bytes.c_str(), int32_t(bytes.size()), 1, 1, 1, 1, nullptr);
    mSpeaking = 1;
}

// The alphabet and flatten dialogs turn the canvas's hot spot off while
// they are open; the background colour is the slide show's, only with one.
void RCanvas::openDialog(int kind, uint32_t reply, int16_t menuItem) {
    RCanvasDialogRequest request{RCanvasDialogKind(kind), this, reply, menuItem, {}, nullptr};
    const bool hotSpotOff = request.kind != RCanvasDialogKind::BackgroundColour;
    if (request.kind == RCanvasDialogKind::BackgroundColour) {
        RDocumentServices* documents = GetDocumentServices();
        request.document = documents ? documents->GetCurrentDocument() : nullptr;
        // Returning here leaves nothing to undo, because the hot spot has not been touched and no
        // dialog has been made.
        if (!request.document) return;
    }
    if (request.kind == RCanvasDialogKind::Alphabet)
        if (RAppState* mode = GetModeRecord()) request.alphabetText = mode->alphabetText;
    if (hotSpotOff) DeactivateHotSpot();
    mDialog = MakeCanvasDialog(request);
    // With no dialog there will be no reply, and the reply handlers are what bring the hot spot
    // back. It therefore has to be restored here when the dialog could not be made.
    if (!mDialog && hotSpotOff) RefreshHotSpot();
}

// OK makes the typed text the alphabet text, or, with nothing typed, the
// one there was (the general default when there was none), and keeps it.
void RCanvas::alphabetReply() {
    // Moving the pointer out leaves mDialog empty at once, while the local one keeps the dialog
    // alive until its answer and text have been read. A reply without a dialog only refreshes the
    // hot spot.
    const std::shared_ptr<RCanvasDialog> dialog = std::move(mDialog);
    RAppState* mode = GetModeRecord();
    if (dialog && mode && dialog->Answer() == kCanvasDialogOK) {
        std::string text = dialog->Text();
        if (text.empty()) {
            // The default fills alphabetText only when it is empty. So "XYZ" kept from before
            // survives an OK with an empty field, and the localized string is used the first time.
            if (mode->alphabetText.empty()) {
                tString fallback;
                GetLocalizedString(fallback, "General", "DefaultABCString");
                if (fallback.cfString()) mode->alphabetText = fallback.cfString()->utf8();
            }
            text = mode->alphabetText;
        }
        mode->alphabetText = text;
        RGlobalSave().Save();
    }
    RefreshHotSpot();
}

// Any answer but Cancel goes to the panel as a message of its own with
// the kinds to flatten; the easel hears that the page changed either way.
void RCanvas::flattenReply() {
    // Taken out of mDialog as in alphabetReply, so the dialog goes when this method returns.
    const std::shared_ptr<RCanvasDialog> dialog = std::move(mDialog);
    REasel* easel = currentEasel();
    if (dialog && dialog->Answer() != kCanvasDialogCancel) {
        const int16_t answer = dialog->Answer();
        // The message carries a pointer to this local vector, so the panel can use the kinds only
        // during its ListenToMessage call and must copy what it wants to keep. The answer itself
        // serves as the message's id.
        std::vector<uint32_t> kinds = dialog->ObjectKinds();
        vdScreenUpdate(1);
        if (RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr) {
            RMessage flatten(uint32_t(answer), &kinds, 0);
            panel->ListenToMessage(flatten, 0);
        }
    }
    if (RModule* module = PaintZoneCurrentModule()) {
        RMessage changed(kMsgEaselEditState, nullptr, 0);
        module->ListenToMessage(changed, 0);
    }
    RefreshHotSpot();
}

// The frame maker of the easel's panel; none without one.
static RFrameMaker* PanelFrameMaker(REasel* easel) {
    RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr;
    return panel ? panel->FrameMaker() : nullptr;
}

// Playing closes the edit frame; stopping opens it again on its object.
void RCanvas::suspendEdit() {
    RFrameMaker* maker = PanelFrameMaker(currentEasel());
    mSuspendedEditIndex = -1;
    if (!maker) return;
    mSuspendedEditIndex = int16_t(maker->EditedIndex());
    maker->EndEdit();
}

// Index 0 is a real object, so only negative values mean none. The index is cleared once used,
// which makes a second stop command harmless; without a maker it is kept for a later call.
void RCanvas::resumeEdit() {
    RFrameMaker* maker = PanelFrameMaker(currentEasel());
    if (mSuspendedEditIndex < 0 || !maker) return;
    maker->BeginEdit(mSuspendedEditIndex);
    mSuspendedEditIndex = -1;
}

// Commands, dialog replies and notices from the path controllers all arrive here. Unknown ids are
// ignored. Several handlers send a message on to the easel, the panel or the module, and some of
// those come back here under another id.
void RCanvas::ListenToMessage(RMessage& message, int button) {
    switch (message.messageId) {
    case kMsgStopPlayMode:
        if (REasel* easel = currentEasel()) easel->ListenToMessage(message, button);
        break;
    case kMsgStopPlaying:
    case kMsgPlaySelected:
        // The edit frame comes back first, then speech and sounds stop. StartStopAnimations comes
        // after them, because for kMsgPlaySelected it starts the selected object instead of
        // stopping the page.
        resumeEdit();
        StopSpeech();
        StopPageSounds();
        StartStopAnimations(message.messageId);
        StopPathAnimations();
        break;
    case kMsgPlayPicture:
        // The order below matters. The flag is cleared before anything can set it, animations are
        // rewound before they are started, and the page's sounds follow the movies because
        // PlayPageSounds asks whether something is already playing.
        gStarted = false;
        suspendEdit();
        RewindAnimations();
        PlayPathAnimations();
        StartStopAnimations(message.messageId);
        PlayPageSounds();
        // Comes last because it reads the flag that the four steps above may have set: 1 is passed
        // when an animation, movie, path or sound was started, 0 when the text is all there is.
        SpeakPageText(gStarted ? 1 : 0);
        break;
    case kMsgButtonHotSpot:
        // The button's item on, with the easel's hot spots first in line
        // for input; off, with them last.
        if (mButtonItem && message.value)
            mButtonItem->Activate();
        else if (mButtonItem)
            mButtonItem->Deactivate();
        if (mHotSpots) mHotSpots->Reregister(message.value ? 1 : 0);
        break;
    case kMsgRecheckCursor:
        if (mCanvasItem && mCanvasItem->IsActive()) DeactivateHotSpot();
        RefreshHotSpot();
        break;
    case kMsgSetCursor:
        // The same cursor on an active item needs no work. If the item was switched off in
        // between, the value still matches but the item is activated again.
        if (mCanvasItemCursor == message.value && mCanvasItem && mCanvasItem->IsActive()) break;
        if (mCanvasItem) mCanvasItem->Activate();
        mCanvasItemCursor = message.value;
        break;
    case kMsgClearCursor:
        if (mCanvasItem) mCanvasItem->Deactivate();
        mCanvasItemCursor = kNoCursor;
        break;
    case kMsgAddHotSpot:
        AttachHotSpot(static_cast<RHotSpotItem*>(message.data));
        break;
    case kMsgAlphabetText:
        openDialog(int(RCanvasDialogKind::Alphabet), kMsgAlphabetReply, 0);
        break;
    case kMsgAlphabetReply:
        alphabetReply();
        break;
    case kMsgBackgroundColour:
        openDialog(int(RCanvasDialogKind::BackgroundColour), kMsgBackgroundColourReply, 0);
        break;
    case kMsgBackgroundColourReply:
        // openDialog leaves the hot spot on for this kind, so there is nothing to refresh and
        // dropping the dialog is enough.
        mDialog.reset();
        break;
    case kMsgFlatten:
        openDialog(int(RCanvasDialogKind::Flatten), kMsgFlattenReply, message.value);
        break;
    case kMsgFlattenReply:
        flattenReply();
        break;
    case kMsgDrawPath:
        BeginPathCreation();
        break;
    case kMsgRemovePath:
        RemoveSelectedPath();
        break;
    case kMsgTogglePath:
        ToggleSelectedPath();
        break;
    case kMsgChangePicture:
        ChangePage(static_cast<RPage*>(message.data));
        break;
    case kMsgNewPicture:
        NewPicture(message);
        break;
    case kMsgSpeakSelected:
        SpeakSelectedText();
        break;
    case kMsgEndCutAndMove:
        EndCutAndMove();
        break;
    case kMsgPlaySounds:
        PlayPageSounds();
        break;
    case kMsgStopSounds:
        StopPageSounds();
        break;
    case kMsgSpeakPicture:
        SpeakPageText(1);
        break;
    case kMsgStopSpeaking:
        StopSpeech();
        break;
    case kMsgFileCommands:
        // The current module gives its panel the first look and hands the
        // canvas the file command.
        if (RModule* module = PaintZoneCurrentModule()) {
            RMessage command(kMsgFileCommand, message.data, message.value);
            module->TellListener(command, this);
        }
        break;
    case kMsgFileCommand:
        handleFileCommand(message);
        break;
    case kMsgPlaceObject:
        // The reply code tells the sender how it went: 0 when the page took the object, otherwise
        // the page's failure code, or 1 when there is none.
        message.replyCode = PlaceObject(static_cast<RPageObject*>(message.data));
        break;
    case kMsgExport:
    case kMsgExportAsMovieToo:
        ExportCommand(message.messageId, message.value);
        break;
    case kMsgVideoEditorExport:
        VideoEditorExport();
        break;
    case kMsgSaveAsTemplate:
        saveAsTemplate();
        break;
    case kMsgPathAnimationsEnded:
        pathAnimationsEnded();
        break;
    case kMsgPublish:
    case kMsgRecordVideo:
        runVideoWindow(message.messageId);
        break;
    case kMsgMovieFrame: {
        dcRect target{};
        if (auto* object = static_cast<RPageObject*>(message.data)) {
            int32_t topLeft = 0, bottomRight = 0;
            object->GetRect(&topLeft, &bottomRight);
            // Each corner is packed into one 32-bit value, with x in the low half and y in the
            // high half. A topLeft of 0x0032000A thus gives left 10 and top 50. Without an object
            // the rectangle stays all zero.
            target = {int16_t(topLeft & 0xFFFF), int16_t(topLeft >> 16),
                      int16_t(bottomRight & 0xFFFF), int16_t(bottomRight >> 16)};
        }
        RunMovieFrameWindow(target);
        break;
    }
    case kMsgPathCreationStopped:
    case kMsgPathToolEnded:
        if (REasel* easel = currentEasel())
            if (RPanel* panel = easel->GetCurrentPanel();
                panel && panel->Kind() == RToolPanelKind::Text) {
                RMessage remake(kMsgRemakeTextTool, nullptr, 0);
                panel->ListenToMessage(remake, 0);
            }
        break;
    case kMsgModalBegins:
    case kMsgModalEnds:
        if (mToolMgr) mToolMgr->ListenToMessage(message, button);
        break;
    case kMsgDropKeptBackground:
        dropStoredBackground();
        break;
    case kMsgColourChosen:
        // The colour is copied, so the sender's data need not outlive the message. A message
        // without data leaves the current colour as it was.
        if (message.data) mCurrentColor = *static_cast<const dcColor*>(message.data);
        break;
    case kMsgPathAnimationSet:
        PathAnimationChanged();
        break;
    default:
        break;
    }
}

// The easel refreshes its edit state, and the edit frame shows the
// selected object's path as it now is.
void RCanvas::PathAnimationChanged() {
    REasel* easel = currentEasel();
    if (!easel) return;
    RMessage changed(kMsgEaselEditState, nullptr, 0);
    easel->ListenToMessage(changed, 0);
    if (auto* maker = dynamic_cast<REditFrameMaker*>(PanelFrameMaker(currentEasel())))
        maker->ShowSelectedPathTrail();
}

// An item made elsewhere (the floating clip's shape) joins the easel's
// hot spots, reporting to the canvas; its maker still deletes it.
void RCanvas::AttachHotSpot(RHotSpotItem* item) {
    if (item && mHotSpots) mHotSpots->AttachItem(item, this);
}

// Every file command, and a value that is none, ends with the canvas
// stored into the page and the page drawn again.
void RCanvas::handleFileCommand(RMessage& message) {
    DeactivateHotSpot();
    const int16_t item = message.value;
    // A value outside 111 to 134 is turned into 0 and still goes to FileCommand, so its closing
    // work is done: 120 stays 120, while 135 becomes 0.
    FileCommand(item >= kFirstFileCommand && item <= kLastFileCommand ? item : int16_t(0));
    RefreshHotSpot();
}

void RCanvas::saveAsTemplate() {
    RPage* page = PaintZoneCurrentPage();
    if (!page || !page->GetPageData()) return;
    DeactivateHotSpot();
    // A copy of the path, so whatever is done through the pointer cannot change the page's own
    // file record.
    std::string path = page->GetPageData()->GetFile().path();
    RSaveAs::SaveAsTemplate(&path);
    RefreshHotSpot();
}

// The last path animation ended: play mode ends unless something else on
// the page goes on playing (a movie, a sound, an animation of more than
// one frame), or at the end of the speech while the page's text is read.
void RCanvas::pathAnimationsEnded() {
    RPageData* data = CurrentPageData();
    if (!data) return;
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    bool playing = false;
    // The walk cannot be broken off from inside, so once something is found the remaining objects
    // are passed over by the early return. Without it a later still animation would set playing
    // back to false.
    data->ForEachObject([&](RPageObject* object) {
        if (playing || object->IsRemoved()) return;
        const uint32_t type = object->GetType();
        if (type == kMoviePageObjectType || type == kSoundObjectType) {
            // Having a movie or sound object on the page is enough here; its player is not asked.
            // Only the vector kinds are looked at more closely, for timing.
            playing = true;
        } else if (type == k3DAnimationObjectType || type == kFlashObjectType ||
                   type == fourCC("tSWA")) {
            auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
            playing = flash && vector && vector->GetMovie() && flash->HasTiming(vector->GetMovie());
        }
    });
    if (playing) return;
    // mSpeaking records that speech was begun, not that it still goes on, so the handler is asked
    // as well. When it is still talking, play mode is left to end with the speech.
    if (mSpeaking && RAppleSpeechHandler::Exists() && RAppleSpeechHandler::Get()->IsSpeaking()) {
        RAppleSpeechHandler::Get()->ClearKeepPlaying();
        return;
    }
    RMessage stop(kMsgStopPlayMode, nullptr, 0);
    ListenToMessage(stop, 0);
}

// Publishing is refused for a page of still pictures only; the windows
// do their own work.
void RCanvas::runVideoWindow(uint32_t message) {
    RCanvasMedia* media = GetCanvasMedia();
    RPage* page = PaintZoneCurrentPage();
    if (!media) return;
    // Comes after the check for media, so that the early return cannot leave the hot spot switched
    // off.
    DeactivateHotSpot();
    if (message == kMsgPublish) {
        // Without a current page there is nothing to refuse, and the publishing window opens.
        if (page && page->HasOnlyStillContent())
            CanvasAlert("YouTubePublishing", "StillMovie", 4);
        else
            media->RunWindow("RYouTubePublishWindowController");
    } else {
        media->RunWindow("RVideoRecordingWindowController");
    }
    RefreshHotSpot();
}

void RCanvas::dropStoredBackground() {
    RPageData* data = CurrentPageData();
    if (RBitMapPageObject* background = data ? data->GetBackground() : nullptr)
        background->DropStoredRecord();
}

// Serves three commands: kMsgStopPlaying stops every animation and movie on the page,
// kMsgPlaySelected starts one object, and any other id starts them all. Removed objects are left
// alone.
void RCanvas::StartStopAnimations(uint32_t message) {
    RPageData* data = CurrentPageData();
    if (!data) return;
    const bool stop = message == kMsgStopPlaying;
    RPageObject* selected = message == kMsgPlaySelected ? data->GetSelectedObject() : nullptr;
    // A null selected means the whole page in the loop below, so playing the selected object with
    // nothing selected has to end here, or it would start everything.
    if (message == kMsgPlaySelected && !selected) return;
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    RPageMovieLayer* movies = GetPageMovieLayer();
    for (size_t k = 0; k < data->ObjectCount(); ++k) {
        RPageObject* object = data->ObjectAt(k);
        if (object->IsRemoved() || (selected && object != selected)) continue;
        const uint32_t type = object->GetType();
        if (type == k3DAnimationObjectType || type == kFlashObjectType) {
            auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
            FlashMovieRecord* movie = vector ? vector->GetMovie() : nullptr;
            // A drawing without timing is neither started nor stopped, and so does not set
            // gStarted.
            if (flash && movie && flash->HasTiming(movie)) {
                if (stop) {
                    flash->Stop(movie);
                } else {
                    flash->Start(movie);
                    gStarted = true;
                }
            }
        } else if (type == kMoviePageObjectType) {
            auto* film = dynamic_cast<RMoviePageObject*>(object);
            RPageMoviePlayer* player = film ? film->GetPlayer() : nullptr;
            if (movies && player) {
                if (stop) {
                    movies->Stop(player);
                } else {
                    // Movies are rewound here because RewindAnimations covers only the vector
                    // kinds. A movie therefore starts from its beginning for kMsgPlaySelected too,
                    // while a Flash or 3-D animation is just started.
                    movies->Rewind(player);
                    movies->Play(player);
                    gStarted = true;
                }
            }
        }
        if (selected) break;
    }
}

// StartStopAnimations does not rewind these kinds, so playing the picture calls this first. Stills
// are rewound too, as timing is not checked here.
void RCanvas::RewindAnimations() {
    RPageData* data = CurrentPageData();
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    if (!data || !flash) return;
    data->ForEachObject([&](RPageObject* object) {
        const uint32_t type = object->GetType();
        if (object->IsRemoved() ||
            (type != k3DAnimationObjectType && type != kFlashObjectType && type != fourCC("tSWA")))
            return;
        auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
        if (vector && vector->GetMovie()) flash->Rewind(vector->GetMovie());
    });
}

// Does nothing when attachedSounds is neither 1 nor 3. Otherwise each sound is stopped and played
// anew, so a repeated command does not need a stop between.
void RCanvas::PlayPageSounds() {
    RPage* page = PaintZoneCurrentPage();
    RAppState* mode = GetModeRecord();
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data || !mode || !OnWord(mode->attachedSounds)) return;
    // Worked out once, before the first sound starts. Asked inside the loop, it could count the
    // sounds just started as something playing and lower the ones after them.
    const bool somethingPlays = data->IsAnyObjectPlaying(!OnWord(mode->speechState), true) != 0;
    ForEachPageSound(*data, [&](RSoundPageObject& object) {
        RPageSound* sound = object.GetSound();
        sound->Stop();
        // A sound already in the list keeps its volume. If it were lowered twice, 1.0 would go to
        // 0.7 and then 0.49, and the single raise at the stop would bring back only 0.7.
        const bool lowered =
            std::any_of(mLoweredSounds.begin(), mLoweredSounds.end(), [&](const LoweredSound& l) {
                return l.type == object.GetType() && l.id == object.GetId();
            });
        if (somethingPlays && object.GetSoundKind() == 0 && !lowered) {
            sound->SetVolume(FixedMul(sound->GetVolume(), kLowered));
            // Type and id are kept instead of a pointer, so an object deleted before the stop is
            // simply not found then.
            mLoweredSounds.push_back({object.GetType(), object.GetId()});
        }
        sound->Play(false);
        SetPageSoundsPlaying(true);
        gStarted = true;
    });
}

// Sounds are stopped before their volumes go back up, so the raise is not heard. Without a page
// the list is still emptied and the playing state still cleared.
void RCanvas::StopPageSounds() {
    RPageData* data = CurrentPageData();
    if (data && GetModeRecord()) {
        ForEachPageSound(*data, [](RSoundPageObject& object) { object.GetSound()->Stop(); });
        for (const LoweredSound& l : mLoweredSounds) {
            RPageObject* object = nullptr;
            // FindObject gives 0 when it succeeds; anything else means the object is gone and has
            // no volume to restore.
            if (data->FindObject(l.type, l.id, &object) != 0) continue;
            auto* sound = dynamic_cast<RSoundPageObject*>(object);
            if (sound && sound->GetSound())
                sound->GetSound()->SetVolume(FixedMul(sound->GetSound()->GetVolume(), kRaised));
        }
    }
    // Emptied at every stop: what was lowered on another page, or before
    // the page's runtimes went, is not turned up again later.
    mLoweredSounds.clear();
    SetPageSoundsPlaying(false);
}

} // namespace Pictorion
