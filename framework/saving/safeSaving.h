#pragma once
// Around saving: whether a file can be written, whether a volume has room
// for a copy, copying a file's data and putting a newly written file in the
// place of an old one. Replacing never removes the old file before the new
// data is safely in place: a failed copy or replace leaves it as it was and
// answers a failure.

#include "framework/files/filePath.h"

#include <cstdint>
#include <functional>
#include <string>

// Room kept free beyond the copied bytes.
constexpr uint64_t kCopySpareBytes = 16384;

bool CanWriteFile(const fileSpec& spec);
// 0 when the destination's volume has room for the source (or, with
// sameFolder and both in one folder, for the spare bytes only); 10313 when
// not; a file code when a size or the free space cannot be had.
int32_t CheckDiskSpaceForCopy(const fileSpec& source, const fileSpec& destination, bool sameFolder);
// Whether the volume can swap the data of two files in one step.
bool VolumeSupportsExchange(const fileSpec& spec);
// The destination gets the source's bytes through a temporary file in its
// folder; 1 for an empty or unreadable source, else the write's code.
int32_t CopyFileContents(const fileSpec& source, const fileSpec& destination);
// The source takes the destination's place and name.
int32_t ReplaceFile(const fileSpec& source, const fileSpec& destination, bool copyWhenBusy);
// The destination gets the source's data in one step (exchange), the old
// data going with the source; ReplaceFile where that cannot be done.
int32_t SafeReplaceFile(const fileSpec& source, const fileSpec& destination, bool copyWhenBusy);

// Seams for tests: the free bytes of the volume holding a path, and a fault
// at a named step of a replacement ("map", "write", "rename", "exchange",
// "delete", "cleanup"), answered as an errno value (0: go on).
using FreeSpaceQuery = std::function<int32_t(const fileSpec& where, uint64_t* freeBytes)>;
void SetFreeSpaceQueryForTesting(FreeSpaceQuery query);
using SaveFaultHook = std::function<int(const std::string& step)>;
void SetSaveFaultHookForTesting(SaveFaultHook hook);
