#pragma once
// High-level events between processes and from the system: typed
// descriptors, lists and the events the program answers (open application,
// open and print documents, quit). Their contents come from outside the
// program and are checked before use.

#include "platform/toolbox/System.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

constexpr OSStatus kAECoercionFail = -1700;
constexpr OSStatus kAEDescNotFound = -1701;
constexpr OSStatus kAEEventNotHandled = -1708;
constexpr OSStatus kAEIllegalIndex = -1719;

constexpr uint32_t kCoreEventClass = osType("aevt");
constexpr uint32_t kAEOpenApplication = osType("oapp");
constexpr uint32_t kAEQuitApplication = osType("quit");
constexpr uint32_t kAEOpenDocuments = osType("odoc");
constexpr uint32_t kAEPrintDocuments = osType("pdoc");

constexpr uint32_t kKeyDirectObject = osType("----");
// Why the quit event came (a keyword): absent for the program's own Quit.
// The window manager's close box and the system's request to end the
// program (a termination signal) come with nobody there to answer a
// question, so the program asks none.
constexpr uint32_t kKeyQuitReason = osType("why?");
constexpr uint32_t kQuitReasonCloseBox = osType("clos");
constexpr uint32_t kQuitReasonTerminate = osType("term");
constexpr uint32_t kKeyMissedKeywordAttr = osType("miss");
constexpr uint32_t kTypeList = osType("list");
constexpr uint32_t kTypeFileRef = osType("fsrf"); // a path in UTF-8
constexpr uint32_t kTypeKeyword = osType("keyw");
constexpr uint32_t kTypeNull = osType("null");

// Longest path a file reference may carry.
constexpr size_t kMaxFileRefBytes = 4096;

struct AEDesc {
    uint32_t type = kTypeNull;
    std::vector<uint8_t> data;
    std::vector<AEDesc> items; // for lists
};

// A descriptor holding a file reference to `path`.
AEDesc makeFileRef(const std::string& path);

struct AppleEvent {
    uint32_t eventClass = 0;
    uint32_t eventID = 0;
    std::map<uint32_t, AEDesc> params;
    std::map<uint32_t, AEDesc> attributes;
};

// An open-documents (or print-documents) event with these paths.
AppleEvent makeDocumentsEvent(uint32_t eventID, const std::vector<std::string>& paths);

// A quit event with the reason (kQuitReasonCloseBox, kQuitReasonTerminate).
AppleEvent makeQuitEvent(uint32_t reason);
// The quit event's reason; 0 when it has none (the program's own Quit) or
// the parameter is no keyword.
uint32_t quitReasonOf(const AppleEvent& event);

// kAEDescNotFound when absent; kAECoercionFail when not a list.
OSStatus aeGetParamList(const AppleEvent& event, uint32_t keyword, AEDesc* list);
// kAEDescNotFound when the event has no such attribute.
OSStatus aeGetAttribute(const AppleEvent& event, uint32_t keyword, AEDesc* out);
OSStatus aeCountItems(const AEDesc& list, long* count);
// The 1-based item as a file reference: kAEIllegalIndex out of range,
// kAECoercionFail when it is not a usable file reference.
OSStatus aeGetNthFileRef(const AEDesc& list, long index, std::string* path);
OSStatus aeDisposeDesc(AEDesc* desc);

using AppleEventHandler =
    std::function<OSStatus(const AppleEvent& event, AppleEvent* reply, long refcon)>;

} // namespace plat
