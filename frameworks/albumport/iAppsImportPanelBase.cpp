/*
 * Runs an import panel's whole life: builds its parts, loads and saves its options, shows the
 * window modally and hands out what was chosen. The work goes through the model controller, which
 * holds the options, the selection limits and the last run's result, while the plug-in's overrides
 * supply the parts. init must come first, since the other panel methods use the parts without
 * checking them. The registry beside it maps class names to the functions that make panels.
 */
#include "frameworks/albumport/iAppsImportPanelBase.h"

#include "frameworks/albumport/XUserDefaults.h"

#include "platform/core/foundation/Exception.h"

// A panel whose init raised halfway is deleted too; the parts not yet made are still null, which
// delete ignores.
iAppsImportPanelBase::~iAppsImportPanelBase() {
    delete mModelController;
    delete mDataSource;
    delete mBundleID;
}

void iAppsImportPanelBase::Release() {
    if (--mCount == 0) delete this;
}

void iAppsImportPanelBase::notImplemented(const char* operation) const {
    throw plat::Exception("NSInvalidArgumentException",
                          std::string("-[") + className() + " " + operation +
                              "]: unrecognized selector sent to instance");
}

AlbumportBundleID* iAppsImportPanelBase::newBundleID() {
    notImplemented("newBundleID");
}
iAppsModelController* iAppsImportPanelBase::newModelController() {
    notImplemented("newModelController");
}
iAppsWindowControllerDataSource* iAppsImportPanelBase::newDataSource() {
    notImplemented("newDataSource");
}
iAppsWindowController* iAppsImportPanelBase::newWindowController() {
    notImplemented("newWindowController");
}
std::string iAppsImportPanelBase::optionsKeyInUserDefaults() {
    notImplemented("optionsKeyInUserDefaults");
}

// The bundle identity is made first because it supplies the defaults, and these are registered
// before the options key is looked up. A part that raises here leaves the panel to its maker,
// which deletes it.
void iAppsImportPanelBase::init() {
    mBundleID = newBundleID();
    mModelController = newModelController();
    mDataSource = newDataSource();
    XUserDefaults& defaults = XUserDefaults::standardUserDefaults();
    defaults.registerDefaults(mBundleID->registrationDefaults());
    if (CFDictionaryRef stored = defaults.objectForKey(optionsKeyInUserDefaults()))
        mModelController->SetOptions(stored);
}

void iAppsImportPanelBase::setAllowsMultipleSelection(bool allows) {
    mModelController->SetAllowsMultipleSelection(allows);
}
bool iAppsImportPanelBase::allowsMultipleSelection() {
    return mModelController->GetAllowsMultipleSelection();
}
void iAppsImportPanelBase::setCanChooseDirectories(bool can) {
    mModelController->SetCanChooseDirectories(can);
}
bool iAppsImportPanelBase::canChooseDirectories() {
    return mModelController->GetCanChooseDirectories();
}
void iAppsImportPanelBase::setCanChooseFiles(bool can) {
    mModelController->SetCanChooseFiles(can);
}
bool iAppsImportPanelBase::canChooseFiles() {
    return mModelController->GetCanChooseFiles();
}

// With defaults A=1, B=2, giving B=3 yields A=1, B=3; giving A=5 next yields A=5, B=2, since each
// call starts again from the defaults. Raises when the bundle has no dictionary under the options
// key.
void iAppsImportPanelBase::setOptions(CFDictionaryRef given) {
    CFDictionaryRef defaults = mBundleID->registrationDefaults();
    CFDictionaryRef fallback = defaults ? defaults->get(optionsKeyInUserDefaults()) : nullptr;
    if (!fallback || !fallback->is(plat::ValueKind::Dictionary))
        iApps::raiseAssertion("[defaultOptions isKindOfClass:[NSDictionary class]]",
                              "iAppsImportPanelBase", 123);
    CFDictionaryRef result = fallback;
    if (const plat::Dictionary* entries = iApps::dictionaryOf(given)) {
        // The keys are merged into a copy, as writing into the fallback would alter the bundle's
        // own defaults.
        result = fallback->deepCopy();
        for (const auto& [key, value] : *entries)
            result->set(key, value);
    }
    mModelController->SetOptions(result);
}

CFDictionaryRef iAppsImportPanelBase::options() {
    return mModelController->GetOptions();
}

CFURLArrayRef iAppsImportPanelBase::URLs() {
    return mModelController->GetLastSelectedURLs();
}

CFArrayRef iAppsImportPanelBase::filenames() {
    CFURLArrayRef urls = URLs();
    if (!urls || urls->empty()) return nullptr;
    plat::Array paths;
    // A null URL becomes an empty string, so the paths keep the same positions as the URLs.
    for (const CFURLRef& url : *urls)
        paths.push_back(plat::Value::string(std::string_view(url ? url->path() : std::string())));
    return plat::Value::array(std::move(paths));
}

int iAppsImportPanelBase::runModalForTypes(const std::vector<std::string>* types) {
    iAppsWindowController* window = newWindowController();
    try {
        window->PostConstructor();
    } catch (...) {
        // No run has started that could close the window, so its reference is given back here.
        window->Release();
        throw;
    }
    XUserDefaults& defaults = XUserDefaults::standardUserDefaults();
    defaults.synchronize();
    // Null types give a null set, which filters nothing; an empty vector gives an empty set, which
    // matches no type.
    mModelController->SetDisplayableFileTypes(
        types ? std::make_shared<const std::set<std::string>>(types->begin(), types->end())
              : nullptr);
    mModelController->SetWindowController(window);
    // Must follow PostConstructor, which makes the folder view that receives the source.
    window->SetDataSource(mDataSource);
    window->RunModal();
    // The window may be gone after the run, so the result is read from the model, which the panel
    // owns.
    const int result = mModelController->GetLastResult();
    // Only OK saves the options; after Cancel the stored ones stay as they were.
    if (result == 1) defaults.setObject(optionsKeyInUserDefaults(), mModelController->GetOptions());
    defaults.synchronize();
    return result;
}

iAppsPanelRegistry& iAppsPanelRegistry::shared() {
    static iAppsPanelRegistry registry;
    return registry;
}

void iAppsPanelRegistry::add(iAppsPanelClass panelClass) {
    if (panelClass.name.empty() || !panelClass.iAppsImportPanel) return;
    // The key is copied out first because the same call moves the class, name included, into the
    // map.
    std::string name = panelClass.name;
    mClasses.emplace(std::move(name), std::move(panelClass));
}

const iAppsPanelClass* iAppsPanelRegistry::find(std::string_view name) const {
    auto found = mClasses.find(name);
    return found == mClasses.end() ? nullptr : &found->second;
}
