#pragma once
// The base of every import panel. A plug-in's panel class derives from it
// and makes the panel's parts (bundle identity, model controller, data
// source, window controller) and names its options key; the base keeps
// the options in the user's defaults over the bundle's "DefaultOptions",
// runs the window modally and hands out the chosen files.
//
// Panels are counted: iAppsImportPanel() answers a new panel with one
// reference, which the caller gives back with Release().
//
// Panel classes are known by name only through the panel registry: a
// plug-in bundle exports AlbumportRegisterPanels, which adds its classes.

#include "frameworks/albumport/AlbumportBundleID.h"
#include "frameworks/albumport/iAppsModelController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class iAppsImportPanelBase {
  public:
    iAppsImportPanelBase() = default;
    virtual ~iAppsImportPanelBase();
    iAppsImportPanelBase(const iAppsImportPanelBase&) = delete;
    iAppsImportPanelBase& operator=(const iAppsImportPanelBase&) = delete;

    // A new initialised panel of the class.
    template <class Panel> static Panel* iAppsImportPanel() {
        Panel* panel = new Panel();
        try {
            panel->init();
        } catch (...) {
            delete panel;
            throw;
        }
        return panel;
    }

    void Retain() { ++mCount; }
    void Release();

    // Makes the parts, registers the bundle's default options and gives
    // the model the options the user's defaults answer.
    void init();

    // What each plug-in supplies; the base raises as not implemented.
    virtual AlbumportBundleID* newBundleID();
    virtual iAppsModelController* newModelController();
    virtual iAppsWindowControllerDataSource* newDataSource();
    virtual iAppsWindowController* newWindowController();
    virtual std::string optionsKeyInUserDefaults();
    // The panel's class name, as registered.
    virtual std::string className() const = 0;

    void setAllowsMultipleSelection(bool allows);
    bool allowsMultipleSelection();
    void setCanChooseDirectories(bool can);
    bool canChooseDirectories();
    void setCanChooseFiles(bool can);
    bool canChooseFiles();
    // The given keys merged over the bundle's default options (not over
    // earlier ones); none: the default options themselves.
    void setOptions(CFDictionaryRef options);
    CFDictionaryRef options();
    CFURLArrayRef URLs();
    // The URLs' paths; none when there are no URLs.
    CFArrayRef filenames();
    // The run's result: 1 OK, 0 Cancel, -2 not run. Types: lower-case
    // extensions or quoted type codes; none lists every file.
    int runModalForTypes(const std::vector<std::string>* types);

    iAppsModelController* modelController() const { return mModelController; }
    AlbumportBundleID* bundleID() const { return mBundleID; }
    iAppsWindowControllerDataSource* dataSource() const { return mDataSource; }

  private:
    [[noreturn]] void notImplemented(const char* operation) const;

    long mCount = 1;
    iAppsModelController* mModelController = nullptr;
    AlbumportBundleID* mBundleID = nullptr;
    iAppsWindowControllerDataSource* mDataSource = nullptr;
};

// A panel class as a plug-in registers it.
struct iAppsPanelClass {
    std::string name;
    // The class operation iAppsImportPanel: a new panel with one reference.
    std::function<iAppsImportPanelBase*()> iAppsImportPanel;
    // The class operation sourceApplicationPresents.
    std::function<bool()> sourceApplicationPresents;
};

// The registry's entry for a panel class: `Panel::initialize()` runs before
// each new panel is made, and the class answers whether its source
// application is present.
template <class Panel> iAppsPanelClass iAppsPanelClassOf(std::string name) {
    return {std::move(name),
            [] {
                Panel::initialize();
                return iAppsImportPanelBase::iAppsImportPanel<Panel>();
            },
            [] { return Panel::sourceApplicationPresents(); }};
}

class iAppsPanelRegistry {
  public:
    static iAppsPanelRegistry& shared();
    // A name registered again keeps its first class.
    void add(iAppsPanelClass panelClass);
    const iAppsPanelClass* find(std::string_view name) const;
    // Forgets every class (tests).
    void clear() { mClasses.clear(); }

  private:
    std::map<std::string, iAppsPanelClass, std::less<>> mClasses;
};

// The version of the registration a plug-in is built against.
inline constexpr uint32_t kAlbumportPanelABI = 1;

// Each plug-in bundle exports this function; the framework calls it once
// when it loads the bundle. 0 when the plug-in registered its classes.
using AlbumportRegisterPanelsFunction = int (*)(iAppsPanelRegistry* registry, uint32_t abi);
inline constexpr const char* kAlbumportRegisterPanelsName = "AlbumportRegisterPanels";
