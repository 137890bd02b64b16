#pragma once
// Typed configuration items: one key of one section of one profile file
// bound to a value held in memory, with a changed flag so that a series of
// edits can be written in one go.

#include "framework/files/filePath.h"
#include "framework/memory/OpNew.h"

#include <cstdint>
#include <optional>
#include <string>

class CFG_ITEM : public OpNew {
  public:
    // Sets the file's write-through flag to `mode` (which loads the file
    // into the profile cache); the value is not read.
    CFG_ITEM(const fileSpec& file, const char* section, const char* key, uint16_t mode);
    CFG_ITEM(const CFG_ITEM&) = delete;
    CFG_ITEM& operator=(const CFG_ITEM& other);

    virtual int32_t Write() = 0;
    virtual void ClearChanged() { changed_ = 0; }
    // Leaves the file in write-through mode, writing what the cache holds
    // for it; a changed value that was not written is lost.
    virtual ~CFG_ITEM();
    virtual int32_t Read() = 0;

    uint16_t SetFileWriteThrough(uint16_t flag);
    int32_t Flush(bool force);
    // Moves the item to another file, writing it to the old one first when
    // asked, and reading it from the new one when asked.
    int32_t Rebind(const fileSpec& newFile, bool saveOld, bool readNew);
    // No text: nothing; an empty text removes the key; else the text is
    // written, creating a missing file.
    int32_t WriteText(const char* text);

    bool IsChanged() const { return changed_ != 0; }
    const fileSpec& File() const { return file_; }

  protected:
    const char* section() const { return section_ ? section_->c_str() : nullptr; }
    const char* key() const { return key_ ? key_->c_str() : nullptr; }

    fileSpec file_;
    std::optional<std::string> section_;
    std::optional<std::string> key_;
    uint16_t mode_ = 0;
    uint16_t changed_ = 0;
};

class CFG_LONG : public CFG_ITEM {
  public:
    CFG_LONG(const fileSpec& file, const char* section, const char* key, bool readNow,
             uint16_t mode);
    CFG_LONG& operator=(const CFG_LONG& other);

    int32_t Write() override;
    int32_t Read() override;

    // With writeNow the value is written at once; otherwise it is marked
    // changed when it differs from the old one.
    int32_t SetValue(int32_t value, bool writeNow);
    int32_t Value() const { return value_; }

  private:
    int32_t value_ = 0;
};
