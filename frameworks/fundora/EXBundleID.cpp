/*
 * Does the work behind the EXBundleIDClass templates: each function takes the bundle they have
 * already found and asks it for one thing.
 */
#include "frameworks/fundora/EXBundleID.h"

#include "frameworks/fundora/EXCollectionAdditions.h"
#include "frameworks/fundora/EXStringAdditions.h"

// The anchor's address identifies the bundle, so this line has to be compiled into the framework's
// own code.
EX_DEFINE_BUNDLE_ANCHOR(EXBundleID)

namespace EXBundleIDOperations {

plat::ValueRef infoDictionary(plat::Bundle& bundle) { return bundle.infoDictionary(); }

uint32_t signature(plat::Bundle& bundle) {
    auto value = bundle.infoValue("CFBundleSignature");
    auto text = value ? value->asString() : nullptr;
    // A missing entry and one that is not a string both give 0.
    return text ? EXMacTypes::fourCharCode(**text) : 0;
}

std::string identifier(plat::Bundle& bundle) { return bundle.identifier(); }

plat::ValueRef dictionaryNamed(plat::Bundle& bundle, std::string_view name) {
    return EXDictionaryCreation::dictionaryNamed(name, bundle);
}

std::string localizedString(plat::Bundle& bundle, std::string_view key, std::string_view table) {
    return bundle.localizedString(key, "", table);
}

} // namespace EXBundleIDOperations
