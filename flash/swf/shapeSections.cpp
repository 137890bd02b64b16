/*
 * Steps through packed shape records by size, from a section's first record to the end record or
 * the next style change that brings fills, and hands the edges bordering one fill style to a
 * contour builder.
 */
#include "flash/swf/shapeSections.h"

#include "flash/swf/shapeRecords.h"

namespace swf {

namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int32_t s32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

} // namespace

uint32_t shapeRecordSize(const uint8_t* r) {
    switch (u16(r) & 3) {
    case shapeCurve: return 20;
    case shapeStraight: return 12;
    // A stored size of 0 counts as 4, so a walk still moves forward.
    case shapeStyle: return u16(r + 2) ? u16(r + 2) : 4;
    default: return 2;
    }
}

bool startsShapeSection(const uint8_t* r) {
    // Shorter records do not reach the word at byte 18, so the size is tested first.
    return (u16(r) & 3) == shapeStyle && (u16(r) & styleNewStyles) && u16(r + 2) >= 24 &&
           u16(r + 18) != 0;
}

bool endsShapeSection(const uint8_t* section, const uint8_t* r) {
    // The first record may itself start a section; without the exclusion its walk would end before
    // the first step.
    return (u16(r) & 3) == 0 || (r != section && startsShapeSection(r));
}

// Two passes: the edges with the style as fill 0, then as fill 1.
void addFillEdges(contourBuilder* builder, const uint8_t* section, int32_t startX, int32_t startY,
                  int style, int curvePoints) {
    for (int pass = 0; pass < 2; ++pass) {
        int32_t x = startX, y = startY;
        int tracked = 0;
        for (const uint8_t* r = section; !endsShapeSection(section, r); r += shapeRecordSize(r)) {
            const uint16_t kind = u16(r);
            if ((kind & 3) == shapeStyle) {
                if (pass == 0 && (kind & styleFill0)) tracked = u16(r + 12);
                if (pass == 1 && (kind & styleFill1)) tracked = u16(r + 14);
                if (kind & styleMoveTo) x = s32(r + 4), y = s32(r + 8);
                if (tracked == style) contourMoveTo(builder, x, y);
            } else if ((kind & 3) == shapeStraight) {
                // The pen moves for edges of other styles too, because an edge is stored relative
                // to the pen.
                x += s32(r + 4);
                y += s32(r + 8);
                if (tracked == style) contourLineTo(builder, x, y);
            } else {
                const int32_t cx = x + s32(r + 4), cy = y + s32(r + 8);
                // The anchor is relative to the control point: from x 10, deltas 5 and 5 give
                // control 15 and anchor 20.
                const int32_t ax = cx + s32(r + 12), ay = cy + s32(r + 16);
                if (tracked == style) contourCurveTo(builder, x, y, cx, cy, ax, ay, curvePoints);
                x = ax;
                y = ay;
            }
        }
    }
}

} // namespace swf
