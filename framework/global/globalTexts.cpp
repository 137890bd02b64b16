/*
 * Looks up localised texts by a compound key and sends error messages to the program's alert.
 * GetLocalizedString always fills its output, with the key itself when no text is found. The
 * report functions differ just in the message type and in whether the kind is fixed.
 */
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"

#include "platform/core/strings/StringTables.h"
#include "platform/fs/BundlePaths.h"

#include <memory>
#include <mutex>

namespace {

// The main bundle's tables, made again when the bundle's folder changes.
std::optional<std::string> lookupLocalizable(const std::string& key) {
    static std::mutex mutex;
    static std::unique_ptr<plat::StringTables> tables;
    const std::optional<std::string> resources = plat::mainBundleResourcesPath();
    if (!resources) return std::nullopt;
    // The lock is held through the lookup as well, since another thread could otherwise replace
    // the tables while they are being read.
    std::lock_guard guard(mutex);
    if (!tables || tables->resources() != *resources)
        tables = std::make_unique<plat::StringTables>(*resources, plat::preferredLanguages());
    return tables->lookup(kLocalizableTable, key);
}

} // namespace

void GetLocalizedString(tString& out, const char* table, const char* key) {
    // Table "Errors" and key "NoDisk" make "Errors.NoDisk". Null parts count as empty, so the dot
    // is there in any case.
    tString compound(table ? table : "", 0, plat::Encoding::MacRoman);
    compound.append(".");
    compound.append(tString(key ? key : "", 0, plat::Encoding::MacRoman));
    // The parts come in as Mac Roman but the tables are searched with UTF-8, hence the conversion.
    const std::string utf8 = compound.cfString() ? compound.cfString()->utf8() : std::string();
    if (std::optional<std::string> text = lookupLocalizable(utf8)) {
        out.assign(tString(text->c_str(), 0));
        return;
    }
    out.assign(compound);
}

// A null message is allowed here, because VDriverRunAlertC turns it into an empty text.
int16_t ReportError(const char* message, const char*, int16_t kind) {
    return VDriverRunAlertC(message, kind, 0, nullptr, 1, 1);
}

int16_t ReportErrorString(const tString& message, const char*, int16_t kind) {
    return VDriverRunAlert(message, kind, 0, nullptr, 1, 1);
}

int16_t ReportAlert18(const tString& message) {
    return VDriverRunAlert(message, 18, 0, nullptr, 1, 1);
}
