#pragma once
// Inside the archive file objects: makes an archive current for one call.

#include "archive/resArchive.h"

namespace Pictorion {

class CurrentArchive {
  public:
    explicit CurrentArchive(resArchive archive) : previous_(resUseArchive(archive)) {}
    ~CurrentArchive() { resUseArchive(previous_); }
    CurrentArchive(const CurrentArchive&) = delete;
    CurrentArchive& operator=(const CurrentArchive&) = delete;

  private:
    resArchive previous_;
};

} // namespace Pictorion
