#pragma once
// The preferences window, the principal class of Prefdeck.bundle: a row
// of page buttons, the shown page's controls (each bound to a preference
// key by its tag), and Cancel and OK. The program's preferences come under
// "DBXPreferences"; the edited ones go back to the delegate when the window
// closes ({"UPPanelResult": 0 OK, 1 Cancel}; the close box sends nothing).

#include "plugins/prefdeck/PrefdeckModel.h"
#include "plugins/prefdeck/PrefdeckUpdates.h"
#include "plugins/prefdeck/UPPanelBase.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Window.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace prefdeck {

// A page of the page table.
struct PageRecord {
    std::string identifier, className, name, image;
};
// The page table's pages whose class is one of the five (others make no
// page); "Panels" of the table.
std::vector<PageRecord> readPageTable(const plat::ValueRef& table);
// The table: the main bundle's Resources first, then the bundle's.
plat::ValueRef findPageTable(const std::filesystem::path& mainResources,
                             const std::filesystem::path& bundleResources);

} // namespace prefdeck

class Prefdeck final : public UPPanelBase {
  public:
    // The bundle's Resources folder (the tests give another).
    explicit Prefdeck(std::filesystem::path resources = {});
    ~Prefdeck() override;

    void setPanelOptions(plat::ValueRef options) override;
    void runModal() override;
    void terminate() override;

    prefdeck::PrefdeckModel& model() { return model_; }
    const std::vector<std::string>& items() const { return items_; }
    const std::string& selectedIdentifier() const { return selected_; }
    // Switches to a toolbar item (-1: the remembered page, as at start-up).
    void switchToItem(int item);
    void pressOK();
    void pressCancel();
    // The window closes: the page remembered, the result sent.
    void windowWillClose();
    // "Check Now" / "Cancel" on the Updates page.
    void checkNow();
    prefdeck::UpdateCheck& updates() { return *updates_; }
    // The shown sheet's button: 1 the default, 0 the alternate.
    void pressSheetButton(int code);

  protected:
    bool hasAttachedSheet() const override { return sheetShown_; }
    void endAttachedSheet(int code) override;
    void restoreSheet() override;

  private:
    void setChecking(bool checking);
    bool showSheet(prefdeck::UpdateSheet sheet);
    void hideSheet();
    bool buildWindow();
    void disposeWindow();
    void showValues();
    void controlChanged(int tag);
    // The interval field's typed text becomes its value; false when
    // nothing new was typed.
    bool takeTypedInterval();
    // The interval field's keys: text the number check refuses is put back
    // with a beep.
    plat::OSStatus intervalKey(plat::EventHandlerCall& next, plat::CarbonEvent& e);
    plat::OSStatus handle(plat::CarbonEvent& event);
    void pushValues();
    void fillPopups();
    void popupChanged(prefdeck::PageControl& control);
    void fillFontMenu(plat::MenuRef menu, prefdeck::PageControl& control, const plat::ValueRef& defaults);
    void updateFontPopUp();

    std::filesystem::path resources_;
    // The program's own resources (the transitions' names).
    std::filesystem::path mainResources_;
    prefdeck::PrefdeckModel model_;
    std::vector<prefdeck::PageRecord> pages_;
    std::vector<std::string> items_;
    std::string titleKey_, titleTable_; // the window title's key and table
    std::string selected_;
    std::optional<int> result_;
    prefdeck::PageControls controls_;
    plat::WindowRef window_ = nullptr;
    plat::EventHandlerRef handler_;
    plat::EventHandlerRef fontHandler_;
    plat::EventHandlerRef intervalHandler_;
    bool fontsFetched_ = false; // the font pop-up asked once this showing
    // The pop-ups' menus, made with the window and freed with it.
    std::vector<plat::MenuRef> menus_;
    bool ended_ = false;
    std::unique_ptr<prefdeck::UpdateCheck> updates_;
    bool sheetShown_ = false;
};
