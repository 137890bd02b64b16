#pragma once
// The application's content manager: the content engine with the program's
// questions (insert the disc, take out other discs, really quit?) and its
// reactions to failures, which end the program while quitting is allowed.

#include "documents/content/tContents.h"

namespace Pictorion {

inline constexpr const char* kContentTableName = "DBSX.cfg";
inline constexpr const char* kContentSettingsName = "DBSX.ini";

// Alert kinds of the manager's questions and messages.
inline constexpr int16_t kAlertKindOK = 4;
inline constexpr int16_t kAlertKindRetryCancel = 9;
inline constexpr int16_t kAlertKindYesNo = 18;
inline constexpr int16_t kAlertResultRetry = 8;
inline constexpr int16_t kAlertResultYes = 16;

class GameFileMgr : public tContents {
  public:
    // Over "DBSX.cfg" and "DBSX.ini"; throws tContents::tError 3 or 9.
    GameFileMgr();
    ~GameFileMgr() override;

    bool AskForDisc(int16_t disc) override;
    bool HandleError(int32_t code) override;
    void ReportVolumeProblem(const VolumeRequest& request, int16_t* reply) override;

    void SetQuitAllowed(bool allowed) { mQuitAllowed = allowed ? 1 : 0; }
    bool IsQuitAllowed() const { return mQuitAllowed != 0; }

  private:
    int16_t mQuitAllowed = 1;
};

} // namespace Pictorion
