/*
 * Builds and reads high-level events whose contents are typed descriptors. The makers pack paths
 * into a list of file references under the direct object key, or a quit reason into a four-byte
 * keyword. A receiver takes the list out with aeGetParamList, sizes it with aeCountItems and reads
 * paths with aeGetNthFileRef, which checks each item as it is read. The ae calls report failure by
 * status and then leave the caller's output untouched.
 */
#include "platform/toolbox/AppleEvent.h"

#include <algorithm>

namespace plat {

// Takes any string as it is; an empty or overlong path is refused only when aeGetNthFileRef reads
// it.
AEDesc makeFileRef(const std::string& path) {
    AEDesc d;
    d.type = kTypeFileRef;
    d.data.assign(path.begin(), path.end());
    return d;
}

AppleEvent makeDocumentsEvent(uint32_t eventID, const std::vector<std::string>& paths) {
    AppleEvent e;
    e.eventClass = kCoreEventClass;
    e.eventID = eventID;
    AEDesc list;
    list.type = kTypeList;
    for (const std::string& p : paths)
        list.items.push_back(makeFileRef(p));
    e.params[kKeyDirectObject] = std::move(list);
    return e;
}

AppleEvent makeQuitEvent(uint32_t reason) {
    AppleEvent e;
    e.eventClass = kCoreEventClass;
    e.eventID = kAEQuitApplication;
    AEDesc why;
    why.type = kTypeKeyword;
    // High byte first, as quitReasonOf expects: 0x01020304 is stored as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        why.data.push_back(uint8_t(reason >> shift));
    e.params[kKeyQuitReason] = std::move(why);
    return e;
}

uint32_t quitReasonOf(const AppleEvent& event) {
    auto it = event.params.find(kKeyQuitReason);
    if (it == event.params.end() || it->second.type != kTypeKeyword || it->second.data.size() != 4)
        return 0;
    const std::vector<uint8_t>& d = it->second.data;
    return uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
}

OSStatus aeGetParamList(const AppleEvent& event, uint32_t keyword, AEDesc* list) {
    auto it = event.params.find(keyword);
    if (it == event.params.end()) return kAEDescNotFound;
    if (it->second.type != kTypeList) return kAECoercionFail;
    if (list) *list = it->second;
    return kNoErr;
}

OSStatus aeGetAttribute(const AppleEvent& event, uint32_t keyword, AEDesc* out) {
    auto it = event.attributes.find(keyword);
    if (it == event.attributes.end()) return kAEDescNotFound;
    if (out) *out = it->second;
    return kNoErr;
}

OSStatus aeCountItems(const AEDesc& list, long* count) {
    if (!count) return kParamErr;
    if (list.type != kTypeList) return kAECoercionFail;
    *count = long(list.items.size());
    return kNoErr;
}

OSStatus aeGetNthFileRef(const AEDesc& list, long index, std::string* path) {
    if (list.type != kTypeList) return kAECoercionFail;
    // Testing for less than 1 first keeps a negative index out of the unsigned cast. With three
    // items, 1 to 3 are valid and 1 reads items[0].
    if (index < 1 || size_t(index) > list.items.size()) return kAEIllegalIndex;
    const AEDesc& item = list.items[size_t(index) - 1];
    if (item.type != kTypeFileRef || item.data.empty() || item.data.size() > kMaxFileRefBytes)
        return kAECoercionFail;
    // A zero byte would end the path early for code that takes it as a C string.
    if (std::find(item.data.begin(), item.data.end(), uint8_t(0)) != item.data.end())
        return kAECoercionFail;
    if (path) path->assign(item.data.begin(), item.data.end());
    return kNoErr;
}

OSStatus aeDisposeDesc(AEDesc* desc) {
    if (desc) *desc = AEDesc();
    return kNoErr;
}

} // namespace plat
