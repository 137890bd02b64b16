/*
 * Answers the content engine's hooks with alerts and decides whether an open is tried again. When
 * AskForDisc returns false, the engine's OpenFile passes kErrorDiscDeclined to HandleError, where
 * true means start over and false means give the code to the caller. While quitting is not
 * allowed, a declined disc and the failures to open return false without an alert, so the caller
 * has to deal with them.
 */
#include "documents/content/GameFileMgr.h"

#include "documents/content/ContentServices.h"

namespace Pictorion {

namespace {
// The program ends with this status when the user gives up or the content
// cannot be had.
constexpr int kEndStatus = 1;
} // namespace

GameFileMgr::GameFileMgr() : tContents(kContentTableName, kContentSettingsName) {}

GameFileMgr::~GameFileMgr() = default;

bool GameFileMgr::AskForDisc(int16_t) {
    if (RunDiscAlert(kContentStrings, "volNotPrsntTwo", kAlertKindRetryCancel) != kAlertResultRetry)
        return false;
    // Drops the records of unused volumes that have gone meanwhile, before the engine looks for
    // the disc again.
    PollVolumes();
    return true;
}

bool GameFileMgr::HandleError(int32_t code) {
    switch (code) {
    case kErrorEjectOtherDiscs:
        return RunDiscAlert(kContentStrings, "EjectOtherCDs", kAlertKindYesNo) == kAlertResultYes;
    case kErrorDiscDeclined:
        if (!IsQuitAllowed()) return false;
        // Any answer but Yes starts the open over, which leads back to the disc question if files
        // are still missing.
        if (RunDiscAlert(kContentStrings, "AreYouSureQuit", kAlertKindYesNo) != kAlertResultYes)
            return true;
        ContentEndProgram(kEndStatus);
        // Reached when the installed services' EndProgram returns; the open then fails with its
        // code.
        return false;
    case kErrorNoDiscEntry:
    case kErrorOpenFailed:
    case kErrorNoTable:
        if (!IsQuitAllowed()) return false;
        ContentShowStandardAlert(kAlertRequestedResourceMissing);
        ContentEndProgram(kEndStatus);
        return false;
    default:
        return false;
    }
}

void GameFileMgr::ReportVolumeProblem(const VolumeRequest& request, int16_t* reply) {
    // Stays 0 except for the fatal kind; the button chosen in an alert plays no part.
    int16_t answer = 0;
    switch (request.kind) {
    case kRequestFatal:
        RunDiscAlert(kContentStrings, "fatal", kAlertKindOK);
        answer = 1;
        break;
    case kRequestWhichProgram:
        RunDiscAlert("GeneralStrings", "AppName", kAlertKindOK);
        break;
    case kRequestLocked:
        RunDiscAlert(kContentStrings, "volLocked", kAlertKindOK);
        break;
    case kRequestWriteProtected:
        RunDiscAlert(kContentStrings, "volWriteProtect", kAlertKindOK);
        break;
    default:
        break;
    }
    if (reply) *reply = answer;
}

} // namespace Pictorion
