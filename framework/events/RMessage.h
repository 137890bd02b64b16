#pragma once
// The record every message travels in: delivered at once by a broadcaster
// or copied by value into the message queue.

#include <cstdint>
#include <memory>

namespace Pictorion {

class RSender;
class CListener;

struct RMessage {
    RMessage() = default;
    RMessage(uint32_t id, void* data, int16_t value) : messageId(id), data(data), value(value) {}

    // Back to the state of a new record with id 0, no data and value 0.
    void Reset() { *this = RMessage(); }

    uint32_t firstWord = 0;
    int16_t replyCode = -1; // -1: no reply
    uint32_t messageId = 0; // a number or a four-character code
    uint8_t byte1 = 0;      // message-specific bytes, carried untouched
    uint8_t byte2 = 0;
    uint8_t byte3 = 0;
    uint32_t tag = 0;
    RSender* sender = nullptr;
    CListener* target = nullptr; // none: broadcast by the sender
    void* data = nullptr;
    int16_t value = 0;
    uint16_t lastWord = 0;
    // Keeps the block `data` points into alive while the record is queued;
    // released when the record is delivered or dropped.
    std::shared_ptr<void> owned;
};

// A four-character code, first character in the high byte ('Stop').
constexpr uint32_t fourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

} // namespace Pictorion
