#include "shell/RAppSeams.h"
#include "shell/RNoticeAlerts.h"

#include "framework/files/files.h"
#include "frameworks/upcheck/Upcheck.h"

#include <map>

namespace Pictorion {

namespace {

// A picture without a document file, until the portfolio makes real ones.
class PlaceholderPage final : public RCurrentPage {
  public:
    fileSpec GetFile() const override { return fileSpec(); }
    void UpdateEditMenu() override {}
};

struct StandInState {
    std::string user;
    std::map<std::string, std::string> userValues;
};

StandInState& state() {
    static StandInState s;
    return s;
}

RAppSeams standIns() {
    RAppSeams s;
    s.isValidUserName = [](const std::string& name) {
        if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
        if (name[0] == '.') return false;
        return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
    };
    s.portfolioUserName = [] { return state().user; };
    s.loadPortfolioUser = [](const std::string& name) { state().user = name; };
    s.newUntitledPage = []() -> RPageRef { return std::make_shared<PlaceholderPage>(); };
    s.getAppNumber = [](const std::string&) { return std::optional<int32_t>(); };
    s.getUserValue = [](const std::string& key) -> std::optional<std::string> {
        auto it = state().userValues.find(key);
        if (it == state().userValues.end()) return std::nullopt;
        return it->second;
    };
    s.setUserValue = [](const std::string& key, const std::string& value) {
        state().userValues[key] = value;
    };
    // An existing file counts as opened until documents can be opened.
    s.openDocument = [](const std::string& path) {
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        return int16_t(file.isValid() && fileExists(file) == 0 ? 0 : 1);
    };
    s.checkForUpdates = [](const std::string& address, const std::string& object) {
        CFUCheckForUpdates(address, object);
    };
    s.runAlertWithCheckBox = [](const tString& checkBox, const tString& text, int16_t kind) {
        return RunNoticeAlert(text, kind, checkBox.c_str());
    };
    return s;
}

RAppSeams& installed() {
    static RAppSeams seams = standIns();
    return seams;
}

} // namespace

RAppSeams& AppSeams() {
    return installed();
}

void ResetAppSeams() {
    state() = {};
    installed() = standIns();
}

} // namespace Pictorion
