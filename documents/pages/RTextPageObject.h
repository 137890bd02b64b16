#pragma once
// Pictorion::RTextPageObject ('tTXT'): a block of styled text on a page,
// typed into through the text editor attached while the page is shown.

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageObject.h"

#include <cstdint>

namespace Pictorion {

class RTextPageObject : public RPageObject, public RTextObjectView {
  public:
    RTextPageObject(uint32_t type, int16_t id);
    RTextPageObject(const RTextPageObject& source);
    ~RTextPageObject() override;

    void Hide() override { removed_ = 1; }
    void Show() override { removed_ = 0; }
    void ReleaseRuntime() override { runtimeLoaded_ = 0; }
    int32_t CreateRuntime(int16_t) override { return 0; }
    // The editor's stage object.
    vObject* GetStageSprite() const override;

    // The attached editor, null while there is none (not owned).
    RPageTextEditor* GetEditor() const override { return editor_; }
    void SetEditor(RPageTextEditor* editor) { editor_ = editor; }

  private:
    RPageTextEditor* editor_ = nullptr;
};

} // namespace Pictorion
