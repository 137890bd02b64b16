/*
 * Gives the media driver's tests page objects and a picture file to work against. StubPageObject
 * fills in the calls a test ignores, while FakePageObject answers from public fields and stores
 * what it is told, so a test can set it up before a call and inspect it after. FakePcnFile splits
 * a resource in two: the bytes go to the archive, and the value, rectangle and flag to an
 * in-memory table that decides what can be read back.
 */
#pragma once
// Stand-ins for the picture documents in the media driver's tests: page
// objects that do nothing or record their notices, and a picture file that keeps its
// resources in a real archive file object (its header table in memory).

#include "archive/objects/RQVKFile.h"
#include "vdriver/PictureServices.h"

#include <map>
#include <utility>
#include <vector>

// The page-object operations a test leaves alone, over any kind of page
// object `Base`: no rectangle, never animated or paused, notices ignored.
template <class Base> struct StubPageObject : Base {
    // Base has to declare each of these as a virtual function with the same signature, or override
    // stops the build.
    void GetRect(int32_t* topLeft, int32_t* bottomRight) const override {
        *topLeft = *bottomRight = 0;
    }
    void SetRect(int32_t, int32_t) override {}
    bool IsPathAnimated() const override { return false; }
    void SetPathAnimated(bool) override {}
    bool IsPaused() const override { return false; }
    int32_t Changed(int32_t, int32_t) override { return 0; }
    void SetPackedInfo(uint8_t, int32_t, uint8_t) override {}
};

class FakePageObject : public Pictorion::RPageObjectView {
  public:
    uint32_t GetResourceType() const override { return type; }
    int16_t GetResourceId() const override { return id; }
    void GetRect(int32_t* topLeft, int32_t* bottomRight) const override {
        *topLeft = rect[0];
        *bottomRight = rect[1];
    }
    void SetRect(int32_t topLeft, int32_t bottomRight) override {
        rect[0] = topLeft;
        rect[1] = bottomRight;
    }
    bool IsPathAnimated() const override { return pathAnimated; }
    void SetPathAnimated(bool on) override { pathAnimated = on; }
    bool IsPaused() const override { return paused; }
    int32_t Changed(int32_t what, int32_t value) override {
        // Notices are kept in the order they arrive, and the test picks the answer through
        // changedAnswer.
        notices.emplace_back(what, value);
        return changedAnswer;
    }
    void SetPackedInfo(uint8_t placement, int32_t position, uint8_t flags) override {
        // Holds the latest call only, unlike the notices.
        packed = {placement, position, flags};
    }

    uint32_t type = 0x74424D50;
    int16_t id = -1;
    int32_t rect[2] = {};
    bool pathAnimated = false;
    bool paused = false;
    int32_t changedAnswer = 0;
    std::vector<std::pair<int32_t, int32_t>> notices;
    struct {
        uint8_t placement;
        int32_t position;
        uint8_t flags;
    } packed{};
};

class FakePcnFile : public Pictorion::RPictureFileView {
  public:
    explicit FakePcnFile(Pictorion::RQVKFile& archive) : archive_(archive) {}
    int32_t ReadWithHeader(int16_t id, uint32_t type, int32_t outRect[2], int32_t* outValue,
                           void** outData, uint32_t* outLength) override {
        auto it = table.find({id, type});
        // The table is asked first, so a resource put straight into the archive, without
        // WriteWithHeader, is not found here.
        if (it == table.end()) return -1;
        if (outRect) outRect[0] = outRect[1] = 0;
        if (outValue) *outValue = it->second.value;
        return archive_.ReadResourceCopy(uint16_t(id), type, outData, outLength);
    }
    int32_t WriteWithHeader(int16_t id, uint32_t type, const int32_t rect[2], int32_t value,
                            const void* data, uint32_t length, bool keepEntry) override {
        // Creates the entry or overwrites the one with the same id and type. It is filled before
        // the archive is written, so it stays even when that write fails.
        Entry& e = table[{id, type}];
        e.rect[0] = rect[0];
        e.rect[1] = rect[1];
        e.value = value;
        e.keepEntry = keepEntry;
        return archive_.WriteResource(uint16_t(id), type, data, length);
    }

    struct Entry {
        int32_t rect[2];
        int32_t value;
        bool keepEntry;
    };
    std::map<std::pair<int16_t, uint32_t>, Entry> table;

  private:
    // Not owned: the archive must outlive this object.
    Pictorion::RQVKFile& archive_;
};
