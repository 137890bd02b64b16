#pragma once
// Glimpsel.bundle's principal class: the movie open panel run for the
// program. Options (all optional): "FileTypesKey" (name extensions),
// "RunForDirectoryKey" (a folder's URL or path), "OpenPanelTitleKey",
// "DefaultButtonTitleKey". The result goes to the delegate as
// {"UPPanelResult": 0 OK / 2 Cancel / 1 other, "UsersSelectionKey": the
// chosen files' URL strings}. It shares the panels' delegate handling but
// not their base: a normal window level, options kept, no sheets, and
// terminate does nothing.

#include "plugins/glimpsel/DBXMovieOpenPanel.h"
#include "plugins/panelbase/UPDelegateHolder.h"

#include <memory>

// The level of ordinary windows, where the panel starts.
inline constexpr int kGlimpselNormalWindowLevel = 0;

class Glimpsel final : public UPUniPanel {
  public:
    Glimpsel();
    ~Glimpsel() override;

    void setPanelOptions(plat::ValueRef options) override;
    void setDelegate(UPPanelDelegate* delegate) override { delegate_.set(delegate); }
    void setWindowLayer(int level) override { windowLevel_ = level; }
    void run() override { runModal(); }
    void runModal() override;
    void terminate() override {}
    void showWindow() override {}
    void hideWindow() override {}

    UPPanelDelegate* delegate() const { return delegate_.get(); }
    const plat::ValueRef& panelOptions() const { return options_; }
    int windowLevel() const { return windowLevel_; }
    // The panel's options from the kept dictionary.
    glimpsel::DBXMovieOpenPanel::Options panelSetup() const;
    // Sends the result of an end code and the chosen paths.
    void openPanelDidEnd(int code, const std::vector<std::string>& paths);

  private:
    UPDelegateHolder delegate_;
    plat::ValueRef options_;
    int windowLevel_ = kGlimpselNormalWindowLevel;
    std::unique_ptr<glimpsel::DBXMovieOpenPanel> openPanel_;
};
