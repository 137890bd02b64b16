/*
 * Keeps encoded menus and menu bars in memory and hands them out as a resource source, so menus
 * load from bytes as they would from real resources. A test fills the tables before it makes a
 * menu. The fixture empties the menu bar and installs the source, then undoes both in TearDown.
 */
#pragma once
// Menu resources made in the test and a fresh toolbox menu bar on a
// headless window server, with scripted pointer input for menu tracking.

#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "framework/tests/controls/PointerTestSetup.h"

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
        // Not explicit, so that a braced list can mix plain strings with full items.
        Item(const char* t) : text(t) {}
        Item(std::string t, uint8_t m = 0, bool e = true)
            : text(std::move(t)), mark(m), enabled(e) {}
    };
    // The text is stored as given, with command numbers and shortcuts still in it. An id used
    // before is replaced.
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
        // Only menu bars can be found by name.
        if (type != plat::kMenuBarResourceType || it == named.end()) return std::nullopt;
        return it->second;
    }
};

struct MenuFixture : PointerFixture {
    MenuResources resources;
    void SetUp() override {
        PointerFixture::SetUp();
        plat::resetMenuBar();
        plat::setResourceSource(&resources);
    }
    void TearDown() override {
        // The source is a member of this fixture, so the toolbox must let go of it before the
        // fixture is destroyed.
        plat::setResourceSource(nullptr);
        plat::resetMenuBar();
        PointerFixture::TearDown();
    }
};
