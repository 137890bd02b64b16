#pragma once
// What the portfolio asks of the layers that open slide shows, libraries and
// pictures, which sit above it or come later: a slide-show document over a
// project file, a library object over a library file, and a new untitled
// picture in a folder. The program installs its makers; tests install fakes.
// Until they do, a new picture is only a free file name in its folder, and
// no slide show or library can be opened.

#include "framework/files/filePath.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

// A slide show (project document) the portfolio holds open.
class RPortfolioDocument {
  public:
    virtual ~RPortfolioDocument() = default;
    // Reads the slides, asking the user to locate missing pictures; 0 on
    // success. May throw an integer code.
    virtual int32_t LoadSlides(int32_t flags) = 0;
    // Removes the slide entries.
    virtual void ClearSlides() = 0;
};

// A library object over a library file.
class RPortfolioLibrary {
  public:
    virtual ~RPortfolioLibrary() = default;
    virtual bool FileExists() = 0;
    // Writes an empty library file; 0 or a file code.
    virtual int32_t CreateFile() = 0;
};

// A picture page made by the portfolio, with the file it will be saved to.
class RUntitledPage {
  public:
    virtual ~RUntitledPage() = default;
    virtual fileSpec GetFile() const = 0;
};

class RPortfolioServices {
  public:
    virtual ~RPortfolioServices() = default;
    // A document over the project file; null when none can be made.
    virtual std::unique_ptr<RPortfolioDocument> MakeDocument(const fileSpec& file) = 0;
    // A library object on the file, with the content type and access words.
    virtual std::unique_ptr<RPortfolioLibrary>
    MakeLibrary(const fileSpec& file, uint32_t contentType, int16_t mode, int16_t access) = 0;
    // A free picture file name in the folder and a new page with a blank
    // canvas for it; null on failure.
    virtual std::unique_ptr<RUntitledPage> CreateUntitledPageIn(const fileSpec& folder) = 0;
};

// Installs the services (null removes them); answers the previous ones.
RPortfolioServices* SetPortfolioServices(RPortfolioServices* services);
// The installed services, else the stand-in.
RPortfolioServices* GetPortfolioServices();

} // namespace Pictorion
