/*
 * Runs a song picker window: lists of playlists, artists, albums and songs, and a preview player
 * limited to a chosen range. A choice in one list refills or filters the next, and the chosen song
 * goes to the player. Range and fade controls write to the options model, whose change
 * notification brings the controls and the player back in line through ApplyRangeOptions.
 * PostConstructor must run before the other window methods, since it creates the controls, the
 * player and the observers. The icons are shared by the whole process, and a registration function
 * offers the two panel classes to the host.
 */
#include "plugins/tunepane/Tunepane.h"

#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/iAppsHelper.h"
#include "frameworks/albumport/iAppsImport.h"

#include "platform/core/Log.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/IconRegistry.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/EventManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

EX_DEFINE_BUNDLE_ANCHOR(TunepaneBundleID)

TunepaneBundleID* TunepaneBundleID::sharedBundleID() {
    // Never deleted, so UnregisterIcons can still use it when it runs at process exit.
    static TunepaneBundleID* shared = new TunepaneBundleID();
    return shared;
}

// Without a bundle the key itself is shown; the keys are English texts such as "Stop", so the
// result stays readable.
std::string TunepaneLocalized(const char* key) {
    auto bundle = TunepaneBundleID::sharedBundleID()->CFBundle();
    return bundle ? bundle->localizedString(key) : std::string(key);
}

namespace {

// True when `format` holds exactly the conversions given, in order, and no
// other '%' but "%%".
bool FormatHolds(const std::string& format, std::initializer_list<const char*> conversions) {
    // Localized formats reach snprintf, where a conversion that does not match its argument is
    // undefined behaviour. With {"%ld"} wanted, "%ld of 100%%" passes, while "%d songs" fails on
    // the compare and "%ld %s" fails because nothing more is expected.
    auto next = conversions.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        if (next == conversions.end()) return false;
        const std::string_view want = *next++;
        if (format.compare(i, want.size(), want) != 0) return false;
        // Moves to the conversion's last character; the loop's own step then goes past it.
        i += want.size() - 1;
    }
    // A format with too few conversions fails here, for example plain "seconds" when "%ld" is
    // wanted.
    return next == conversions.end();
}

} // namespace

// The fallback is not checked, so a caller must pass one with a single "%ld"; a null fallback
// prints the bare number. Text beyond 255 characters is cut off.
std::string FormatCount(const std::string& format, long count, const char* fallback) {
    // The conditional yields a temporary string in both cases, a copy when `format` is taken, and
    // binding it to the reference keeps it alive until the function returns.
    const std::string& use = FormatHolds(format, {"%ld"}) ? format : std::string(fallback ? fallback : "%ld");
    char text[256];
    std::snprintf(text, sizeof text, use.c_str(), count);
    return text;
}

// ---- icons ----

namespace {

// An icon file in the bundle and the type it is registered under; SetIcon calls later name the
// icon by that type.
struct TuneIcon {
    const char* file;
    OSType type;
};
constexpr TuneIcon kIcons[8] = {
    {"Play.icns", plat::osType("PLAY")},         {"Stop.icns", plat::osType("STOP")},
    {"Next.icns", plat::osType("NEXT")},         {"Previous.icns", plat::osType("PREV")},
    {"LibraryPlayList.icns", plat::osType("LLST")}, {"UserPlayList.icns", plat::osType("ULST")},
    {"iTunesPlayList.icns", plat::osType("SLST")}, {"iTunesFolder.icns", plat::osType("TFLR")},
};
// The song table's columns and the keys their widths are kept under.
constexpr std::pair<DataBrowserPropertyID, const char*> kColumnWidthKeys[] = {
    {kSongNameColumn, "kSongColumnWidthKey"},
    {kSongArtistColumn, "kArtistColumnWidthKey"},
    {kSongAlbumColumn, "kAlbumColumnWidthKey"},
    {kSongTimeColumn, "kTimeColumnWidthKey"},
};
// True from the start of a registration until UnregisterIcons, so it also covers a set that is
// still incomplete.
bool gIconsRegistered = false;
// gIcons[i] is the icon of kIcons[i]; null means not registered.
IconRef gIcons[8];
IconRef gApplicationIcon;

} // namespace

