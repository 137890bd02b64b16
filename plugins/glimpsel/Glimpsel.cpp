/*
 * Turns the kept option dictionary into the open panel's setup, runs the panel and sends its
 * outcome to the delegate. A run goes from runModal through panelSetup to the panel, then its end
 * code and paths pass through openPanelDidEnd. The options are read when a run starts, so a later
 * setPanelOptions counts for the next run.
 */
#include "plugins/glimpsel/Glimpsel.h"

#include "platform/core/Log.h"

Glimpsel::Glimpsel() = default;
Glimpsel::~Glimpsel() = default;

void Glimpsel::setPanelOptions(plat::ValueRef options) { options_ = std::move(options); }

glimpsel::DBXMovieOpenPanel::Options Glimpsel::panelSetup() const {
    glimpsel::DBXMovieOpenPanel::Options out;
    if (!options_ || !options_->is(plat::ValueKind::Dictionary)) return out;
    // A missing key or a value without a text form gives an empty string.
    const auto text = [&](const char* key) {
        plat::ValueRef v = options_->get(key);
        return v ? v->asUTF8().value_or(std::string()) : std::string();
    };
    out.title = text("OpenPanelTitleKey");
    out.prompt = text("DefaultButtonTitleKey");
    out.directory = text("RunForDirectoryKey");
    if (out.directory.rfind("file://", 0) == 0) out.directory.erase(0, 7);
    if (plat::ValueRef types = options_->get("FileTypesKey"); types && types->asArray())
        for (const plat::ValueRef& t : *types->asArray())
            if (auto name = t ? t->asUTF8() : std::nullopt) out.types.push_back(*name);
    return out;
}

void Glimpsel::openPanelDidEnd(int code, const std::vector<std::string>& paths) {
    std::vector<std::string> urls;
    for (const std::string& path : paths)
        urls.push_back(glimpsel::FileURLString(path));
    plat::logf(plat::LogLevel::Info, "glimpsel: ended with %d, %zu chosen",
               glimpsel::ResultNumber(code), urls.size());
    if (UPPanelDelegate* d = delegate_.get())
        d->panelDidEndWithData(glimpsel::ResultData(code, urls));
}

void Glimpsel::runModal() {
    // A new panel for every run, gone once its result is sent.
    openPanel_ = std::make_unique<glimpsel::DBXMovieOpenPanel>();
    std::vector<std::string> chosen;
    const int code = openPanel_->runModal(panelSetup(), &chosen);
    // Paths go out only with code 1; for another end the selection is empty, whatever `chosen`
    // holds.
    openPanelDidEnd(code, code == 1 ? chosen : std::vector<std::string>{});
    openPanel_.reset();
}
