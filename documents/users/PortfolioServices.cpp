/*
 * Holds the installed services and falls back to a built-in set when there are none, so callers of
 * GetPortfolioServices need no null check on its answer. The built-in set opens nothing: it
 * answers null for slide shows and libraries, and a page that carries only a file name.
 */
#include "documents/users/PortfolioServices.h"

#include "framework/global/globals.h"
#include "framework/saving/uniqueNames.h"

#include <string>
#include <utility>

namespace Pictorion {

namespace {

constexpr const char* kPictureExtension = ".dbx";

// Until the picture documents make pages for it, the portfolio's new
// picture is only its free file name; slide shows and libraries cannot be
// opened yet.
class StandInServices : public RPortfolioServices {
  public:
    struct NamedPage : RUntitledPage {
        explicit NamedPage(fileSpec file) : file(std::move(file)) {}
        fileSpec GetFile() const override { return file; }
        fileSpec file;
    };
    std::unique_ptr<RPortfolioDocument> MakeDocument(const fileSpec&) override { return nullptr; }
    std::unique_ptr<RPortfolioLibrary> MakeLibrary(const fileSpec&, uint32_t, int16_t,
                                                   int16_t) override {
        return nullptr;
    }
    std::unique_ptr<RUntitledPage> CreateUntitledPageIn(const fileSpec& folder) override {
        tString text;
        GetLocalizedString(text, "PaintMode", "DefaultPageName");
        // Without a string the base name is empty, and MakeUniqueFileName works from the extension
        // alone.
        std::string name = text.cfString() ? text.cfString()->utf8() : std::string();
        fileSpec file;
        if (MakeUniqueFileName(folder, name, kPictureExtension, &file, 0, {}, false) != 0)
            return nullptr;
        return std::make_unique<NamedPage>(file);
    }
};

RPortfolioServices* gServices = nullptr;

} // namespace

RPortfolioServices* SetPortfolioServices(RPortfolioServices* services) {
    return std::exchange(gServices, services);
}

RPortfolioServices* GetPortfolioServices() {
    // Built on the first call and kept until the program ends; callers must not delete the
    // pointer.
    static StandInServices standIn;
    return gServices ? gServices : &standIn;
}

} // namespace Pictorion