OSStatus RegisterIcons() {
    if (gIconsRegistered) return 0;
    // Set before the work because UnregisterIcons does nothing while it is false, and the failure
    // path below needs it to drop the icons already made.
    gIconsRegistered = true;
    TunepaneBundleID& bundle = *TunepaneBundleID::sharedBundleID();
    bool all = true;
    // Stops at the first icon that cannot be registered; the rest stay null.
    for (size_t i = 0; i < std::size(kIcons) && all; ++i) {
        gIcons[i] = bundle.registerIconWithRelativePath(kIcons[i].file, kTunepaneIconCreator, kIcons[i].type);
        all = gIcons[i] != nullptr;
    }
    if (all) {
        // The application's own icon is preferred; the file in the bundle stands in when that
        // cannot be registered.
        gApplicationIcon = bundle.registerIconOfApplication(kiTunesBundleID, kiTunesCreator,
                                                            kTunepaneIconCreator, kTunepaneApplicationIcon);
        if (!gApplicationIcon)
            gApplicationIcon = bundle.registerIconWithRelativePath("iTunes.icns", kTunepaneIconCreator,
                                                                   kTunepaneApplicationIcon);
    }
    if (all && gApplicationIcon) {
        // A static initializer runs once, so registering again after an unregister does not add a
        // second exit handler.
        static const bool atExit = (std::atexit(UnregisterIcons), true);
        (void)atExit;
        return 0;
    }
    // Gives back what was registered before the failure and clears the flag, so a later call
    // starts from the beginning.
    UnregisterIcons();
    return -1;
}

void UnregisterIcons() {
    if (!gIconsRegistered) return;
    gIconsRegistered = false;
    TunepaneBundleID& bundle = *TunepaneBundleID::sharedBundleID();
    // Null entries are skipped, which lets this run on a half-registered set. The type must be the
    // one the icon was registered with.
    auto drop = [&](IconRef& icon, OSType type) {
        if (icon) bundle.unregisterIcon(icon, kTunepaneIconCreator, type);
        icon = nullptr;
    };
    for (size_t i = 0; i < 7; ++i) drop(gIcons[i], kIcons[i].type);
    drop(gApplicationIcon, kTunepaneApplicationIcon);
    drop(gIcons[7], kIcons[7].type);
}

bool TunepaneIconsRegistered() {
    return gIconsRegistered;
}

// ---- the model ----

void iTunesModelController::SetOptions(CFDictionaryRef options) {
    // Takes the add-to-library switch out of the options before the base class gets them. A value
    // that is not a boolean counts as false; without the key the options pass through untouched
    // and mDisableAddToLibrary keeps its value.
    const plat::ValueRef disable = options ? options->get(kTuneDisableAddToLibraryKey) : nullptr;
    if (!disable || !options->asDictionary()) {
        iAppsModelController::SetOptions(options);
        return;
    }
    const auto flag = disable->asBoolean();
    mDisableAddToLibrary = flag && *flag;
    // A copy, so the caller's dictionary keeps the key that is erased here.
    plat::Dictionary entries = *options->asDictionary();
    entries.erase(kTuneDisableAddToLibraryKey);
    iAppsModelController::SetOptions(plat::Value::dictionary(std::move(entries)));
}

void iTunesModelController::SetLong(const char* key, long value) {
    // The object test tells a key never stored from one that holds 0, so a first 0 is still stored
    // and posted. An equal value returns without posting, which ends the round when controls
    // refreshed by the notification write the same value back.
    if (GetOptionsObjectForKey(key) && GetOptionsLongForKey(key) == value) return;
    SetOptionsLongForKey(key, value);
    plat::logf(plat::LogLevel::Info, "tunepane: %s %ld", key, value);
    // Posted after the value is stored, because the observer reads the model anew. The sender must
    // be this same pointer, as the window controller observes by it.
    plat::NotificationCenter::defaultCenter().post(kRangeOptionsDidChange, static_cast<const void*>(this));
}

void iTunesModelController::SetBool(const char* key, bool value) {
    // Same rule as SetLong: a first false is stored and posted, a repeated one is not.
    if (GetOptionsObjectForKey(key) && GetOptionsBoolForKey(key) == value) return;
    SetOptionsBoolForKey(key, value);
    plat::logf(plat::LogLevel::Info, "tunepane: %s %d", key, value ? 1 : 0);
    plat::NotificationCenter::defaultCenter().post(kRangeOptionsDidChange, static_cast<const void*>(this));
}

// ---- the range and the time ----

namespace {

constexpr UInt32 kRange = plat::osType("RANG");
// Menu item n, counted from 1, stands for entry n - 1. The bounds 1 to 6 in StopPercent and
// UpdateFromModel must change along with this table.
constexpr double kDurationSeconds[6] = {5, 10, 15, 20, 30, 60};

MenuRef durationMenu() {
    MenuRef menu = plat::newMenu(30301, "");
    for (double seconds : kDurationSeconds) {
        plat::MenuItem item;
        // A translation without exactly one "%ld" gives way to the English text, so the first item
        // then reads "5 seconds".
        item.text = FormatCount(TunepaneLocalized("%ld seconds"), long(seconds), "%ld seconds");
        menu->appendItem(std::move(item));
    }
    return menu;
}

} // namespace

