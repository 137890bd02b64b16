#pragma once
// Named text parameters: while an RParamText lives, its value is the current
// value of its name in one process-wide registry. Alert and dialog texts
// carry placeholders ("$file$") that the alert front end fills with Find.
// Parameters of one name nest: the newest live one wins, and when it dies
// the one made before it shows again. Main thread only.

#include "platform/core/String.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>

namespace Pictorion {

class RParamText {
  public:
    // The value is read as UTF-8; none gives "(NULL)".
    RParamText(const char* name, const char* utf8Value);
    // None gives "(NULL)". The registry shares the string either way: with
    // retain the caller keeps its own reference too, without it hands its
    // reference over.
    RParamText(const char* name, plat::StringRef value, bool retain);
    RParamText(const RParamText&) = delete;
    RParamText& operator=(const RParamText&) = delete;
    ~RParamText();

    // Replaces this parameter's value; none gives "(NULL)".
    void SetValue(const char* utf8Value);
    void SetValue(plat::StringRef value, bool retain);

    const std::string& Name() const;
    const plat::StringRef& Value() const { return *element_; }

    // The value of the newest live parameter of the name; none when no
    // parameter of that name lives. The caller shares, it does not own.
    static plat::StringRef Find(const char* name);
    // The number of live parameters (the registry exists while above 0).
    static size_t LiveCount();

    // The text a parameter made without a value shows.
    static constexpr const char* kNoValue = "(NULL)";

  private:
    using Values = std::list<plat::StringRef>;
    using Registry = std::map<std::string, Values>;
    void enter(const char* name, plat::StringRef value);

    Registry::iterator entry_;
    Values::iterator element_;
};

} // namespace Pictorion
