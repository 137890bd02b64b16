/*
 * Feeds a chosen folder's files to a list browser and answers the browser's questions about them.
 * The controller makes the table view and hands it the folder as its data source. The view then
 * turns item ids back into files to supply cell text and row order, leaving other properties to
 * its base class. A flag lent from outside reports the controller's end.
 */
#pragma once
// A panel window controller of the tests' own: the chosen folder's files
// in a one-column table of names on 'BWSR' 1.

#include "frameworks/albumport/iAppsModelController.h"
#include "frameworks/albumport/iAppsViews.h"

namespace albumport_test {

inline constexpr DataBrowserPropertyID kNameColumn = plat::osType("name");

class NameTableView : public iAppsFileTableView {
  public:
    NameTableView(XWindow* window, UInt32 signature, UInt32 id)
        : iAppsFileTableView(window, signature, id) {
        // Called from this body because virtual calls made here already reach this class's
        // overrides; made from a base constructor they would miss them.
        PostConstructor();
    }
    void ConfigureUI() override {
        plat::addDataBrowserListViewColumn(MacControl(), {kNameColumn, plat::DataBrowserColumnType::Text,
                                                          "Name", 220});
        iAppsFileTableView::ConfigureUI();
    }
    OSStatus GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override {
        FileItem* file = ItemToFile(ItemIDToItem(id));
        if (property != kNameColumn || !file || setValue)
            return iAppsFileTableView::GetSetItemData(id, property, data, setValue);
        CFStringRef name = file->GetDisplayName();
        return plat::setDataBrowserItemDataText(data, name ? name->utf8() : std::string());
    }
    bool ItemComparison(DataBrowserItemID a, DataBrowserItemID b,
                        DataBrowserPropertyID property) override {
        FileItem* fa = ItemToFile(ItemIDToItem(a));
        FileItem* fb = ItemToFile(ItemIDToItem(b));
        if (property != kNameColumn || !fa || !fb)
            return iAppsFileTableView::ItemComparison(a, b, property);
        CFStringRef na = fa->GetDisplayName(), nb = fb->GetDisplayName();
        // Names compare byte by byte, so "Zoo" comes before "apple"; a file without a name counts
        // as empty and sorts first.
        return (na ? na->utf8() : "") < (nb ? nb->utf8() : "");
    }
};

class TableWindowController : public iAppsWindowController {
  public:
    TableWindowController(IBNibRef nib, std::string_view name, iAppsModelController* model)
        : iAppsWindowController(nib, name, model) {}
    ~TableWindowController() override {
        if (destroyed) *destroyed = true;
    }
    iAppsFileView* NewFileView() override {
        return new NameTableView(GetWindow(), plat::osType("BWSR"), 1);
    }
    void ShowFolderFiles(iAppsFolderView::Folder* folder) override {
        // A folder that is not a FolderWrapper casts to null, and the view is then given a null
        // source.
        if (iAppsFileView* view = GetFileView())
            view->SetDataSource(dynamic_cast<FolderWrapper*>(folder));
    }
    OSType iAppIconCreator() override { return kiAppsIconCreator; }
    OSType iAppIconType() override { return plat::osType("musi"); }

    // Optional and owned by whoever sets it; it must outlive the controller, whose destructor
    // writes through it.
    bool* destroyed = nullptr;
};

} // namespace albumport_test