XRangeController::XRangeController(XWindow* window)
    : mWholeSong(window, kRange, 0), mLimited(window, kRange, 1), mPopup(window, kRange, 2),
      mMenu(durationMenu()) {
    // The menu goes in before the listener is set, so filling the popup cannot be reported as a
    // change of range.
    mPopup.SetMenuHandle(mMenu);
    mPopup.SetControlValueChangeListener(this);
}

// Gives the fraction of the song at which the preview stops. Item 5 (30 seconds) of a 240-second
// song gives 0.125; item 6 (60 seconds) of a 45-second song is capped at 1.0. Any preset but 1, an
// item outside the menu or an unknown length (0 or less) means the whole song.
double XRangeController::StopPercent(long preset, long item, double duration) {
    if (preset != 1 || item < 1 || item > 6 || duration <= 0) return 1.0;
    return std::min(1.0, kDurationSeconds[item - 1] / duration);
}

void XRangeController::UpdateFromModel(const iTunesModelController& model) {
    // True just while this method writes the controls, which tells a change coming from the model
    // apart from one made by the user.
    mUpdating = true;
    const long item = model.GetDurationIndex();
    // A stored index outside 1 to 6, such as 0, leaves the popup as it is.
    if (item >= 1 && item <= 6 && mPopup.GetValue() != item) mPopup.SetValue(SInt32(item));
    const bool limited = model.GetRangePresetIndex() != 0;
    mWholeSong.SetValue(limited ? 0 : 1);
    mLimited.SetValue(limited ? 1 : 0);
    // The popup has a meaning just for the limited range, so it is greyed for the whole song.
    if (limited != mPopup.IsEnabled()) mPopup.SetEnabled(limited);
    mUpdating = false;
}

bool XRangeController::DoCommand(UInt32 command) {
    if (command == kWholeSong || command == kLimited) {
        // The pair stays exclusive: the one pressed is on.
        mWholeSong.SetValue(command == kWholeSong ? 1 : 0);
        mLimited.SetValue(command == kLimited ? 1 : 0);
    } else if (command != kDuration) {
        // Not a range command: the window controller goes on to its base class on false.
        return false;
    }
    NotifyListener();
    return true;
}

// Reached from the popup, the one control this object listens to; the two buttons come in through
// DoCommand.
void XRangeController::ControlValueChanged(XControl*) {
    NotifyListener();
}

// The title is set before the draw, so the new text is what gets painted. A null control is
// ignored.
void SetStaticText(XControl* control, std::string_view text) {
    if (!control) return;
    plat::setControlTitle(control->MacControl(), std::string(text));
    plat::drawCustomControl(control->MacControl());
}

namespace {
// `flags` names the fields that count; the others are passed but not meant to apply, as with the
// face in UseSmallCenteredStyle.
void UseStyle(XControl* control, uint16_t flags, int16_t font, uint8_t face, int16_t justification) {
    if (!control) return;
    plat::ControlFontStyle style;
    style.flags = flags;
    style.font = font;
    style.face = face;
    style.justification = justification;
    plat::setCustomControlData(control->MacControl(), 0, plat::kControlFontStyleTag, &style,
                               int32_t(sizeof style));
}
} // namespace

void UseBoldRightStyle(XControl* control) {
    using S = plat::ControlFontStyle;
    UseStyle(control, S::kFont | S::kFace | S::kJustification, 0, 1, -1);
}

void UseSmallCenteredStyle(XControl* control) {
    using S = plat::ControlFontStyle;
    UseStyle(control, S::kFont | S::kJustification, -2, 0, 1);
}

// Cuts to whole seconds and hundredths without rounding up: 2.25 gives {2, 25} and 2.999 gives {2,
// 99}. A negative time such as -0.5 gives {0, 0}. The clamps come before the casts because
// converting a double outside the range of uint32_t is undefined.
std::pair<uint32_t, uint32_t> XTimeFormatter::Split(double seconds) {
    const double whole = std::clamp(std::floor(seconds), 0.0, 4294967295.0);
    const double hundredths = std::clamp((seconds - whole) * 100.0, 0.0, 4294967295.0);
    return {uint32_t(whole), uint32_t(hundredths)};
}

XTimeFormatter::XTimeFormatter() : mFormat(TunepaneLocalized("seconds")) {
    // CopyTimeString passes two unsigned numbers, so a translation must hold "%u" and then "%02u";
    // anything else is replaced, and 2.25 then reads "2.25 s".
    if (!FormatHolds(mFormat, {"%u", "%02u"})) mFormat = "%u.%02u s";
}

std::string XTimeFormatter::CopyTimeString(double seconds) const {
    const auto [whole, hundredths] = Split(seconds);
    char text[128];
    std::snprintf(text, sizeof text, mFormat.c_str(), whole, hundredths);
    return text;
}

// ---- the window controller ----

