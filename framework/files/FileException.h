#pragma once
// The exception of document and page file code: a system status and the
// file concerned. Copies share one file record.

#include "framework/files/filePath.h"

#include <cstdint>
#include <exception>

// An exception carrying a signed 32-bit system status.
class CAException : public std::exception {
  public:
    explicit CAException(int32_t status) : status_(status) {}
    int32_t status() const { return status_; }
    const char* what() const noexcept override { return "system status"; }

  private:
    int32_t status_;
};

namespace Pictorion {

class FileException : public CAException {
  public:
    FileException(int32_t status, const fileSpec& spec) : CAException(status), spec_(spec) {}
    const fileSpec& spec() const { return spec_; }

  private:
    fileSpec spec_;
};

} // namespace Pictorion
