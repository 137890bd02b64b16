/*
 * Runs the preferences panel and filters what it returns. The order is load, setPreferences, run:
 * setPreferences passes the options to a loaded panel and keeps them in sent_, and run compares
 * the panel's answer with sent_. While the panel is open, its delegate answers requests for the
 * application's font data.
 */
#include "framework/bridges/wkxPreferences.h"

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

std::optional<plat::Data>
wkxPreferencesPanelDelegate::requestPanelOptions(const plat::Data& request) {
    // Cleared first, so that a request answered with nothing leaves no earlier reply behind.
    reply_.reset();
    auto read = plat::readPropertyList(request);
    if (!read.value || read.format != plat::PropertyListFormat::XML ||
        !read.value->is(plat::ValueKind::Array))
        return std::nullopt;
    bool wantsFonts = false;
    for (const plat::ValueRef& item : *read.value->asArray())
        if (item && item->asUTF8() == kwkxFontDataArrayKey) wantsFonts = true;
    wkxApplication* app = wkxGetApplication();
    if (!wantsFonts || !app) return std::nullopt;
    std::shared_ptr<plat::Value> fonts;
    app->getFontData(&fonts);
    if (!fonts) return std::nullopt;
    plat::Data bytes;
    if (plat::writePropertyList(*plat::Value::dictionary({{kwkxFontDataArrayKey, fonts}}),
                                plat::PropertyListFormat::XML, &bytes) != plat::kStatusOK)
        return std::nullopt;
    reply_ = std::move(bytes);
    return reply_;
}

std::shared_ptr<wkxUniPanelDelegate> wkxPreferences::makeDelegate() {
    return std::make_shared<wkxPreferencesPanelDelegate>();
}

void wkxPreferences::setPreferences(const plat::ValueRef& preferences) {
    wkxAutoreleaseScope scope;
    sent_ = preferences;
    setOptions(plat::Value::dictionary({{kwkxPreferencesKey, preferences}}));
}

plat::ValueRef wkxPreferences::run() {
    wkxAutoreleaseScope scope;
    plat::ValueRef result = wkxUPLoader::run();
    if (!result) return nullptr;
    plat::ValueRef answer = result->get(kUPPanelResultKey);
    // A missing or non-integer answer becomes -1, so only an explicit 0 lets the preferences
    // through.
    const int64_t code = answer ? answer->asInteger().value_or(-1) : -1;
    if (code != 0) return nullptr;
    return checkedPreferences(sent_, result->get(kwkxPreferencesKey));
}

plat::ValueRef wkxPreferences::checkedPreferences(const plat::ValueRef& sent,
                                                  const plat::ValueRef& edited) {
    if (!sent || !edited || !sent->is(plat::ValueKind::Dictionary) ||
        !edited->is(plat::ValueKind::Dictionary))
        return nullptr;
    auto checked = plat::Value::dictionary();
    for (const auto& [key, value] : *edited->asDictionary()) {
        plat::ValueRef known = sent->get(key);
        // With {a: 1, b: "x"} sent and {a: 2.5, b: 3, c: 1} edited, only a: 2.5 is kept: b changed
        // kind and c was not sent. A key the panel leaves out is not filled in from `sent`.
        bool fits = known && value &&
                    (known->kind() == value->kind() || (known->isNumber() && value->isNumber()));
        if (fits && value->is(plat::ValueKind::Dictionary)) {
            // Both values are dictionaries here, so the inner call does not return null.
            checked->set(key, checkedPreferences(known, value));
            continue;
        }
        if (!fits) {
            plat::logf(plat::LogLevel::Warning, "preferences panel: dropped the entry \"%s\"",
                       key.c_str());
            continue;
        }
        checked->set(key, value);
    }
    return checked;
}