namespace {

constexpr UInt32 kOption = plat::osType("OPT ");
constexpr UInt32 kCommandFade = plat::osType("FADE");
constexpr UInt32 kCommandLoop = plat::osType("LOOP");
constexpr UInt32 kCommandNext = plat::osType("NEXT");
constexpr UInt32 kCommandPrevious = plat::osType("PREV");
constexpr UInt32 kCommandOpenApplication = plat::osType("OiTu");
// Doubles as the type of the play icon, as kCommandNext and kCommandPrevious do for theirs;
// SetPlayButtonIcon is called with it.
constexpr UInt32 kCommandPlay = plat::osType("PLAY");
constexpr OSType kIconStop = plat::osType("STOP");

void registerClasses() {
    plat::registerStandardControlClasses();
    plat::registerPopupButtonClass();
    plat::registerDataBrowserClass();
}

// Observers are matched by address, so the pointer must have the type the sender posts with: a
// pointer to a base class may hold another address.
template <class T>
const void* objectOf(T* p) {
    return static_cast<const void*>(p);
}

} // namespace

// The comma expression registers the control classes before the base constructor is entered, so
// they exist by the time a window can be built from the nib.
iTunesWindowController::iTunesWindowController(IBNibRef nib, std::string_view windowName,
                                               iTunesModelController* model, plat::AudioDevice* device)
    : iAppsWindowController((registerClasses(), nib), windowName, model), mDevice(device) {}

iTunesWindowController::~iTunesWindowController() {
    // First of all, because the callbacks hold `this` and use the player and controls released
    // below.
    for (auto token : mObservations) plat::NotificationCenter::defaultCenter().removeObserver(token);
    mPlayer.reset();
    mAddToLibrary.reset();
    mRange.reset();
    mPlayButton.reset();
    mTimeText.reset();
    mLabel7.reset();
    mLabel8.reset();
    mFadeBox.reset();
    mLoopBox.reset();
    // The views go before their data sources, to which they were given raw pointers.
    mArtistView.reset();
    mAlbumView.reset();
    mArtistSource.reset();
    mAlbumSource.reset();
    mSourceApplication.reset();
    mOpenApplication.reset();
}

// The constructor accepts no other model type, which is what makes the unchecked cast hold.
iTunesModelController* iTunesWindowController::GetTuneModel() const {
    return static_cast<iTunesModelController*>(GetModelController());
}

// Null when there is no file view or it is of another type; callers test for that.
iTunesFileView* iTunesWindowController::GetSongTable() const {
    return dynamic_cast<iTunesFileView*>(GetFileView());
}

void iTunesWindowController::PostConstructor() {
    XWindow* window = GetWindow();
    mArtistSource = std::make_unique<iTunesArtistDataSource>();
    mAlbumSource = std::make_unique<iTunesAlbumDataSource>();
    mArtistView = std::make_unique<iTunesLibraryView>(window, plat::osType("BWSR"), 2, "Artists");
    mArtistView->SetDataSource(mArtistSource.get());
    mAlbumView = std::make_unique<iTunesLibraryView>(window, plat::osType("BWSR"), 3, "Albums");
    mAlbumView->SetDataSource(mAlbumSource.get());

    mPlayButton = std::make_unique<XControl>(window, kOption, 0);
    mRange = std::make_unique<XRangeController>(window);
    mTimeText = std::make_unique<XTextControl>(window, kOption, 6);
    mLabel7 = std::make_unique<XTextControl>(window, kOption, 7);
    mLabel8 = std::make_unique<XTextControl>(window, kOption, 8);
    UseBoldRightStyle(mLabel8.get());
    UseBoldRightStyle(mLabel7.get());
    UseSmallCenteredStyle(mTimeText.get());
    mFadeBox = std::make_unique<XControl>(window, kOption, 9);
    // A window may lack this control or the add-to-library box. Their pointers then stay null, and
    // later uses test for it.
    if (XControl::IsControlExist(window, kOption, 10))
        mLoopBox = std::make_unique<XControl>(window, kOption, 10);
    if (XControl::IsControlExist(window, kOption, 1)) {
        mAddToLibrary = std::make_unique<XControl>(window, kOption, 1);
        if (GetTuneModel()->IsAddToLibraryControlDisabled()) mAddToLibrary->Disable();
    }
    mSourceApplication = std::make_unique<XControl>(window, plat::osType("iApp"), 0);
    mOpenApplication = std::make_unique<XControl>(window, plat::osType("BUTN"), 2);
    mSourceApplication->Hide();
    // The listener is set once the other controls exist, since a change of range leads back to
    // them through the model.
    mRange->SetListener(this);

    mPlayer = std::make_unique<iTunesSoundPlayer>(mDevice);
    SetPlayButtonIcon(kCommandPlay);
    // Needs both the text control and the player, so it follows their creation.
    ShowCurrentTime();

    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    // Limits the observers to this window's player, so another player's notifications do not
    // change this button or time.
    const void* player = objectOf(mPlayer.get());
    mObservations.push_back(center.addObserver(iTunesSoundPlayer::SoundDidStart, player,
                                               [this](const plat::Notification&) { SetPlayButtonIcon(kIconStop); }));
    mObservations.push_back(center.addObserver(iTunesSoundPlayer::SoundDidStop, player,
                                               [this](const plat::Notification&) { SetPlayButtonIcon(kCommandPlay); }));
    mObservations.push_back(center.addObserver(iTunesSoundPlayer::kTimeDidChange, player,
                                               [this](const plat::Notification&) { ShowCurrentTime(); }));
    // Closes the loop from the model: a stored change of range, fade or looping comes back here
    // and is applied to controls and player.
    mObservations.push_back(center.addObserver(kRangeOptionsDidChange, objectOf(GetTuneModel()),
                                               [this](const plat::Notification&) { ApplyRangeOptions(); }));

    // Comes after everything our overrides use, so an override called from the base step finds the
    // controls, player and observers in place.
    iAppsWindowController::PostConstructor();
    static const EventTypeSpec kApplicationEvents[] = {{plat::kClassApplication, plat::kAppKindActivated},
                                                       {plat::kClassApplication, plat::kAppKindDeactivated}};
    // Asks for the events on which HandleEvent pauses and resumes the preview.
    WantEventTypes(&plat::events().applicationTarget(), 2, kApplicationEvents);

    if (IconRef icon = iAppIconAcquire()) {
        plat::ControlImageContent content;
        content.contentType = plat::kControlContentIconRef;
        content.icon = icon->image;
        plat::setCustomControlData(mOpenApplication->MacControl(), plat::kControlContentPart,
                                   plat::kControlContentTag, &content, int32_t(sizeof content));
        plat::releaseIconRef(icon);
    }
    mOpenApplication->Enable();
    // The wrappers are temporary: these two buttons get their icon here and are not changed by
    // this class again.
    for (auto [id, type] : {std::pair{1, kCommandPrevious}, std::pair{2, kCommandNext}})
        if (XControl::IsControlExist(window, plat::osType("SONG"), id))
            XControl(window, plat::osType("SONG"), id).SetIcon(kTunepaneIconCreator, type);
}

