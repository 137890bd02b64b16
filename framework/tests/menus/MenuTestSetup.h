#pragma once
// Menu resources made in the test and a fresh toolbox menu bar on a
// headless window server, with scripted pointer input for menu tracking.

#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/display/HeadlessDisplay.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Resources.h"

#include <map>

// 'MENU' and 'MBAR' resources by id.
struct MenuResources : plat::ResourceSource {
    std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> table;
    std::map<std::string, std::vector<uint8_t>> named;

    // A menu of item texts; an item given as {text, mark, enabled}.
    struct Item {
        std::string text;
        uint8_t mark = 0;
        bool enabled = true;
        Item(const char* t) : text(t) {}
        Item(std::string t, uint8_t m = 0, bool e = true) : text(std::move(t)), mark(m), enabled(e) {}
    };
    void menu(int16_t id, const std::string& title, const std::vector<Item>& items) {
        plat::Menu m(id, title);
        for (const Item& i : items) {
            plat::MenuItem item;
            item.text = i.text;
            item.mark = i.mark;
            item.enabled = i.enabled;
            m.appendItem(item);
        }
        table[{plat::kMenuResourceType, id}] = plat::encodeMenuResource(m);
    }
    void bar(int16_t id, const std::vector<int16_t>& ids, const char* name = nullptr) {
        table[{plat::kMenuBarResourceType, id}] = plat::encodeMenuBarResource(ids);
        if (name) named[name] = plat::encodeMenuBarResource(ids);
    }
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        auto it = table.find({type, id});
        if (it == table.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<uint8_t>> getNamed(uint32_t type,
                                                 std::string_view name) const override {
        auto it = named.find(std::string(name));
        if (type != plat::kMenuBarResourceType || it == named.end()) return std::nullopt;
        return it->second;
    }
};

struct MenuFixture : WindowFixture {
    MenuResources resources;
    plat::HeadlessDisplay* display = nullptr;
    void SetUp() override {
        WindowFixture::SetUp();
        plat::resetMenuBar();
        plat::setResourceSource(&resources);
        auto d = std::make_unique<plat::HeadlessDisplay>();
        display = d.get();
        display->open(320, 240, "t");
        plat::installDisplay(std::move(d));
    }
    void TearDown() override {
        plat::installDisplay(nullptr);
        plat::setResourceSource(nullptr);
        plat::resetMenuBar();
        WindowFixture::TearDown();
    }
    // Pointer input at a time from now.
    void input(plat::InputEvent::Kind kind, int16_t h, int16_t v, int atMs) {
        plat::InputEvent in;
        in.kind = kind;
        in.where = {v, h};
        display->script(clock->now() + std::chrono::milliseconds(atMs), in);
    }
    void press(int16_t h, int16_t v) {
        plat::InputEvent in;
        in.kind = plat::InputEvent::Kind::MouseDown;
        in.where = {v, h};
        plat::events().deliverInput(in);
    }
};
