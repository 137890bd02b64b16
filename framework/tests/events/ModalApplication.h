#pragma once
// An application that is also a listener, as the program's is: it keeps the
// messages it hears (the modal-state ones among them) as "ID:VALUE".

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxApplication.h"

#include <memory>
#include <string>
#include <vector>

struct ModalApplication : wkxApplication, Pictorion::CListener {
    ModalApplication() : wkxApplication("Modal", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override { return 0; }
    void ListenToMessage(Pictorion::RMessage& message, int value) override {
        heard.push_back(std::to_string(message.messageId) + ":" + std::to_string(value));
    }
    std::vector<std::string> heard;
};
