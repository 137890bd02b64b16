/*
 * Sets up and tears down the process's application object, routes system events to it and keeps
 * the list of documents the system asked to open or print. The constructor publishes the object in
 * theApplication and installs the handlers; Apple events then arrive at runAppleEvent, which picks
 * a virtual method by reference value. Open and print requests both end in collectDocuments, which
 * replaces the shared path list that the wkxDocument functions read. That list lives in file-level
 * variables, not in the object, and the constructor and destructor both clear it.
 */
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/files/filePath.h"

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

wkxRGBColor wkxForeColor = {0, 0, 0};
wkxRGBColor wkxBackColor = {0xFFFF, 0xFFFF, 0xFFFF};

namespace {

wkxApplication* theApplication = nullptr;

int32_t documentKind = kwkxNoDocuments;
int16_t documentCount = 0;
char** documentPaths = nullptr;

wkxIdentifierSource identifierSource = nullptr;

// Reference values of the four high-level events, and of display notices.
enum : long { kRefOpenApp = 0, kRefQuit = 1, kRefOpenDocs = 2, kRefPrintDocs = 3, kRefDisplay = 4 };

const plat::EventTypeSpec kApplicationEvents[] = {
    {plat::kClassCommand, 2},     {plat::kClassCommand, 1},  {plat::kClassApplication, 1},
    {plat::kClassApplication, 2}, {plat::kClassKeyboard, 4}, {plat::kClassMouse, 5},
    {plat::kClassMenu, 1},        {plat::kClassMenu, 2},     {plat::kClassMouse, 1},
    {plat::kClassMouse, 2},       {plat::kClassMouse, 10},   {plat::kClassService, 3},
    {plat::kClassService, 1},     {plat::kClassService, 2},  {plat::kClassKeyboard, 1},
    {plat::kClassSystem, 10},     {plat::kClassSystem, 11},
    // Text typed through the input method (letters without a key of their own).
    {plat::kClassTextInput, plat::kTextKindUnicodeForKey},
};

// The one callback for all four installed Apple events; the reference value given at installation
// tells them apart. Without an application object the event is reported as not handled, and an
// unlisted reference value goes to the overridable handleAppleEvent.
plat::OSStatus runAppleEvent(const plat::AppleEvent& event, plat::AppleEvent* reply, long ref) {
    wkxApplication* app = theApplication;
    if (!app) return plat::kAEEventNotHandled;
    switch (ref) {
    case kRefOpenApp:
        return app->openApplication(event, reply, ref);
    case kRefQuit:
        return app->quitApplication(event, reply, ref);
    case kRefOpenDocs:
        return app->openDocuments(event, reply, ref);
    case kRefPrintDocs:
        return app->printDocuments(event, reply, ref);
    case kRefDisplay:
        return app->displayNotice(&event, reply, ref);
    default:
        return app->handleAppleEvent(event, reply, ref);
    }
}

struct HighLevel {
    uint32_t id;
    long ref;
};
const HighLevel kHighLevelEvents[] = {{plat::kAEOpenApplication, kRefOpenApp},
                                      {plat::kAEQuitApplication, kRefQuit},
                                      {plat::kAEOpenDocuments, kRefOpenDocs},
                                      {plat::kAEPrintDocuments, kRefPrintDocs}};

} // namespace

wkxApplication* wkxGetApplication() {
    return theApplication;
}

// Installed as the new-handler, so a failing operator new throws the framework's own exception
// from here.
[[noreturn]] void wkxOutOfMemory() {
    throw wkxOutOfMemoryXcept();
}

wkxApplication::wkxApplication(const char* name, int16_t value) : value_(value) {
    // The object constructed last becomes the current one; the handlers below find it through this
    // pointer or compare themselves with it.
    theApplication = this;
    name_.assign(name ? name : "");
    wkxResetLoopState();
    wkxFreeDocuments();
    std::set_new_handler(wkxOutOfMemory);
    if (!wkxWindowList) wkxWindowList = new std::list<wkxEventWindow*>();
    wkxForeColor = {0, 0, 0};
    wkxBackColor = {0xFFFF, 0xFFFF, 0xFFFF};

    plat::EventManager& em = plat::events();
    for (const HighLevel& h : kHighLevelEvents)
        em.installAppleEventHandler(plat::kCoreEventClass, h.id, runAppleEvent, h.ref);
    em.setDisplayNoticeHandler([] {
        if (theApplication) theApplication->displayNotice(nullptr, nullptr, kRefDisplay);
    });
    handler_ = em.applicationTarget().install(
        {std::begin(kApplicationEvents), std::end(kApplicationEvents)},
        [this](plat::EventHandlerCall&, plat::CarbonEvent& event) {
            // The lambda captures this object, so it declines events once another application
            // object has become current.
            return theApplication == this ? handleCarbonEvent(event) : plat::kEventNotHandled;
        });
}

wkxApplication::~wkxApplication() {
    // Windows go first, while theApplication is still set and the handlers are installed, so their
    // destructors can still reach the application.
    if (wkxWindowList) {
        // Each window leaves the list in its destructor.
        while (!wkxWindowList->empty()) {
            wkxEventWindow* w = wkxWindowList->front();
            delete w;
            // Removes the entry if the window's destructor left it at the front; otherwise the
            // loop would delete the same window again.
            if (!wkxWindowList->empty() && wkxWindowList->front() == w) wkxWindowList->pop_front();
        }
        delete wkxWindowList;
        wkxWindowList = nullptr;
    }
    plat::EventTarget::remove(handler_);
    // Only the current application undoes the global registrations, so destroying a replaced one
    // leaves its successor's handlers in place.
    if (theApplication == this) {
        plat::EventManager& em = plat::events();
        for (const HighLevel& h : kHighLevelEvents)
            em.removeAppleEventHandler(plat::kCoreEventClass, h.id);
        em.setDisplayNoticeHandler(nullptr);
        theApplication = nullptr;
        std::set_new_handler(nullptr);
    }
    wkxFreeDocuments();
}

