#pragma once
// One menu of the framework: a toolbox menu with its items and the popups
// of its submenus. Copies share the menu, the items and the submenus; what
// they share is freed with the last copy.

#include "framework/menus/wkxMenu.h"

#include "platform/toolbox/Menus.h"

class wkxPopup : public wkxMenu {
  public:
    // An empty popup: no toolbox menu, no items.
    wkxPopup();
    // The popup of a toolbox menu, its items parsed and its submenus built.
    // Throws wkxXcept 2 for no menu.
    explicit wkxPopup(plat::MenuRef menu);
    wkxPopup(const wkxPopup& other);
    ~wkxPopup() override;
    wkxPopup& operator=(const wkxPopup&) = delete;

    bool isKindOf(const wkxClassRecord& record) const override;
    int16_t menuCount() const override;
    tString itemTitle(uint32_t command) const override;
    // Adds an item with the caption and command number after the item at
    // the command's position (0xFFFF: at the end).
    void addMenu(uint32_t command, const char* name, uint16_t number = 0) override;
    // Adds a submenu at the command's position in the submenu list.
    void insertMenu(uint32_t command, uint32_t ignored, wkxPopup* popup) override;
    bool isChecked(uint32_t command) const override;
    bool isSeparator(uint32_t command) const override;
    bool isEnabled(uint32_t command) const override;
    bool hasSubmenu(uint32_t command) const override;

    virtual void checkPopupItem(uint32_t command, uint16_t mark);
    virtual void enablePopupItem(uint32_t command, bool enable);
    virtual void setPopupItemText(uint32_t command, const char* text);
    virtual bool findItem(uint32_t command, wkxMenuItem** item, wkxPopup** popup) const;
    virtual bool findItemByKey(const wkxKeyInfo& key, wkxMenuItem** item, wkxPopup** popup) const;
    virtual wkxMenuItem* itemFor(uint32_t command) const;
    virtual wkxMenuItem* itemForKey(const wkxKeyInfo& key) const;
    virtual wkxPopup* findByMenuID(int16_t id) const;
    virtual std::unique_ptr<wkxMenuItem> parseItem(std::string_view text, int16_t position) const;
    virtual std::unique_ptr<wkxMenuItem> takeItem(uint32_t command);

    plat::MenuRef menuRef() const { return data_->menu; }
    int16_t menuID() const { return data_->id; }
    wkxMenuItemList& items() const { return data_->items; }
    wkxMenuList* submenus() const { return data_->submenus.get(); }

  private:
    struct Data {
        plat::MenuRef menu = nullptr;
        int16_t id = 0;
        wkxMenuItemList items;
        std::unique_ptr<wkxMenuList> submenus;
    };
    void build(plat::MenuRef menu, std::vector<int16_t>& path);
    explicit wkxPopup(plat::MenuRef menu, std::vector<int16_t>& path);
    std::shared_ptr<Data> data_;
};

// The toolbox menu's entry of an item the popup holds; none without an
// item, a popup or its toolbox menu.
plat::MenuItem* wkxSystemMenuItem(const wkxPopup* holder, const wkxMenuItem* item);

// The first MBAR identifier above which an item's mark names a submenu
// (no menu bar: none does).
uint16_t wkxSubmenuMarkFloor();