void iTunesWindowController::SetPlayButtonIcon(OSType type) {
    if (!mPlayButton) return;
    // Icon and title change together: the stop type gives "Stop", any other type gives "Play".
    mPlayButton->SetIcon(kTunepaneIconCreator, type);
    mPlayButton->SetTitle(TunepaneLocalized(type == kIconStop ? "Stop" : "Play"));
}

// The row lists share one signature: songs are 1, artists 2 and albums 3. GetSongTable relies on
// this concrete type.
iAppsFileView* iTunesWindowController::NewFileView() {
    return new iTunesFileView(GetWindow(), plat::osType("BWSR"), 1);
}

bool iTunesWindowController::HandleEvent(EventRef event) {
    // The preview rests while the program is in the background; the
    // events go on to later handlers.
    if (event && mPlayer && event->is(plat::kClassApplication, plat::kAppKindActivated)) mPlayer->Resume();
    if (event && mPlayer && event->is(plat::kClassApplication, plat::kAppKindDeactivated)) mPlayer->Pause();
    return iAppsWindowController::HandleEvent(event);
}

bool iTunesWindowController::DoCommand(UInt32 commandID) {
    iTunesModelController* model = GetTuneModel();
    iTunesFileView* table = GetSongTable();
    switch (commandID) {
    case kCommandFade:
        // Writes the model alone; the player gets its fade from there in ApplyRangeToPlayer.
        model->SetApplyFadeState(mFadeBox->GetValue() != 0);
        return true;
    case kCommandLoop:
        if (mLoopBox) model->SetIsSoundLoopedInPreview(mLoopBox->GetValue() == 1);
        return true;
    case kCommandNext:
        if (table) table->SetSelectedRow(table->GetSelectedRow() + 1);
        return true;
    case kCommandPrevious:
        // At row 0 this stays at 0, since max(0, -1) is 0.
        if (table) table->SetSelectedRow(std::max(0, table->GetSelectedRow() - 1));
        return true;
    case kCommandOpenApplication:
        open_iTunesApplication();
        return true;
    case kCommandPlay:
        TogglePlay();
        return true;
    default:
        // The range controls get the command first and the base class takes what they refuse.
        if (mRange && mRange->DoCommand(commandID)) return true;
        return iAppsWindowController::DoCommand(commandID);
    }
}

void iTunesWindowController::TogglePlay() {
    CFURLArrayRef urls = CopySelectedFileURLs();
    if (!urls || urls->empty() || !mPlayer) return;
    // With several songs selected the first is the one previewed.
    mPlayer->SetURL(urls->front());
    if (mPlayer->IsPlaying()) {
        mPlayer->Stop();
        ApplyRangeToPlayer();
    } else {
        // Set before Play so that the preview begins at the chosen range.
        ApplyRangeToPlayer();
        mPlayer->Play();
    }
}

