#pragma once
// The file layer's plain functions: open files, specs, the layer's folders,
// temporary files, walking the current directory, and volumes. Every
// function sets the calling thread's last error (fileGetLastError) and as a
// rule returns the same code.

#include "framework/files/fileErrors.h"
#include "framework/files/fileRec.h"
#include "framework/files/filePath.h"

#include <cstdint>

// The version fileGetVersion reports once the layer is started.
constexpr uint16_t fileLayerVersion = 0x0700;

// The layer's state record, one per process.
struct fileState {
    int16_t startCount = 0;
    fileSpec baseFolder;
    fileSpec frameworkFolder;
    int16_t retry = 0;
    fileErrorHandler handler = nullptr;
};
fileState& fileGlobals();

int32_t fileStartup();
uint16_t fileGetVersion();
// Clears the state when the layer was never started (its exit hook).
void fileShutdown();

// Handles.
fileRec* fileOpen(const fileSpec& spec, uint16_t flags);
int32_t fileClose(fileRec* handle);
int32_t fileRead(fileRec* handle, void* buffer, int32_t* count);
int32_t fileWrite(fileRec* handle, const void* data, int32_t* count);
int64_t fileSeek(fileRec* handle, int64_t offset, int origin);
int64_t fileGetLength(fileRec* handle);
int32_t fileSetLength(fileRec* handle, uint64_t length);
int32_t fileGetSpec(baseRec* handle, fileSpec* out);

// Specs.
int32_t fileCreate(const fileSpec& spec, uint16_t flags, uint32_t type, uint32_t creator);
int32_t fileDelete(const fileSpec& spec);
int32_t fileExists(const fileSpec& spec);
int32_t fileGetAttributes(const fileSpec& spec, uint16_t* bits);
int32_t fileCheckAccess(const fileSpec& spec, int mode);
int64_t fileGetSize(const fileSpec& spec);
int32_t fileSetCurrentDirectory(const fileSpec& spec);
int32_t fileSetToCurrentDirectory(fileSpec* spec);
int32_t fileSetToBaseFolder(fileSpec* spec);
int32_t fileSetToFrameworkFolder(fileSpec* spec);
int32_t fileSetToTempFolder(fileSpec* spec);
// Creates a new, empty, uniquely named file in the temporary-items folder
// and makes the file record name it.
int32_t fileMakeTempFile(fileSpec* spec);

// The entry given to the enumeration callbacks.
struct fileDirEntry {
    uint16_t kind; // always 0
    char name[512];
    int16_t volume;
};
using fileEnumCallback = uint16_t (*)(const fileDirEntry* entry, void* userData);
using fileVolumeCallback = uint16_t (*)(const fileSpec* spec, void* userData);

int32_t fileEnumerateCurrentDirectory(fileEnumCallback callback, void* userData);
int32_t fileEnumerateCurrentSubfolders(fileEnumCallback callback, void* userData,
                                       int includePackages);
// 9 for no callback or no or an empty prefix.
int32_t fileEnumerateVolumesNamed(fileVolumeCallback callback, const char* prefix, void* userData);

// The volume description of fileGetVolumeInfo.
struct fileVolumeInfo {
    int16_t driveNumber;
    char name[512];
    int16_t maxNameLength;
    int16_t zeroWord;     // set to 0
    int16_t keptWord;     // left as the caller's record held it
    int16_t oneWord;      // set to 1
    int16_t zeroWord2;    // set to 0
    int16_t locked;       // 1 when the volume is locked
    int16_t keptWords[3]; // left as they were
    int16_t attributeWords[4];
};
int32_t fileGetVolumeInfo(plat::VolumeRefNum volume, fileVolumeInfo* out);
int32_t fileGetDriveInfo(int16_t drive, uint8_t out[520]);
plat::VolumeRefNum fileDriveToVolume(int16_t drive);
int32_t fileDriveNoOp(int16_t drive);
int32_t fileUnmountVolume(plat::VolumeRefNum volume);
int32_t fileUnmountDrive(int16_t number);

// Free bytes of the volume holding the path (its folder's when the path does
// not exist): those available to the user, all free ones for the
// super-user. On failure *out is left as it was.
int32_t fileGetFreeBytes(const fileSpec* spec, uint64_t* out);
// The UTF-8 name of the volume holding the path, into at least 512 bytes.
constexpr size_t fileVolumeNameBytes = 512;
int32_t fileGetVolumeName(const fileSpec* spec, char* buffer);
// The root folder of a mounted volume; 10310 when it cannot be made.
int32_t fileSpecFromVolume(fileSpec* out, plat::VolumeRefNum volume);

// The classic file record of an existing file: 0, 10309 when the file is
// missing, 10316 when its volume is, 1 for any other failure.
int32_t GetFileFSSpec(const fileSpec& spec, plat::ClassicFileSpec* out);