bool wkxApplication::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxApplicationClass, record);
}

void wkxApplication::activeChanged(bool active) {
    if (active) wkxResumeAllWindows();
}

void wkxApplication::displayChanged(int16_t depth, int16_t width, int16_t height) {
    if (!wkxWindowList) return;
    // Walks a copy so that a window entering or leaving the list during a call does not upset the
    // iteration; a window added meanwhile is not called.
    const std::list<wkxEventWindow*> windows = *wkxWindowList;
    for (wkxEventWindow* w : windows)
        w->displayChanged(depth, width, height);
}

tString wkxApplication::identifier() {
    // Only a non-empty answer is cached; while the source is missing or answers with an empty
    // string, each call tries again.
    if (identifier_.isEmpty() && identifierSource) identifier_ = identifierSource();
    return identifier_;
}

void wkxSetIdentifierSource(wkxIdentifierSource source) {
    identifierSource = source;
}

int16_t wkxApplication::quitApplication(const plat::AppleEvent&, plat::AppleEvent*, long) {
    wkxRequestQuit();
    return 0;
}

int16_t wkxApplication::openDocuments(const plat::AppleEvent& event, plat::AppleEvent*, long) {
    return collectDocuments(event, kwkxOpenDocuments);
}

int16_t wkxApplication::printDocuments(const plat::AppleEvent& event, plat::AppleEvent*, long) {
    return collectDocuments(event, kwkxPrintDocuments);
}

// Uses none of its arguments, because the display notice handler passes null for both events; the
// configuration is read from the event manager instead.
int16_t wkxApplication::displayNotice(const plat::AppleEvent*, plat::AppleEvent*, long) {
    const auto info = plat::events().mainDisplay();
    displayChanged(info.depth, info.width, info.height);
    return 0;
}

int16_t wkxApplication::collectDocuments(const plat::AppleEvent& event, int32_t kind) {
    documentKind = kind;
    plat::AEDesc list;
    plat::OSStatus status = plat::aeGetParamList(event, plat::kKeyDirectObject, &list);
    if (status != 0) return int16_t(status);
    // A required parameter the handler did not read: collect nothing.
    if (plat::aeGetAttribute(event, plat::kKeyMissedKeywordAttr, nullptr) != plat::kAEDescNotFound)
        return int16_t(plat::aeDisposeDesc(&list));

    long count = 0;
    plat::aeCountItems(list, &count);
    // The count is kept in an int16_t, so a longer list is cut to its first 32767 documents.
    if (count > 0x7FFF) count = 0x7FFF;
    wkxFreeDocuments();
    // wkxFreeDocuments has just reset the kind to none, so it has to be set again.
    documentKind = kind;
    // The extra zeroed slot ends the array with a null pointer. Zeroed entries also let
    // wkxFreeDocuments run on a partly filled list, since freeing null does nothing.
    documentPaths = static_cast<char**>(std::calloc(size_t(count) + 1, sizeof(char*)));
    if (!documentPaths) {
        documentKind = kwkxNoDocuments;
        return int16_t(plat::aeDisposeDesc(&list));
    }
    // Set before the slots are filled, so that a failure halfway frees every path copied so far.
    documentCount = int16_t(count);
    // Apple event lists count from 1 and the array from 0, hence the i - 1 below.
    for (long i = 1; i <= count; ++i) {
        std::string ref;
        status = plat::aeGetNthFileRef(list, i, &ref);
        fileSpec spec;
        const char* path = nullptr;
        if (status == 0) {
            spec = fileSpec(ref.c_str(), fileEncodingPOSIX);
            path = spec.isValid() ? spec.path() : nullptr;
        }
        char* copy = path ? strdup(path) : nullptr;
        if (!copy) {
            // No half-filled list: free what was filled and report none.
            wkxFreeDocuments();
            plat::aeDisposeDesc(&list);
            // Reports the list's own error if there was one; a reference that was read but gave no
            // path yields kwkxBadDocumentPath.
            return int16_t(status != 0 ? status : kwkxBadDocumentPath);
        }
        documentPaths[i - 1] = copy;
    }
    return int16_t(plat::aeDisposeDesc(&list));
}

int32_t wkxDocumentKind() {
    return documentKind;
}
int16_t wkxDocumentCount() {
    return documentKind == kwkxNoDocuments ? 0 : documentCount;
}
// The array and its strings stay owned by the list: they are valid until the next
// wkxFreeDocuments, which a new open or print event also calls. Callers must not free them.
char** wkxDocumentPaths() {
    return documentKind == kwkxNoDocuments ? nullptr : documentPaths;
}

// Can be called repeatedly, since the pointer and count are reset together and a null array is
// skipped.
void wkxFreeDocuments() {
    if (documentPaths) {
        for (int16_t i = 0; i < documentCount; ++i)
            std::free(documentPaths[i]);
        std::free(documentPaths);
    }
    documentPaths = nullptr;
    documentCount = 0;
    documentKind = kwkxNoDocuments;
}

tString wkxLoadStringResource(int16_t id) {
    auto bytes = plat::getResource(plat::osType("STR "), id);
    if (!bytes || bytes->empty()) return tString();
    // A Pascal string: a length byte, then at most 255 bytes of text.
    const size_t length = std::min<size_t>((*bytes)[0], bytes->size() - 1);
    // The length byte is capped by the bytes present: a resource of 4 bytes whose length byte says
    // 5 yields 3 characters.
    if (length == 0) return tString();
    return tString(reinterpret_cast<const char*>(bytes->data() + 1), length);
}
