#pragma once
// The profile layer: reads profile files (profileText.h) once into a cache,
// answers lookups from the cached text, edits it in place and writes the
// whole text back, at once (write-through) or later. Every function takes
// the file as a file record, or none for the framework's default profile file, and
// sets the layer's last error (profileGetLastError), 0 on success.

#include "framework/config/profileText.h"

#include <cstdint>

class fileSpec;
struct profileCached;

// The version profileGetVersion reports while started, and what the layers
// below must report for the profile layer to start.
constexpr uint16_t profileLayerVersion = 0x0700;

// Answer of the 16-bit functions when the file cannot be loaded.
constexpr uint16_t profileNotLoadable = 0xFFFF;

// Names of the framework's default profile file, the first that exists.
constexpr const char* profileDefaultName = "QUORVL.MAC";
constexpr const char* profileDefaultAltName = "QUORVL.INI";

int32_t profileStartup();
// Writes the edits deferred files still hold, then drops every cached file.
// A file that cannot be written is logged; the first such failure is the
// layer's last error afterwards (profileGetLastError), else 0.
void profileShutdown();
uint16_t profileGetVersion();
int32_t profileGetLastError();

// The cached file, loading it when needed; none on failure.
profileCached* profileLoad(const fileSpec* spec);
uint16_t profileIsLoadable(const fileSpec* spec);

int32_t profileGetString(const fileSpec* spec, const char* section, const char* key, char* buffer,
                         uint16_t size, const char* defaultText);
int32_t profileGetBool(const fileSpec* spec, const char* section, const char* key, uint16_t* out);
int32_t profileGetLong(const fileSpec* spec, const char* section, const char* key, int32_t* out,
                       int32_t minimum, int32_t maximum);
int32_t profileGetShort(const fileSpec* spec, const char* section, const char* key, int16_t* out,
                        int16_t minimum, int16_t maximum);
int32_t profileGetUnsigned(const fileSpec* spec, const char* section, const char* key,
                           uint32_t* out, uint32_t minimum, uint32_t maximum);
int32_t profileGetUShort(const fileSpec* spec, const char* section, const char* key,
                         uint16_t* out, uint16_t minimum, uint16_t maximum);

int32_t profileSetString(const fileSpec* spec, const char* section, const char* key,
                         const char* value);
// profileSetString that also creates a missing file.
int32_t profileWriteValue(const fileSpec* spec, const char* section, const char* key,
                          const char* value);
// The previous flag, or profileNotLoadable.
uint16_t profileSetWriteThrough(const fileSpec* spec, uint16_t flag);

// Creator stamped on profile files the layer creates: "DBSC".
constexpr uint32_t profileCreator = 0x44425343;