void iTunesWindowController::FileViewSelectionDidChange() {
    iAppsWindowController::FileViewSelectionDidChange();
    CFURLArrayRef urls = CopySelectedFileURLs();
    if (!urls || urls->empty() || !mPlayer) return;
    // Asked before SetURL, because a new song may end playback; the preview then goes on with the
    // new song if it was running before.
    const bool playing = mPlayer->IsPlaying();
    mPlayer->SetURL(urls->front());
    // Each song needs this anew: the stop fraction depends on its length, so 30 seconds is 0.125
    // of a 240-second song but 0.25 of a 120-second one.
    ApplyRangeToPlayer();
    if (playing && !mPlayer->IsPlaying()) mPlayer->Play();
    plat::logf(plat::LogLevel::Info, "tunepane: song %d %s", GetSongTable() ? GetSongTable()->GetSelectedRow() : -1,
               urls->front() ? urls->front()->path().c_str() : "(none)");
}

void iTunesWindowController::FileViewSelectionDidBecomeEmpty() {
    // The stop notification turns the button back to "Play" before the button is disabled.
    if (mPlayer && mPlayer->IsPlaying()) mPlayer->Stop();
    if (mPlayButton) mPlayButton->Disable();
    iAppsWindowController::FileViewSelectionDidBecomeEmpty();
}

void iTunesWindowController::FileViewSelectionDidBecomeNotEmpty() {
    if (mPlayButton) mPlayButton->Enable();
    iAppsWindowController::FileViewSelectionDidBecomeNotEmpty();
}

// A song the player cannot play is still listed but not enabled.
bool iTunesWindowController::IsFileEnabledInView(iAppsFileView* view, iAppsFileView::File* file) {
    return iAppsWindowController::IsFileEnabledInView(view, file) && file &&
           iTunesSoundPlayer::CanPlayURL(file->GetFileURL());
}

bool iTunesWindowController::ShouldDisplayFileInView(iAppsFileView* view, iAppsFileView::File* file) {
    if (!iAppsWindowController::ShouldDisplayFileInView(view, file)) return false;
    const CFDictionaryRef info = file ? file->GetInfo() : nullptr;
    // A song must pass both filters. With artists A and B selected and no album filter, a song by
    // either is shown; a song with no artist is hidden while an artist filter is in force.
    for (auto [browser, key] : {std::pair{static_cast<XDataBrowser*>(mArtistView.get()), kiTunesFileInfoArtistKey},
                                std::pair{static_cast<XDataBrowser*>(mAlbumView.get()), kiTunesFileInfoAlbumKey}}) {
        std::unique_ptr<NameSet> names = CopySelectedNames(browser);
        if (!names) continue;
        const auto value = SongText(info, key);
        if (!value || !names->count(*value)) return false;
    }
    return true;
}

// Null means "do not filter": nothing is selected, the selection holds the entry for all, or no
// selected row has a name. That entry wins even when other rows are selected with it. The set
// belongs to the caller.
std::unique_ptr<NameSet> iTunesWindowController::CopySelectedNames(XDataBrowser* browser) {
    if (!browser) return nullptr;
    ItemIDHandle items = browser->CopySelectedItems();
    if (!items) return nullptr;
    auto names = std::make_unique<NameSet>();
    for (DataBrowserItemID id : *items) {
        auto* folder = dynamic_cast<iTunesLibraryFolder*>(XDataBrowser::ItemIDToItem(id));
        if (!folder) continue;
        if (folder->IsAllEntry()) return nullptr;
        if (CFStringRef name = folder->GetFolderName()) names->insert(name->utf8());
    }
    if (names->empty()) return nullptr;
    return names;
}

void iTunesWindowController::SelectionDidChange(XDataBrowser* browser) {
    iAppsWindowController::SelectionDidChange(browser);
    XDataBrowser* outline = GetFolderView();
    // The lists below follow the first selected row; no list or no selection gives null.
    auto firstSelected = [](XDataBrowser* b) -> XDataBrowser::Item* {
        ItemIDHandle items = b ? b->CopySelectedItems() : nullptr;
        return items && !items->empty() ? XDataBrowser::ItemIDToItem(items->front()) : nullptr;
    };
    if (browser == outline) {
        // A row that is not a playlist leaves the artist list as it was.
        if (auto* playlist = dynamic_cast<FolderWrapper*>(firstSelected(outline))) {
            mArtistSource->LoadArtists(playlist);
            mArtistView->ReloadData();
        }
    } else if (browser == mArtistView.get()) {
        auto* artist = dynamic_cast<iTunesLibraryFolder*>(firstSelected(mArtistView.get()));
        auto* playlist = dynamic_cast<FolderWrapper*>(firstSelected(outline));
        CFStringRef name = artist ? artist->GetFolderName() : nullptr;
        plat::logf(plat::LogLevel::Info, "tunepane: artist \"%s\"", name ? name->utf8().c_str() : "");
        // Albums depend on artist and playlist together, so both must be selected before the list
        // is refilled.
        if (artist && playlist) {
            mAlbumSource->LoadAlbums(artist, playlist);
            mAlbumView->ReloadData();
        }
    } else if (browser == mAlbumView.get()) {
        // The reload puts the songs through the artist and album filters again.
        if (iTunesFileView* table = GetSongTable()) table->ReloadData();
    }
}

