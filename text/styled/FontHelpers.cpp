/*
 * Answers font questions from the face table of the shared font library. The look-ups fetch the
 * table through TextFaces at the time of the call and treat a missing table as having no fonts, so
 * they answer an error, kATSUInvalidFontID or 0 instead of failing. SystemVersion stands apart and
 * keeps its first answer.
 */
#include "text/styled/FontHelpers.h"

#include "platform/text/FaceTable.h"
#include "platform/text/FontLibrary.h"
#include "platform/toolbox/System.h"

#include <cstring>
#include <string>

std::shared_ptr<plat::FontLibrary> TextFontLibrary() {
    return plat::FontLibrary::shared();
}

plat::FaceTable* TextFaces() {
    const std::shared_ptr<plat::FontLibrary> library = TextFontLibrary();
    return library ? &library->faces() : nullptr;
}

OSStatus FindFontName(ATSUFontID font, size_t bufferSize, char* buffer, uint16_t nameCode,
                      int32_t* index) {
    if (!buffer || bufferSize == 0) return kATSUParamErr;
    // Emptied before the look-ups, so that a failure from here on leaves a terminated, empty
    // string. The size test above makes room for this byte and keeps bufferSize - 1 from wrapping.
    buffer[0] = '\0';
    plat::FaceTable* faces = TextFaces();
    if (!faces || !faces->find(font)) return kATSUInvalidFontErr;
    int at = -1;
    const std::optional<std::string> name = faces->name(font, nameCode, &at);
    if (!name) return kATSUNotSetErr;
    // The cut counts bytes: "Helvetica" into a buffer of 8 gives the 7 bytes "Helveti" and the
    // terminator, with kATSUNoErr.
    const size_t n = std::min(name->size(), bufferSize - 1);
    std::memcpy(buffer, name->data(), n);
    buffer[n] = '\0';
    if (index) *index = at;
    return kATSUNoErr;
}

OSStatus FindFontByName(const char* name, ATSUFontID* font, uint16_t nameCode) {
    if (!font || !name) return kATSUParamErr;
    plat::FaceTable* faces = TextFaces();
    const ATSUFontID found = faces ? faces->findByName(name, nameCode) : kATSUInvalidFontID;
    // On a miss *font keeps what the caller had in it.
    if (found == kATSUInvalidFontID) return kATSUInvalidFontErr;
    *font = found;
    return kATSUNoErr;
}

OSStatus FindFontByFamilyName(const char* name, ATSUFontID* font) {
    if (!font || !name) return kATSUParamErr;
    plat::FaceTable* faces = TextFaces();
    const ATSUFontID found = faces ? faces->findByName(name, kFontFamilyName) : kATSUInvalidFontID;
    // A miss answers kATSUParamErr here, unlike FindFontByName, so the status does not tell it
    // from a missing argument.
    if (found == kATSUInvalidFontID) return kATSUParamErr;
    *font = found;
    return kATSUNoErr;
}

ATSUFontID FontOfFamilyNumber(int16_t familyNumber) {
    plat::FaceTable* faces = TextFaces();
    return faces ? faces->faceOfFamily(familyNumber) : kATSUInvalidFontID;
}

ATSUFontID SystemFontID() {
    plat::FaceTable* faces = TextFaces();
    return faces ? faces->systemFace() : kATSUInvalidFontID;
}

uint32_t CountFonts() {
    plat::FaceTable* faces = TextFaces();
    return faces ? uint32_t(faces->entries().size()) : 0;
}

OSStatus GetFontIDs(ATSUFontID* fonts, uint32_t capacity, uint32_t* count) {
    // No array with a capacity of 0 is allowed and asks for the count alone.
    if (!fonts && capacity > 0) return kATSUParamErr;
    plat::FaceTable* faces = TextFaces();
    const uint32_t n = faces ? uint32_t(faces->entries().size()) : 0;
    for (uint32_t i = 0; i < n && i < capacity; ++i)
        fonts[i] = faces->entries()[i].id;
    // The full number, even when fewer ids fit: with 50 fonts and a capacity of 10, ten ids are
    // written and *count is 50.
    if (count) *count = n;
    return kATSUNoErr;
}

int32_t SystemVersion() {
    // A static local is initialised once, even with several threads calling. The fallback for a
    // failed gestalt is kept in the same way.
    static const int32_t version = [] {
        int32_t v = 0;
        return plat::gestalt(plat::osType("sysv"), &v) == plat::kNoErr ? v : plat::kSystemVersion;
    }();
    return version;
}
