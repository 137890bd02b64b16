#pragma once
// Numbered lists of texts in one section of a profile file: the entry
// numbered n lives under the key prefix + n ("Page1", "Page2", ...), the
// highest number in use under prefix + "_highnumber". Each entry keeps a
// changed flag so that a series of edits can be written in one go. Values
// are file paths; loading re-anchors paths written on another machine or
// volume to the folder the profile file is in now.

#include "framework/files/filePath.h"
#include "framework/memory/OpNew.h"

#include <cstdint>
#include <string>

class INI_LIST;

class INI_LIST_NODE : public OpNew {
  public:
    INI_LIST_NODE(INI_LIST* list, int16_t number, const char* value, uint16_t changed);
    // Unlinks the node from its neighbours.
    virtual ~INI_LIST_NODE();

    // Writes the value, or removes the key when the node is empty; 0 and
    // profileErrNotFound clear the changed flag.
    int32_t Write();
    int32_t WriteIfChanged() { return changed ? Write() : 0; }
    // A non-empty text replaces a value that differs other than in letter
    // case; an empty or missing one empties the node.
    int32_t SetValue(const char* text, bool writeNow);

    bool IsEmpty() const { return value.empty(); }
    std::string Key() const;

    INI_LIST* list;
    INI_LIST_NODE* prev = nullptr;
    INI_LIST_NODE* next = nullptr;
    int16_t number;
    std::string value;   // empty: none
    uint16_t changed;
};

class INI_LIST : public OpNew {
  public:
    // With loadNow the file is loaded and the list read; a failed read
    // throws its code (an int32_t). The file's write-through flag is then
    // set to `mode`.
    INI_LIST(const fileSpec& file, const char* section, const char* prefix, bool loadNow,
             int16_t maximum, uint16_t mode);
    INI_LIST(const INI_LIST&) = delete;
    INI_LIST& operator=(const INI_LIST& other);
    virtual ~INI_LIST();

    int32_t Load(int16_t maximum);
    int32_t Save(bool force);
    bool IsModified() const;
    INI_LIST_NODE* Find(int16_t number) const;
    using Visitor = void (*)(const char* value, int16_t number, void* userData);
    void ForEach(Visitor visit, void* userData) const;

    int32_t SetItem(const char* value, int16_t number, bool writeNow);
    int32_t DeleteItem(int16_t number, bool writeNow);
    int32_t Remove(int16_t number, bool writeNow);
    void Clear(bool writeNow);
    int32_t Shift(int16_t first, int16_t last, int16_t delta, bool writeNow, bool replace);
    int32_t Move(int16_t from, int16_t to, bool writeNow);
    int16_t Renumber(int16_t from, int16_t to, bool writeNow);
    int32_t Rebind(const fileSpec& newFile, bool saveOld, bool loadNew);

    int16_t Count() const { return count_; }
    // Forgets that the count changed (its entries keep their marks).
    void ClearCountChanged() { countChanged_ = 0; }
    bool Relocated() const { return relocated_ != 0; }
    INI_LIST_NODE* First() const { return first_; }
    const fileSpec& File() const { return file_; }
    const std::string& Section() const { return section_; }
    const std::string& Prefix() const { return prefix_; }

  private:
    friend class INI_LIST_NODE;
    std::string countKey() const { return prefix_ + "_highnumber"; }
    // The key of an entry: the prefix and the number ("%s%u").
    std::string keyOf(int16_t number) const {
        return prefix_ + std::to_string(unsigned(uint16_t(number)));
    }
    int32_t writeCount();
    // Raises the count to `number` (within the maximum), writing it at once
    // or marking it changed.
    int32_t growCount(int16_t number, bool writeNow);
    INI_LIST_NODE* addFirst(int16_t number, const char* value, uint16_t changed);
    void destroy(INI_LIST_NODE* node);
    std::string reanchor(const std::string& value);
    bool outOfRange(int16_t number) const { return number <= 0 || (maximum_ > 0 && number > maximum_); }

    fileSpec file_;
    std::string section_;
    std::string prefix_;
    int16_t count_ = 0;
    int16_t maximum_ = 0;
    INI_LIST_NODE* first_ = nullptr;
    uint16_t mode_ = 0;
    uint16_t countChanged_ = 0;
    uint16_t relocated_ = 0;
};
