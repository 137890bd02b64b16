#pragma once
// An application object over an interface file (the nib): it installs the
// file's "MenuBar", answers command events on the application target and
// runs the application's event loop. Destroying it ends the process.

#include "frameworks/albumport/XController.h"

#include "platform/hitoolbox/InterfaceFile.h"

#include <memory>
#include <string_view>

using IBNibRef = plat::InterfaceFile*;

class XApp : public XEventHandler {
  public:
    // The interface file "<nibName>.plist" of the main bundle; a failing
    // status is thrown.
    explicit XApp(std::string_view nibName);
    // Disposes of the interface file, then ends the process.
    ~XApp() override;

    // CreateMenus(), then StartupAction().
    virtual void Initialize();
    // Installs the menu bar "MenuBar" of the interface file (thrown when it
    // has none).
    virtual void CreateMenus();
    virtual void StartupAction() {}
    // Runs the event loop until QuitApplicationEventLoop(); 0.
    virtual int Run();

    IBNibRef GetNibRef() const { return mNib.get(); }
    static void QuitApplicationEventLoop();

    // How the process ends; tests put their own in (null: the real exit).
    using ProcessEnd = void (*)();
    static ProcessEnd SetProcessEnd(ProcessEnd end);

  private:
    std::unique_ptr<plat::InterfaceFile> mNib;
};