void iTunesWindowController::ShowFolderFiles(iAppsFolderView::Folder* folder) {
    iTunesFileView* table = GetSongTable();
    if (!table) return;
    auto* wrapper = dynamic_cast<FolderWrapper*>(folder);
    // The playlist wrapper is itself the table's data source. A null folder or one of another kind
    // sets a null source.
    table->SetDataSource(wrapper ? static_cast<iAppsFileView::DataSource*>(wrapper) : nullptr);
    CFStringRef name = wrapper ? wrapper->GetFolderName() : nullptr;
    plat::logf(plat::LogLevel::Info, "tunepane: playlist \"%s\" with %d songs",
               name ? name->utf8().c_str() : "", wrapper ? wrapper->GetNumberOfFiles() : 0);
}

void iTunesWindowController::RangeControllerDidChange(XRangeController* controller) {
    if (controller != mRange.get()) return;
    // Just stores the choice; a changed value comes back through the notification to
    // ApplyRangeOptions, which updates the controls and the player.
    GetTuneModel()->SetRangePresetIndex(mRange->GetRangePresetIndex());
    GetTuneModel()->SetDurationIndex(mRange->GetDurationIndex());
}

void iTunesWindowController::ApplyRangeOptions() {
    iTunesModelController* model = GetTuneModel();
    if (!model || !mFadeBox) return;
    // Fading belongs to the limited range. For the whole song the box is cleared and greyed
    // without touching the model's fade state, so the user's tick returns with the limited range.
    if (model->GetRangePresetIndex() != 0) {
        const SInt32 fade = model->GetApplyFadeState() ? 1 : 0;
        if (mFadeBox->GetValue() != fade) mFadeBox->SetValue(fade);
        if (!mFadeBox->IsEnabled()) mFadeBox->Enable();
    } else {
        if (mFadeBox->GetValue() != 0) mFadeBox->SetValue(0);
        if (mFadeBox->IsEnabled()) mFadeBox->Disable();
    }
    model->SetFadeInStopPercent(0.0);
    // Read from the box after it has been settled above, so the whole song gives 1.0 even when the
    // model's fade state is on.
    model->SetFadeOutStartPercent(mFadeBox->GetValue() != 0 ? 0.9 : 1.0);
    if (mLoopBox) mLoopBox->SetValue(model->GetIsSoundLoopedInPreview() ? 1 : 0);
    mRange->UpdateFromModel(*model);
    ApplyRangeToPlayer();
}

void iTunesWindowController::ApplyRangeToPlayer() {
    iTunesModelController* model = GetTuneModel();
    if (!model || !mRange || !mPlayer) return;
    // The length must be set before the stop fraction is read, as that is seconds divided by
    // length: 20 seconds of a 200-second song is 0.1.
    mRange->SetDuration(mPlayer->GetDuration());
    const double start = mRange->GetStartPercent();
    const double stop = mRange->GetStopPercent();
    model->SetStartTimePercent(start);
    model->SetStopTimePercent(stop);
    mPlayer->SetStartPercent(start);
    mPlayer->SetStopPercent(stop);
    // ApplyRangeOptions stores these fade points in the model before it calls this method.
    mPlayer->SetFadeInStopPercent(model->GetFadeInStopPercent());
    mPlayer->SetFadeOutStartPercent(model->GetFadeOutStartPercent());
    mPlayer->SetLooped(model->GetIsSoundLoopedInPreview());
}

void iTunesWindowController::ShowCurrentTime() {
    if (mTimeText && mPlayer) SetStaticText(mTimeText.get(), mFormatter.CopyTimeString(mPlayer->GetCurrentTime()));
}

