#pragma once
// fileSpec: names a file or folder by its canonical absolute POSIX path in
// UTF-8. Copies share one reference-counted record holding the path and the
// cached volume number. Operations set the file layer's last error and as a
// rule return the same code.

#include "framework/files/fileErrors.h"
#include "platform/core/String.h"
#include "platform/fs/FileRef.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class fileRec;

// Path styles of the functions that take an encoding.
constexpr int fileEncodingPOSIX = 0;   // POSIX path in UTF-8, as stored
constexpr int fileEncodingClassic = 1; // ":"-separated classic path

// Bits of getAttributes, setAttributes and create.
constexpr uint16_t fileAttrFile = 1;
constexpr uint16_t fileAttrFolder = 2;
constexpr uint16_t fileAttrInvisible = 4;
constexpr uint16_t fileAttrLocked = 8;

// Modes of checkAccess.
constexpr int fileAccessExists = 0;
constexpr int fileAccessExecute = 1;
constexpr int fileAccessWrite = 2;
constexpr int fileAccessRead = 4;

// Four blanks: the type and creator of a file the layer creates.
constexpr uint32_t fileBlankCode = 0x20202020;

// The shared path record.
struct __FileSpecInfo {
    std::atomic<int32_t> useCount{1};
    char* path = nullptr;
    std::atomic<int16_t> volume{0};
};

class fileSpec {
  public:
    // An invalid file record; clears the last error.
    fileSpec();
    fileSpec(const char* path, int encoding);
    // A name inside a folder.
    fileSpec(const fileSpec& folder, const char* name, int encoding);
    explicit fileSpec(const plat::FileRef& ref);
    explicit fileSpec(const plat::FileURLRef& url);
    // The root of a volume, and a name inside it.
    explicit fileSpec(plat::VolumeRefNum volume);
    fileSpec(plat::VolumeRefNum volume, const char* name, int encoding);
    explicit fileSpec(const plat::ClassicFileSpec& spec);
    fileSpec(const fileSpec& other);
    fileSpec& operator=(const fileSpec& other);
    ~fileSpec();

    bool isValid() const;
    // The stored path, or NULL for an invalid file record.
    const char* path() const;
    // Sharers of the record (0 for none).
    int32_t useCount() const;

    // 0 same path, fileErrDifferent different, fileErrInvalidSpec when
    // either file record is invalid.
    int32_t compare(const fileSpec& other) const;

    int32_t getFSRef(plat::FileRef* out) const;
    int32_t getFSSpec(plat::ClassicFileSpec* out) const;
    int32_t getVolume(plat::VolumeRefNum* out) const;
    plat::FileURLRef copyURL() const;
    plat::FileURLRef createURL() const;

    // Text results go to a buffer of `size` bytes with their NUL;
    // fileErrNameTooLong when it is too small.
    int32_t getName(char* buffer, size_t size) const;
    plat::StringRef copyNameString() const;
    bool isValidName(int style) const;
    int32_t getPath(char* buffer, size_t size, int encoding) const;
    int32_t getNativePath(char* buffer, size_t size) const;
    int32_t getParentPath(char* buffer, size_t size, int encoding) const;
    int32_t getNativeParentPath(char* buffer, size_t size) const;
    int32_t getVolumeName(char* buffer, size_t size) const;

    int32_t exists() const;
    int32_t remove() const;
    // second, minute, hour, day, month (1-12), years since 1980 (local time).
    int32_t getModificationDate(uint8_t out[6]) const;
    int32_t getSize(uint64_t* out) const;
    int32_t getAttributes(uint16_t* out) const;
    int32_t setAttributes(uint16_t bits) const;
    int32_t checkAccess(int mode) const;
    int32_t getPermissions(uint16_t* out) const;
    int32_t setPermissions(uint16_t mode) const;
    int32_t setTypeAndCreator(uint32_t type, uint32_t creator) const;
    // Reads the type and creator (four blanks unset) — the inverse of
    // setTypeAndCreator.
    int32_t getTypeAndCreator(uint32_t* type, uint32_t* creator) const;
    int32_t create(uint16_t flags, uint32_t type, uint32_t creator) const;
    int32_t getFreeSpace(uint64_t* out) const;
    int32_t setAsCurrentDirectory() const;
    // An open file handle, or NULL with the last error set.
    fileRec* open(uint16_t flags) const;

  private:
    void adopt(char* path, int16_t volume);
    void release();
    // Resolves a path given in an encoding into the record.
    void resolve(const char* path, int encoding, int16_t volume);

    __FileSpecInfo* info_ = nullptr;
};
