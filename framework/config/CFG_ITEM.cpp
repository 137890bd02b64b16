/*
 * Binds a number in memory to one key of a profile file. Edits either go to the profile at once or
 * set changed_, which Flush later turns into a Write. Items also steer the file's write-through
 * flag: the constructor sets it to the item's mode and the destructor back to 1, which affects the
 * file and not just this item.
 */
#include "framework/config/CFG_ITEM.h"

#include "framework/config/profile.h"

#include <climits>
#include <cstdio>

namespace {

std::optional<std::string> copyOf(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace

CFG_ITEM::CFG_ITEM(const fileSpec& file, const char* section, const char* key, uint16_t mode)
    : file_(file), section_(copyOf(section)), key_(copyOf(key)), mode_(mode) {
    profileSetWriteThrough(&file_, mode_);
}

CFG_ITEM& CFG_ITEM::operator=(const CFG_ITEM& other) {
    if (this == &other) return *this;
    file_ = other.file_;
    section_ = other.section_;
    key_ = other.key_;
    mode_ = other.mode_;
    changed_ = other.changed_;
    return *this;
}

CFG_ITEM::~CFG_ITEM() { profileSetWriteThrough(&file_, 1); }

uint16_t CFG_ITEM::SetFileWriteThrough(uint16_t flag) { return profileSetWriteThrough(&file_, flag); }

int32_t CFG_ITEM::Flush(bool force) { return (changed_ || force) ? Write() : 0; }

int32_t CFG_ITEM::Rebind(const fileSpec& newFile, bool saveOld, bool readNew) {
    int32_t result = 0;
    uint16_t previous = 1;
    if (saveOld) {
        previous = profileSetWriteThrough(&file_, 1);
        if (changed_) result = Write();
    }
    // When writing to the old file fails, the item stays bound to it and its value stays marked as
    // changed.
    if (result == 0) {
        file_ = newFile;
        if (readNew) result = Read();
    }
    // Deferred writing goes on with the new file.
    if (!saveOld || previous == 0) profileSetWriteThrough(&newFile, 0);
    return result;
}

int32_t CFG_ITEM::WriteText(const char* text) {
    if (!text) return 0;
    return profileWriteValue(&file_, section(), key(), *text ? text : nullptr);
}

CFG_LONG::CFG_LONG(const fileSpec& file, const char* section, const char* key, bool readNow,
                   uint16_t mode)
    : CFG_ITEM(file, section, key, mode) {
    // Read is pure virtual in the base, so it can be called only from here on, when the CFG_LONG
    // part exists.
    if (readNow) Read();
}

CFG_LONG& CFG_LONG::operator=(const CFG_LONG& other) {
    CFG_ITEM::operator=(other);
    value_ = other.value_;
    return *this;
}

int32_t CFG_LONG::Write() {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", long(value_));
    int32_t code = WriteText(text);
    // A failed write keeps the mark, so a later Flush tries again.
    if (code == 0) changed_ = 0;
    return code;
}

int32_t CFG_LONG::Read() {
    int32_t value = value_;
    int32_t code = profileGetLong(&file_, section(), key(), &value, INT32_MIN, INT32_MAX);
    // A missing file or key reads as 0 and counts as success; other errors leave value_ and
    // changed_ as they were.
    if (code == profileErrNoFile || code == profileErrNotFound) {
        value = 0;
        code = 0;
    }
    if (code) return code;
    value_ = value;
    changed_ = 0;
    return 0;
}

int32_t CFG_LONG::SetValue(int32_t value, bool writeNow) {
    int32_t old = value_;
    value_ = value;
    if (writeNow) return Write();
    // The mark is set but not taken back: going from 5 to 7 and back to 5 still leaves the item
    // changed.
    if (value != old) changed_ = 1;
    return 0;
}
