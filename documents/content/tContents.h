#pragma once
// The content manager: a content name ("General", "BrushPads", a module's or
// a tool's name) stands for the resource archives its section of the table
// of contents "DBSX.cfg" lists under "File_0", "File_1" and so on. Each is
// found in the base folder, in the program's data folder or on the
// program's disc (asking for the disc when it is missing), opened for the
// resource layer, and closed again by name. tContents is the engine;
// Pictorion::GameFileMgr supplies the questions and the reactions to
// failures. One manager exists at a time.

#include "archive/resArchive.h"
#include "framework/files/filePath.h"
#include "framework/text/tString.h"
#include "platform/fs/Volumes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class tContents {
  public:
    // Thrown inside the manager; its code is what OpenFile answers.
    struct tError {
        int32_t code;
    };
    enum : int32_t {
        kErrorOther = 1,
        kErrorSecondManager = 3,
        kErrorEjectOtherDiscs = 4, // the question HandleError is asked, never thrown
        kErrorDiscDeclined = 5,
        kErrorNoDiscEntry = 6,
        kErrorOpenFailed = 7,
        kErrorNoTable = 9,
    };

    // A volume the manager knows: the program's disc (disc number from 1) or
    // another one (0).
    struct VolumeRecord {
        plat::VolumeRefNum volume = 0;
        int16_t identifier = 0;
        tString name;
        int16_t discNumber = 0;
        int16_t useCount = 0;
        uint32_t lastUse = 0; // milliseconds
    };
    struct OpenContent {
        tString name;
        VolumeRecord* volume = nullptr; // where its archives came from, or none
        std::vector<resArchive> archives;
        std::vector<fileSpec> specs;
    };
    // A request of the file layer about a volume; the first field its kind.
    struct VolumeRequest {
        int16_t kind = 0;
        plat::VolumeRefNum volume = 0;
    };
    enum : int16_t {
        kRequestFatal = 0,
        kRequestWhichProgram = 1,
        kRequestLocked = 2,
        kRequestWantVolume = 3,
        kRequestWriteProtected = 4,
    };

    // Throws tError 3 (after HandleError (3) of the manager there is) or 9
    // (no table of contents in the base folder).
    tContents(const char* tableName, const char* settingsName);
    virtual ~tContents();
    tContents(const tContents&) = delete;
    tContents& operator=(const tContents&) = delete;

    // 0, or the code of the failure HandleError would not retry.
    virtual int32_t OpenFile(const char* name, int16_t access);
    // 0, also for a name that is not open.
    virtual int32_t CloseFile(const char* name);
    // The first existing item of that name in the folder of an open archive.
    virtual fileSpec FindInOpenFiles(const char* name);
    // The item of that relative path in the base folder, the data folder or
    // on the program's disc.
    virtual bool FindFile(const char* name, fileSpec* out);
    virtual bool AskForDisc(int16_t disc) = 0;
    // True to try again.
    virtual bool HandleError(int32_t code) = 0;
    virtual void ReportVolumeProblem(const VolumeRequest& request, int16_t* reply) = 0;
    virtual void HandleVolumeRequest(const VolumeRequest& request, int16_t* reply);
    virtual void HandleRequestWhileBusy(const VolumeRequest& request, int16_t* reply);

    // The process's manager, or none.
    static tContents* Current();

    void SetPromptForMissingDisc(int16_t prompt) { mPromptForMissingDisc = prompt; }
    int16_t PromptForMissingDisc() const { return mPromptForMissingDisc; }
    bool IsDebug() const { return mDebug != 0; }
    bool IsMultiDisc() const { return mMCD != 0; }
    const fileSpec& TableOfContents() const { return mTableOfContents; }
    const fileSpec& Settings() const { return mSettings; }
    const std::vector<std::unique_ptr<VolumeRecord>>& KnownVolumes() const { return mVolumes; }
    const std::vector<std::unique_ptr<OpenContent>>& OpenContents() const { return mOpenFiles; }

    // The program's disc as the manager looks for it: the first mounted
    // volume that is ejectable and named exactly "Daubery Studio".
    static std::optional<VolumeRecord> FindDisc();

  protected:
    // The known volumes checked again: those gone and unused are forgotten.
    void PollVolumes();

  private:
    int32_t TryOpen(const char* name, int16_t access);
    bool Collect(const char* name, const VolumeRecord* disc, std::vector<fileSpec>& files);
    VolumeRecord* Remember(const VolumeRecord& found, int16_t discNumber);
    VolumeRecord* KnownProgramVolumeWith(const char* name, std::vector<fileSpec>& files);
    void WaitForDisc(int16_t disc);
    bool Eject(VolumeRecord* volume);
    bool InUse(const VolumeRecord* volume) const;
    void CloseArchives(OpenContent& record);

    int16_t mMCD = 0;
    int16_t mDebug = 0;
    plat::VolumeRefNum mBaseVolume = 0;
    fileSpec mTableOfContents;
    fileSpec mSettings;
    std::vector<std::unique_ptr<VolumeRecord>> mVolumes;
    std::vector<std::unique_ptr<OpenContent>> mOpenFiles;
    fileErrorHandler mSavedHandler = nullptr;
    int16_t mPromptForMissingDisc = 1;
    int16_t mBusy = 0;
};

namespace Pictorion {

// The access flag of a content archive opened read-only.
constexpr int16_t kContentReadOnly = 1;

// Through the process's manager; 2 when there is none.
int32_t OpenContentFile(const char* name, int16_t access);
int32_t CloseContentFile(const char* name);
// false when there is none.
bool FindContentFile(const char* name, fileSpec* out);

} // namespace Pictorion
