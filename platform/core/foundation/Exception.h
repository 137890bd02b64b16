#pragma once
// plat::Exception: the platform's standard exception, a name, a reason and a
// dictionary of further information. Code above adds meanings to the
// information (a status code, for example) under keys of its own.

#include "platform/core/Value.h"

#include <exception>
#include <string>
#include <utility>

namespace plat {

class Exception : public std::exception {
  public:
    Exception(std::string name, std::string reason, ValueRef userInfo = nullptr)
        : name_(std::move(name)), reason_(std::move(reason)), userInfo_(std::move(userInfo)) {}

    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
    // A dictionary, or null when the exception carries none.
    const ValueRef& userInfo() const { return userInfo_; }

    const char* what() const noexcept override { return reason_.c_str(); }

  private:
    std::string name_;
    std::string reason_;
    ValueRef userInfo_;
};

} // namespace plat
