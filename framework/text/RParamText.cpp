/*
 * Keeps the values of live parameters in a map from name to list, newest first, so a lookup only
 * reads the front of a list. Each parameter holds iterators to its map entry and its list element.
 * These stay valid while other parameters come and go, so it can change or remove its own value
 * wherever that stands in the list.
 */
#include "framework/text/RParamText.h"

#include <memory>

namespace Pictorion {

namespace {

// The registry lives while parameters do: the first one makes it, the last
// one to die frees the map and the shared "(NULL)" string.
struct ParamRegistry {
    std::map<std::string, std::list<plat::StringRef>> names;
    plat::StringRef noValue = plat::makeString(RParamText::kNoValue);
    size_t live = 0;
};

std::unique_ptr<ParamRegistry>& registry() {
    static std::unique_ptr<ParamRegistry> r;
    return r;
}

ParamRegistry& liveRegistry() {
    std::unique_ptr<ParamRegistry>& r = registry();
    if (!r) r = std::make_unique<ParamRegistry>();
    return *r;
}

plat::StringRef valueOrNone(plat::StringRef value) {
    return value ? std::move(value) : liveRegistry().noValue;
}

plat::StringRef fromUTF8(const char* utf8) {
    return utf8 ? plat::makeString(utf8) : nullptr;
}

} // namespace

RParamText::RParamText(const char* name, const char* utf8Value) {
    enter(name, fromUTF8(utf8Value));
}

RParamText::RParamText(const char* name, plat::StringRef value, bool) {
    enter(name, std::move(value));
}

void RParamText::enter(const char* name, plat::StringRef value) {
    ParamRegistry& r = liveRegistry();
    ++r.live;
    // A name already present gives its existing entry, and a null name is filed under the empty
    // one.
    entry_ = r.names.try_emplace(name ? name : "").first;
    entry_->second.push_front(valueOrNone(std::move(value)));
    element_ = entry_->second.begin();
}

RParamText::~RParamText() {
    std::unique_ptr<ParamRegistry>& r = registry();
    entry_->second.erase(element_);
    // Empty lists must not stay behind, because Find takes the front element unchecked.
    if (entry_->second.empty()) r->names.erase(entry_);
    // This comes last: both iterators point into the map that the reset frees.
    if (--r->live == 0) r.reset();
}

void RParamText::SetValue(const char* utf8Value) {
    *element_ = valueOrNone(fromUTF8(utf8Value));
}

void RParamText::SetValue(plat::StringRef value, bool) {
    *element_ = valueOrNone(std::move(value));
}

const std::string& RParamText::Name() const {
    return entry_->first;
}

plat::StringRef RParamText::Find(const char* name) {
    const std::unique_ptr<ParamRegistry>& r = registry();
    if (!r || !name) return nullptr;
    auto it = r->names.find(name);
    return it == r->names.end() ? nullptr : it->second.front();
}

size_t RParamText::LiveCount() {
    return registry() ? registry()->live : 0;
}

} // namespace Pictorion
