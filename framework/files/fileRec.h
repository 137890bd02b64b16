#pragma once
// Open files: the abstract record interface baseRec and the open file
// fileRec, made only by fileOpen and destroyed only by fileClose.

#include "framework/files/filePath.h"

#include <cstdint>
#include <exception>

class memObject;

// Thrown by a record that has no memory block when one is asked of it.
class memRecException : public std::exception {
  public:
    const char* what() const noexcept override { return "the record has no memory block"; }
};

// Open flags of fileOpen.
constexpr uint16_t fileOpenRead = 0x0001;
constexpr uint16_t fileOpenWrite = 0x0002;
constexpr uint16_t fileOpenReadAlt = 0x0010;
constexpr uint16_t fileOpenWriteAlt = 0x0020;
constexpr uint16_t fileOpenCreate = 0x0100;  // create when missing
constexpr uint16_t fileOpenNewOnly = 0x0200; // create; fail when it exists
constexpr uint16_t fileOpenAppend = 0x1000;
constexpr uint16_t fileOpenTruncate = 0x4000;

// Seek origins.
constexpr int fileSeekStart = 0;
constexpr int fileSeekCurrent = 1;
constexpr int fileSeekEnd = 2;

class baseRec {
  public:
    baseRec() = default;
    baseRec(const baseRec&) = delete;
    baseRec& operator=(const baseRec&) = delete;
    virtual ~baseRec();
    virtual int descriptor() const = 0;
    virtual void setDescriptor(int fd) = 0;
    virtual fileSpec spec() const = 0;
    virtual void setSpec(const fileSpec* spec) = 0;
    virtual bool isOpen() const = 0;
    virtual int32_t length(uint64_t* out) = 0;
    virtual int32_t setLength(uint64_t length) = 0;
    virtual int64_t tell() = 0;
    virtual int64_t seek(int64_t offset, int origin) = 0;
    virtual int32_t close() = 0;
    virtual int32_t read(void* buffer, int32_t* count) = 0;
    virtual int32_t write(const void* data, int32_t* count) = 0;
    virtual memObject* memoryBlock();
    virtual int16_t openFork() = 0;
    virtual int32_t setFork(int16_t reference) = 0;
};

class fileRec : public baseRec {
  public:
    fileRec() = default;
    ~fileRec() override;
    int descriptor() const override { return descriptor_; }
    void setDescriptor(int fd) override { descriptor_ = fd; }
    fileSpec spec() const override { return path_; }
    void setSpec(const fileSpec* spec) override;
    bool isOpen() const override { return descriptor_ >= 0; }
    int32_t length(uint64_t* out) override;
    int32_t setLength(uint64_t length) override;
    int64_t tell() override;
    int64_t seek(int64_t offset, int origin) override;
    int32_t close() override;
    int32_t read(void* buffer, int32_t* count) override;
    int32_t write(const void* data, int32_t* count) override;
    memObject* memoryBlock() override;
    int16_t openFork() override;
    int32_t setFork(int16_t reference) override;

  private:
    int descriptor_ = -1;
    fileSpec path_;
    int16_t fork_ = -1;
    int forkDescriptor_ = -1;
};
