#pragma once
// Walking a packed shape's records (the layout of shapeRecords.h) as both
// renderers do: records and their sizes, the sections that new style
// arrays begin, and the edges of one fill style chained into contours.

#include "flash/swf/contourBuilder.h"

#include <cstdint>

namespace swf {

// A packed shape record's size in bytes.
uint32_t shapeRecordSize(const uint8_t* record);
// A style change with new style arrays that hold fills: a new section.
bool startsShapeSection(const uint8_t* record);
// Whether `record` ends the section that began at `section`: the end
// record, or the start of the next section.
bool endsShapeSection(const uint8_t* section, const uint8_t* record);
// The edges of the section (the pen at startX, startY) that have fill
// style `style` on either side, into the builder; curves flattened into
// `curvePoints` points (0: 8).
void addFillEdges(contourBuilder* builder, const uint8_t* section, int32_t startX, int32_t startY,
                  int style, int curvePoints);

} // namespace swf