void iTunesWindowController::StoreUIState() {
    // Writes the window's state under the keys RestoreUIState reads, so the two methods must
    // change together.
    iTunesModelController* model = GetTuneModel();
    if (mAddToLibrary && !model->IsAddToLibraryControlDisabled())
        model->SetAddToLibrary(mAddToLibrary->GetValue() != 0);
    model->SetOptionsLongForKey("kArtistSortOrderKey", mArtistView->GetSortOrder());
    model->SetOptionsLongForKey("kAlbumSortOrderKey", mAlbumView->GetSortOrder());
    if (iTunesFileView* table = GetSongTable()) {
        model->SetOptionsLongForKey("kFileSortOrderKey", table->GetSortOrder());
        model->SetOptionsLongForKey("kFileSortPropertyKey", long(table->GetSortProperty()));
        for (auto [column, key] : kColumnWidthKeys) {
            uint16_t width = 0;
            // A width that cannot be read is not written, which leaves the stored one in place.
            if (plat::getDataBrowserTableViewNamedColumnWidth(table->MacControl(), column, &width) == noErr)
                model->SetOptionsLongForKey(key, width);
        }
    }
    iAppsWindowController::StoreUIState();
    if (GetFolderView()) model->SetFolderSelectedRow(GetFolderView()->GetSelectedRow());
    model->SetOptionsLongForKey("kArtistSelectedRowKey", mArtistView->GetSelectedRow());
    model->SetOptionsLongForKey("kAlbumSelectedRowKey", mAlbumView->GetSelectedRow());
    if (iTunesFileView* table = GetSongTable()) model->SetFileSelectedIndex(table->GetSelectedRow());
    model->SetIsSoundLooped(true);
}

void iTunesWindowController::RestoreUIState() {
    iTunesModelController* model = GetTuneModel();
    if (!model || !mArtistView) return;
    // A control disabled by the caller's options is neither restored nor stored, so its stored
    // value survives.
    if (mAddToLibrary && !model->IsAddToLibraryControlDisabled())
        mAddToLibrary->SetValue(model->GetAddToLibrary() ? 1 : 0);
    // Sort orders come before the rows further down, since a row number points at the right entry
    // just in the order it was stored under.
    mArtistView->SetSortOrder(UInt16(model->GetOptionsLongForKey("kArtistSortOrderKey")));
    mAlbumView->SetSortOrder(UInt16(model->GetOptionsLongForKey("kAlbumSortOrderKey")));
    iTunesFileView* table = GetSongTable();
    if (table)
        table->SetSortOrderAndProperty(UInt16(model->GetOptionsLongForKey("kFileSortOrderKey")),
                                       UInt32(model->GetOptionsLongForKey("kFileSortPropertyKey")));
    // A width never stored (0) keeps the window's own.
    for (auto [column, key] : kColumnWidthKeys)
        if (const long width = model->GetOptionsLongForKey(key); table && width > 0 && width < 0x10000)
            plat::setDataBrowserTableViewNamedColumnWidth(table->MacControl(), column, uint16_t(width));
    iAppsWindowController::RestoreUIState();
    // Rows are selected from the playlist down to the song, because a choice in one list can
    // refill or filter the ones after it.
    if (GetFolderView()) GetFolderView()->SetSelectedRow(int(model->GetFolderSelectedRow()));
    mArtistView->SetSelectedRow(int(model->GetOptionsLongForKey("kArtistSelectedRowKey")));
    mAlbumView->SetSelectedRow(int(model->GetOptionsLongForKey("kAlbumSelectedRowKey")));
    if (table) table->SetSelectedRow(int(model->GetFileSelectedIndex()));
    SetPlayButtonIcon(kCommandPlay);
    // Called directly, since values that were already in the model post no change.
    ApplyRangeOptions();
}

OSStatus iTunesWindowController::RunModalLoop() {
    plat::logf(plat::LogLevel::Info, "tunepane: shown with %ld playlists", GetRootFolderCount());
    return iAppsWindowController::RunModalLoop();
}

// ---- the panels ----

void Tunepane::initialize() {
    static bool initialised = false;
    if (initialised) return;
    // Set whatever RegisterIcons returns, so further calls of this method do not try again.
    initialised = true;
    RegisterIcons();
}

iAppsWindowController* Tunepane::newWindowController() {
    // The caller gets the new controller. The cast requires that this panel's model controller is
    // an iTunesModelController.
    return new iTunesWindowController(bundleID()->mainNibReference(), "MainWindow",
                                      static_cast<iTunesModelController*>(modelController()));
}

iAppsWindowController* CarbonPickeriTunesImportPanel::newWindowController() {
    // Differs from the other panel in the window it names; optional controls are looked up when
    // that window is set up.
    return new iTunesWindowController(bundleID()->mainNibReference(), "PickerMainWindow",
                                      static_cast<iTunesModelController*>(modelController()));
}

int TunepaneRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi) {
    // Checked before the registry is touched: with another interface number its layout may differ,
    // so -1 is returned and nothing is added.
    if (!registry || abi != kAlbumportPanelABI) return -1;
    registry->add(iAppsPanelClassOf<Tunepane>("Tunepane"));
    registry->add(iAppsPanelClassOf<CarbonPickeriTunesImportPanel>("CarbonPickeriTunesImportPanel"));
    return 0;
}
