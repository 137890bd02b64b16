#pragma once
// An archive in memory, current while the fixture lives, that tests add
// resources to.

#include "archive/resArchive.h"
#include "archive/resStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace itest {

using Bytes = std::vector<uint8_t>;

inline Bytes be16(std::vector<int16_t> values) {
    Bytes b;
    for (int16_t v : values) {
        b.push_back(uint8_t(uint16_t(v) >> 8));
        b.push_back(uint8_t(v));
    }
    return b;
}

// A 'STRL' record: the count byte, then each text and its zero byte.
inline Bytes stringList(uint8_t count, const std::vector<std::string>& texts) {
    Bytes b{count};
    for (const std::string& t : texts) {
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }
    return b;
}

class ArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = std::make_shared<Bytes>(resEmptyArchive());
        archive_ = resOpenStore(std::make_unique<resMemoryStore>(bytes_), false);
        ASSERT_NE(archive_, nullptr);
        resUseArchive(archive_);
    }
    void TearDown() override {
        while (resCloseArchive(archive_, false, true) == 0 && resArchiveStore(archive_)) {
        }
    }
    void add(uint32_t type, int16_t id, const Bytes& data) {
        resObject h = resAdd(type, uint16_t(id), nullptr);
        ASSERT_TRUE(resIsValid(h)) << resGetError();
        ASSERT_EQ(0, resWriteData(h, data.data(), uint32_t(data.size()), 0));
    }

  private:
    std::shared_ptr<Bytes> bytes_;
    resArchive archive_ = nullptr;
};

} // namespace itest
