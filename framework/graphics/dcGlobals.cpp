/*
 * Keeps the graphics state in one lazily built record, wraps the shared slot-table functions for
 * ports and fonts, and stores the last error in that record.
 */
#include "framework/graphics/dcGlobals.h"

dcGlobals& dcGetGlobals() {
    // Allocated and never deleted, so no exit-time destructor takes it away from late callers.
    static dcGlobals* globals = new dcGlobals();
    return *globals;
}

uint16_t dcTableAdd(dcPortTable& table, dcPort* port) {
    return uint16_t(dcSlotTableAdd(table, port));
}

void dcTableRemove(dcPortTable& table, uint16_t index) {
    dcSlotTableRemove(table, index);
}

uint32_t fontTableAdd(dcFontTable& table, dcFontRecord* font) {
    return dcSlotTableAdd(table, font);
}

void fontTableRemove(dcFontTable& table, uint32_t index) {
    dcSlotTableRemove(table, index);
}

int32_t dcGetLastError() {
    return dcGetGlobals().lastError;
}

int32_t dcSetLastError(int32_t code) {
    return dcGetGlobals().lastError = code;
}
