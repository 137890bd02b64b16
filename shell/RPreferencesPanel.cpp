/*
 * Gathers the current settings from the mode record, the preference stores and the bundle into one
 * dictionary, hands it to a modal panel and writes the answers back. A run builds the dictionary,
 * brackets the panel with two messages, applies an answer if one came, then refreshes the window,
 * the sounds and the listeners even when nothing was applied. Building and applying use the same
 * key constants, so an answer is looked up under the name it went out with. Speech and attached
 * sounds are each one packed word in the record but two switches in the dictionary, and small
 * helpers convert between the two forms.
 */
#include "shell/RPreferencesPanel.h"

#include "documents/prefs/RUserFile.h"
#include "platform/core/bundle/Bundle.h"

#include <system_error>

namespace Pictorion {

namespace {

using plat::Value;
using plat::ValueRef;

// Keys of the dictionary.
constexpr const char* kMenuBarHiding = "Menu Bar Hiding";
constexpr const char* kToolSounds = "Tool Sounds";
constexpr const char* kReadAloud = "Read Aloud Text Feature";
constexpr const char* kReadAloudInShows = "Read Aloud Text During Slide Show";
constexpr const char* kPlaySounds = "Play Added Music Or Sounds";
constexpr const char* kPlaySoundsInShows = "Play Sounds During Slide Show";
constexpr const char* kFontName = "Default Font Name";
constexpr const char* kFontSize = "Default Font Size";
constexpr const char* kFontData = "Font Data Array";
constexpr const char* kAutoHelp = "Provide Auto Help Hints";
constexpr const char* kDownloadUrl = "CFBundleDownloadUrl";
constexpr const char* kVersion = "DauberyVersion";
constexpr const char* kVersionKeyName = "DauberyVersionInfoKeyName";
constexpr const char* kVersionCompareAsVers = "DauberyVersionCompareAsVers";
constexpr const char* kBundleVersionKey = "CFBundleVersion";
constexpr const char* kLastPage = "Last Preferences Active Page";

// The user's values passed as stored, and written back as they come.
constexpr const char* kUserKeys[] = {
    kLastPage, "Background Color",
    "Provide Coaching Hints", "Delay Before Hints",
    "Provide Auto Help Hints Speaking", "Delay Before Auto Help Hints Speaking",
    "Read Aloud Alerts", "Automatically Updates",
    "Manually Updates", "Transition Effect",
    "Transition Sound Effect", "Slide Show Interval",
    "TemporarySlidesPath",
};
// The application's values, passed and written back the same way.
constexpr const char* kAppKeys[] = {"Skip Startup Movie", "Loginless", "SSFolderScanned"};

// Notices the application passes to the help manager, and to the current
// screen, once the panel has run.
constexpr uint32_t kHelpNotices[] = {5579, 5583};
constexpr uint32_t kScreenNotices[] = {5591, 5592, 5597};

// A null value leaves the key out of the dictionary, so a preference that was not stored reaches
// the panel as a missing key.
void put(const ValueRef& dictionary, const char* key, ValueRef value) {
    if (value) dictionary->set(key, std::move(value));
}

// Strict test: a null value, one without an integer reading, or a number such as 2 all count as
// off.
bool isOne(const ValueRef& value) {
    return value && value->asInteger() == 1;
}

// A switch given as a boolean or a number.
bool isOn(const ValueRef& value) {
    if (!value) return false;
    // A boolean decides by itself; otherwise a non-zero number counts as on, so 2 is on here
    // although isOne rejects it.
    if (auto flag = value->asBoolean()) return *flag;
    return value->asInteger().value_or(0) != 0;
}

} // namespace

// The packed word has four states: 0 is neither switch, 1 both, 2 only during slide shows, 3 only
// outside them. This gives the outside half, PackedDuringSlideShows the other.
int16_t PackedOutsideSlideShows(int32_t mode) {
    return mode == 1 || mode == 3 ? 1 : 0;
}

int16_t PackedDuringSlideShows(int32_t mode) {
    return mode == 1 || mode == 2 ? 1 : 0;
}

int16_t ApplyPackedSwitches(int16_t mode, const ValueRef& outside, const ValueRef& during) {
    // The outside answer goes first because it resets the whole word to 3 or 0, dropping the old
    // during state; the during answer is then added on top. From mode 2 with both answers 1, the
    // word becomes 3 and then 1; with outside 0 and during 1 it becomes 0 and then 2. With both
    // null the word is unchanged.
    if (outside) mode = isOne(outside) ? 3 : 0;
    if (isOne(during)) mode = mode == 0 ? 2 : 1;
    return mode;
}

ValueRef BuildPreferencesDictionary(RPreferencesPanelHost& host) {
    ValueRef dictionary = Value::dictionary();
    const RAppState* state = host.ModeRecord();
    if (!state) return dictionary;
    // Asked once, so that both read-aloud switches agree. Without speech they go out as -1, which
    // is neither of the values 0 and 1 used for off and on.
    const bool speech = host.IsSpeechAvailable();
    put(dictionary, kMenuBarHiding, Value::integer(state->menuHide ? 1 : 0));
    put(dictionary, kToolSounds, Value::integer(state->toolSounds ? 1 : 0));
    put(dictionary, kReadAloud,
        Value::integer(speech ? PackedOutsideSlideShows(state->speechState) : -1));
    put(dictionary, kReadAloudInShows,
        Value::integer(speech ? PackedDuringSlideShows(state->speechState) : -1));
    put(dictionary, kPlaySounds, Value::integer(PackedOutsideSlideShows(state->attachedSounds)));
    put(dictionary, kPlaySoundsInShows, Value::integer(PackedDuringSlideShows(state->attachedSounds)));

    RUserFile prefs;
    for (const char* key : kUserKeys)
        put(dictionary, key, prefs.CopyUserValue(key));
    // The page shown last goes out even before one was stored, so that the
    // panel's answer may bring it back.
    if (!dictionary->get(kLastPage)) put(dictionary, kLastPage, Value::string(""));
    put(dictionary, kAutoHelp, prefs.CopyUserValue(kAutoHelp));
    // The font name and size get defaults when nothing is stored, so the panel has a font to show.
    // The default size is text, "48", not a number.
    ValueRef fontName = prefs.CopyUserValue(kFontName);
    put(dictionary, kFontName, fontName ? fontName : Value::string("Franciscan"));
    ValueRef fontSize = prefs.CopyUserValue(kFontSize);
    put(dictionary, kFontSize, fontSize ? fontSize : Value::string("48"));
    for (const char* key : kAppKeys)
        put(dictionary, key, RUserFile::CopyAppValue(key));
    put(dictionary, kFontData, host.CopyFontMenuData());

    auto bundle = plat::Bundle::main();
    put(dictionary, kDownloadUrl, bundle->infoValue(kDownloadUrl));
    // The version is read from CFBundleVersion but sent under a different key; the next entry
    // tells the panel which bundle key it came from.
    put(dictionary, kVersion, bundle->infoValue(kBundleVersionKey));
    put(dictionary, kVersionKeyName, Value::string(kBundleVersionKey));
    put(dictionary, kVersionCompareAsVers, Value::boolean(false));
    return dictionary;
}

void ApplyPreferences(RPreferencesPanelHost& host, const ValueRef& result) {
    RAppState* state = host.ModeRecord();
    // With no dictionary or no record nothing is written, and the save at the end is skipped too.
    // Past this point a key missing from the answer leaves its own stored value as it was.
    if (!result || !result->is(plat::ValueKind::Dictionary) || !state) return;
    if (ValueRef hiding = result->get(kMenuBarHiding)) state->menuHide = isOne(hiding) ? 1 : 0;
    if (ValueRef sounds = result->get(kToolSounds)) state->toolSounds = isOne(sounds) ? 1 : 0;
    state->speechState =
        ApplyPackedSwitches(state->speechState, result->get(kReadAloud), result->get(kReadAloudInShows));
    state->attachedSounds = ApplyPackedSwitches(state->attachedSounds, result->get(kPlaySounds),
                                                result->get(kPlaySoundsInShows));
    for (const char* key : kAppKeys)
        if (ValueRef value = result->get(key)) RUserFile::SetAppValue(value, key);
    RUserFile prefs;
    // Handled apart from the kUserKeys loop because the help item's title has to follow the new
    // setting as well as the store.
    if (ValueRef autoHelp = result->get(kAutoHelp)) {
        prefs.SetUserValue(autoHelp, kAutoHelp);
        host.SetAutoHelpItemTitle(isOn(autoHelp));
    }
    for (const char* key : kUserKeys)
        if (ValueRef value = result->get(key)) prefs.SetUserValue(value, key);
    for (const char* key : {kFontName, kFontSize})
        if (ValueRef value = result->get(key)) prefs.SetUserValue(value, key);
    // Comes last, after the record and both stores have taken the answers.
    host.SaveGlobalSettings();
}

bool PreferencesPanelInstalled(RPreferencesPanelHost& host) {
    std::error_code error;
    // The error_code overload turns a missing folder or a file system error into false instead of
    // an exception.
    return std::filesystem::is_directory(host.PlugInsFolder() / kPreferencesPanelBundle, error);
}

void RunPreferencesPanel(RPreferencesPanelHost& host) {
    // Both conditions are checked before the first message, so the application is not told of a
    // modal run that will not take place.
    if (!host.ModeRecord() || !PreferencesPanelInstalled(host)) return;
    ValueRef preferences = BuildPreferencesDictionary(host);
    const std::filesystem::path bundle = host.PlugInsFolder() / kPreferencesPanelBundle;

    host.SendToApplication(kMsgModalBegins, 1, 1);
    ValueRef edited = host.RunPanel(bundle, preferences);
    // Sent before the answer is looked at, so a cancelled panel also closes the bracket opened by
    // kMsgModalBegins.
    host.SendToApplication(kMsgModalEnds, 0, 0);
    if (edited) ApplyPreferences(host, edited);

    // Asked for again after the modal run instead of keeping a pointer from before it. A cancelled
    // panel still comes through here, with the record as the panel left it.
    RAppState* state = host.ModeRecord();
    if (!state) return;
    host.RestoreWindow(state->menuHide != 0);
    host.RefreshTextPanelFont();
    const bool soundsOn = state->toolSounds != 0;
    // Stops sounds only on the change from on to off: with toolSounds 0 and sounds still enabled
    // the message goes out, with both already off it does not. The old state must therefore be
    // read before SetSoundsEnabled overwrites it.
    if (!soundsOn && soundsOn != host.GetSoundsEnabled())
        host.SendToApplication(kMsgStopSounds, 0, 0);
    host.SetSoundsEnabled(soundsOn);
    host.BroadcastFromWindow(kMsgPreferencesChanged);
    for (uint32_t message : kHelpNotices)
        host.SendToApplication(message, 0, 0);
    host.ClearMouseOutside();
    for (uint32_t message : kScreenNotices)
        host.SendToApplication(message, 0, 0);
}

} // namespace Pictorion
