/*
 * Describes and registers the program's units, and gives their bases a few shared services. The
 * output base turns exceptions from a derived Start or Stop into status codes, and the name
 * tracker looks each parameter name up once and keeps it.
 */
#include "audio/engine/TSYUnits.h"

#include "frameworks/extrabase/CAExceptionStatus.h"
#include "platform/core/bundle/Bundle.h"

ComponentDescription TSYStereoPanDescription() {
    return {plat::unitCode("aufx"), plat::unitCode("SPAN"), kTSYManufacturer, 0, 0};
}
ComponentDescription TSYTimeManagerDescription() {
    return {plat::unitCode("aufx"), plat::unitCode("TMNG"), kTSYManufacturer, 0, 0};
}
ComponentDescription TSYBufferDescription() {
    return {plat::unitCode("aufx"), plat::unitCode("BUFF"), kTSYManufacturer, 0, 0};
}
ComponentDescription TSYFileInputDescription() {
    return {plat::unitCode("INPT"), plat::unitCode("FILE"), kTSYManufacturer, 0, 0};
}
ComponentDescription TSYFileOutputDescription() {
    return {plat::unitCode("auou"), plat::unitCode("FILE"), kTSYManufacturer, 0, 0};
}

plat::ComponentId RegisterComponentInProcess(const ComponentDescription& description,
                                             plat::UnitFactory factory) {
    plat::unregisterMatchingUnits(description);
    const plat::ComponentId id = plat::registerUnit(description, factory);
    // An id of 0 means registration failed, so there is nothing to make the default.
    if (id) plat::setDefaultUnit(id, plat::kDefaultComponentAnything);
    return id;
}

OSStatus RegisterComponentBundles(const char*) {
    return 0;
}

OSStatus UnregisterComponentBundles() {
    return 0;
}

AUOutputBase::AUOutputBase(uint32_t inputs, uint32_t outputs, uint32_t)
    : UnitBase(inputs, outputs) {}

plat::UnitStatus AUOutputBase::start() {
    return CACatchStatus([&] { return Start(); });
}

plat::UnitStatus AUOutputBase::stop() {
    return CACatchStatus([&] { return Stop(); });
}

AUAdapterBase::AUAdapterBase(uint32_t inputs, uint32_t outputs, uint32_t)
    : UnitBase(inputs, outputs) {}

AUParameterNameTracker::AUParameterNameTracker(const char*) {}

std::string AUParameterNameTracker::GetKeyForParameter(uint32_t) {
    // The number follows the order of calls, not the id: asking first for id 9 and then for id 4
    // gives "Parameter 1" and "Parameter 2". GetParameterName's cache keeps an id from being
    // numbered again.
    return "Parameter " + std::to_string(++mDefaultKeyCount);
}

const char* AUParameterNameTracker::GetParameterName(uint32_t id) {
    auto it = mNames.find(id);
    if (it == mNames.end()) {
        const std::string key = GetKeyForParameter(id);
        it = mNames.emplace(id, plat::Bundle::main()->localizedString(key)).first;
    }
    // Map entries do not move and none is erased, so the pointer stays good while the tracker
    // lives.
    return it->second.c_str();
}
