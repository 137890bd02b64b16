// Buttons and bare hot spots from the records of an 'MBTN' resource, with
// their help ids from the bundle's help lists.

#include "archive/resArchive.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"

#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"

#include <charconv>
#include <string>

namespace Pictorion {

namespace {

constexpr int16_t kNoHelp = -1;

// The help ids of one button resource: the array under its id ("%i") in
// a help list of the bundle; none when the list or the key is missing.
plat::ValueRef helpIds(const char* listName, int16_t id) {
    const std::optional<std::filesystem::path> path =
        plat::Bundle::main()->pathForResource(listName, "plist");
    if (!path) return nullptr;
    const plat::PropertyListRead read = plat::readPropertyListFile(*path);
    if (!read.value || !read.value->asDictionary()) return nullptr;
    plat::ValueRef ids = read.value->get(std::to_string(id));
    return ids && ids->asArray() ? ids : nullptr;
}

// Element k as a help id: a decimal text (or a number); -1 when missing or
// not a number that fits.
int16_t helpIdAt(const plat::ValueRef& ids, size_t k) {
    if (!ids || k >= ids->count()) return kNoHelp;
    const plat::ValueRef v = ids->at(k);
    if (!v) return kNoHelp;
    int64_t n = kNoHelp;
    if (std::optional<int64_t> number = v->asInteger()) {
        n = *number;
    } else if (std::optional<std::string> text = v->asUTF8()) {
        const char* end = text->data() + text->size();
        if (std::from_chars(text->data(), end, n).ptr != end) return kNoHelp;
    } else {
        return kNoHelp;
    }
    return n >= INT16_MIN && n <= INT16_MAX ? int16_t(n) : kNoHelp;
}

void report(const char* text) {
    ReportError(text, "Pictorion", 4);
}

} // namespace

RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                int16_t id, uint32_t spriteFlags) {
    resObject handle = resFind(kButtonResourceType, uint16_t(id), nullptr);
    memObject* data = resIsValid(handle) ? resLoad(handle, true) : nullptr;
    if (!data || data == resBadData) {
        report("resErrHandleInvalid.  QVK file or RButton is out of date.");
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data));
    const uint32_t records = bytes ? memGetHandleSize(data) / kButtonRecordSize : 0;
    const plat::ValueRef autoHelp = helpIds("AutoHelp", id);
    const plat::ValueRef extendedHelp = helpIds("ExtendedHelp", id);

    size_t buttonCount = 0;
    for (uint32_t k = 0; k < records; ++k)
        if (ButtonRecordField(bytes + k * kButtonRecordSize, kRecordKind) != kBareHotSpotKind)
            ++buttonCount;
    RButtonArray buttons;
    for (size_t n = 0; n < buttonCount; ++n)
        buttons.push_back(std::make_unique<RButton>());
    if (count) *count = int16_t(buttonCount);

    size_t next = 0;
    for (uint32_t k = 0; k < records; ++k) {
        const uint8_t* record = bytes + k * kButtonRecordSize;
        const int16_t autoId = helpIdAt(autoHelp, k), extendedId = helpIdAt(extendedHelp, k);
        if (ButtonRecordField(record, kRecordKind) == kBareHotSpotKind) {
            RHotSpotItem* item = list ? list->AddItemFromRecord(record, listener) : nullptr;
            if (item) {
                item->SetHelpIds(autoId, extendedId);
            } else {
                report("LoadButtonsFromQVK failed during resource load.");
            }
            continue;
        }
        RButton& button = *buttons[next++];
        if (!button.LoadFromRecord(record, listener, list, spriteFlags)) {
            report("LoadButtonsFromQVK failed during resource load.");
            continue;
        }
        if (RHotSpotItem* item = button.HotSpot()) item->SetHelpIds(autoId, extendedId);
    }
    resReleaseData(handle, true);
    return buttons;
}

} // namespace Pictorion
