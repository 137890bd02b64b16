#pragma once
// EXBundleID: class operations that answer for the bundle holding the code of
// the class they are called on, so that a class defined in a framework or
// plug-in answers for that framework's or plug-in's bundle.
//
// A subclass names its own bundle by deriving from EXBundleIDClass<Self,
// Base> and defining its anchor in one of its own source files:
//
//     class AlbumportBundleID : public EXBundleIDClass<AlbumportBundleID, EXBundleID> {
//       public:
//         static const void* bundleAnchor();
//     };
//     EX_DEFINE_BUNDLE_ANCHOR(AlbumportBundleID)

#include "platform/core/Value.h"
#include "platform/core/bundle/Bundle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace EXBundleIDOperations {
plat::ValueRef infoDictionary(plat::Bundle& bundle);
uint32_t signature(plat::Bundle& bundle);
std::string identifier(plat::Bundle& bundle);
plat::ValueRef dictionaryNamed(plat::Bundle& bundle, std::string_view name);
std::string localizedString(plat::Bundle& bundle, std::string_view key, std::string_view table);
} // namespace EXBundleIDOperations

// The root of the bundle classes: no operations of its own.
class EXBundleIDRoot {};

template <class Self, class Base = EXBundleIDRoot>
class EXBundleIDClass : public Base {
  public:
    // The bundle that holds Self's code; never null.
    static std::shared_ptr<plat::Bundle> bundle() {
        return plat::Bundle::containingAddress(Self::bundleAnchor());
    }
    // The bundle's Info.plist dictionary.
    static plat::ValueRef infoDictionary() {
        return EXBundleIDOperations::infoDictionary(*bundle());
    }
    // "CFBundleSignature" as a four-character code; 0 when missing.
    static uint32_t signature() { return EXBundleIDOperations::signature(*bundle()); }
    static std::string identifier() { return EXBundleIDOperations::identifier(*bundle()); }
    // The dictionary resource of that name in the bundle, or null.
    static plat::ValueRef dictionaryNamed(std::string_view name) {
        return EXBundleIDOperations::dictionaryNamed(*bundle(), name);
    }
    // The text for the key in the default string table; the key when missing.
    static std::string localizedString(std::string_view key) {
        return EXBundleIDOperations::localizedString(*bundle(), key, {});
    }
    static std::string localizedString(std::string_view key, std::string_view table) {
        return EXBundleIDOperations::localizedString(*bundle(), key, table);
    }
};

// Fundora's own bundle.
class EXBundleID : public EXBundleIDClass<EXBundleID> {
  public:
    static const void* bundleAnchor();
};

// Defines Class::bundleAnchor() as an address inside the calling object file.
#define EX_DEFINE_BUNDLE_ANCHOR(Class)                                                             \
    const void* Class::bundleAnchor() {                                                            \
        static const char anchor = 0;                                                              \
        return &anchor;                                                                            \
    }
