#pragma once
// A listener for the message tests: logs "name:id" for each message it hears
// and can run an action on it.

#include "framework/events/CListener.h"

#include <functional>
#include <string>
#include <vector>

struct Probe : Pictorion::CListener {
    std::string name;
    std::vector<std::string>* log;
    std::function<void(Pictorion::RMessage&)> onMessage;
    Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void ListenToMessage(Pictorion::RMessage& m, int) override {
        log->push_back(name + ":" + std::to_string(m.messageId));
        if (onMessage) onMessage(m);
    }
};
