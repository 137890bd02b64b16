#pragma once
// What the stamp editor asks of the stamp panel that opens it: the stamp's
// picture as the installed library holds it (for revert), taking the
// edited picture when the child is done, and the listener that closes the
// editor on message 8000. The stamp panel implements it; tests a fake.

#include <cstdint>

class memObject;

namespace Pictorion {

class CListener;

// Told to the panel's listener when the child is done: close the editor.
constexpr uint32_t kMsgStampEditorDone = 8000;

class IStampPanel {
  public:
    virtual ~IStampPanel() = default;
    // A handle of the stamp's bitmap record as installed, the caller's to
    // free; none when there is none.
    virtual memObject* GetOriginalStampBitmap() = 0;
    // The editor's result: `store` is the changed flag; `bitmap` a new
    // handle of the edited record that the panel takes over, or none when
    // the picture it handed over was changed in place (or nothing changed).
    virtual void StoreEditedStamp(bool store, memObject* bitmap) = 0;
    // The listener that hears kMsgStampEditorDone; none: nobody.
    virtual CListener* GetStampEditorListener() = 0;
};

} // namespace Pictorion
