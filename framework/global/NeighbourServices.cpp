/*
 * Keeps one process-wide pointer for each service that a higher layer installs, and sends alerts
 * through the first of them. Each setter swaps the pointer and hands back the previous one, so a
 * caller can put it back later; nothing is deleted here, and the installer must keep its object
 * alive while it is installed. VDriverRunAlertC only converts its texts and ends in
 * VDriverRunAlert, which falls back to the log.
 */
#include "framework/global/NeighbourServices.h"

#include "framework/global/globals.h"
#include "platform/core/Log.h"

#include <cstring>

namespace Pictorion {

namespace {
RAlertService* gAlerts = nullptr;
RUserPreferences* gPreferences = nullptr;
RFrameMaker* gFrames = nullptr;
} // namespace

RAlertService* SetAlertService(RAlertService* service) {
    RAlertService* previous = gAlerts;
    gAlerts = service;
    return previous;
}

RUserPreferences* SetUserPreferences(RUserPreferences* preferences) {
    RUserPreferences* previous = gPreferences;
    gPreferences = preferences;
    return previous;
}

RUserPreferences* GetUserPreferences() {
    return gPreferences;
}

void SetColorOpaqueBlack(dcPenRecord* pen) {
    if (pen) dcColorSetNone(&pen->color);
}

RFrameMaker* SetFrameMaker(RFrameMaker* maker) {
    RFrameMaker* previous = gFrames;
    gFrames = maker;
    return previous;
}

RFrameMaker* GetFrameMaker() {
    return gFrames;
}

} // namespace Pictorion

int16_t VDriverRunAlert(const tString& text, int16_t kind, int32_t ignored, const tString* second,
                        int16_t first, int16_t last) {
    // A caller cannot tell the 0 of a missing service from a service that itself answers 0.
    if (Pictorion::gAlerts)
        return Pictorion::gAlerts->RunAlert(text, kind, ignored, second, first, last);
    plat::logf(plat::LogLevel::Error, "alert %d without a shell: %s", kind, text.c_str());
    return 0;
}

int16_t VDriverRunAlertC(const char* text, int16_t kind, int32_t ignored,
                         const unsigned char* second, int16_t first, int16_t last) {
    const tString message(text ? text : "", 0);
    // A null second text stays null, while an empty Pascal string arrives as a pointer to an empty
    // tString, so the service can tell "none" from "empty".
    if (!second) return VDriverRunAlert(message, kind, ignored, nullptr, first, last);
    // Length 0 is what this code passes for NUL-terminated text. A Pascal string need not have a
    // terminator, so an empty one must not reach the constructor below with its length of 0.
    if (second[0] == 0) {
        const tString empty("", 0);
        return VDriverRunAlert(message, kind, ignored, &empty, first, last);
    }
    // The Pascal string is UTF-8 too.
    const tString other(reinterpret_cast<const char*>(second + 1), second[0]);
    return VDriverRunAlert(message, kind, ignored, &other, first, last);
}
