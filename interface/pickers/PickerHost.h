#pragma once
// What the colour and texture pickers ask of the application: its
// clipboard-enable flag, which is off while a picker is open. The
// application installs its answer; tests install a double. Without one the
// flag is not touched.

namespace Pictorion {

class RPickerHost {
  public:
    virtual ~RPickerHost() = default;
    virtual void SetClipboardEnabled(bool on) = 0;
};
// The installed host (NULL: none); answers the one it replaced.
RPickerHost* SetPickerHost(RPickerHost* host);
RPickerHost* GetPickerHost();

void PickerSetClipboardEnabled(bool on);

} // namespace Pictorion
