#pragma once
// Pictorion::RPronounceDlg: the pronunciation dialog the text panel opens,
// where the child hears words read with the user's pronunciations. The
// panel knows it only by this interface: while open it sends its owner 249
// (data: a text block from memNewPtr, value: its length; read with the
// pronunciations), 251 (the same, read as written), 252 (stop) and its
// closing message when it closes; it hears 250 when the reading ended.
// The dialog itself comes with the pronunciation dictionary, which installs
// its maker; until then none is made and the panel's button stays greyed.

#include "framework/events/CListener.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class RPronounceDlg {
  public:
    static constexpr uint32_t kReadingEndedMessage = 250;

    virtual ~RPronounceDlg() = default;
    // 0 when it opened (the easel's dialog flag is set while it is open).
    virtual int16_t Open() = 0;
    // Messages from its owner (250).
    virtual void Tell(uint32_t message) = 0;
};

// Makes the dialog for an owner and its closing message; none when there is
// no dialog to make.
using RPronounceDlgMaker =
    std::function<std::unique_ptr<RPronounceDlg>(CListener* owner, uint32_t closingMessage)>;
// Installs the maker (empty: none); answers the one there was.
RPronounceDlgMaker SetPronounceDlgMaker(RPronounceDlgMaker maker);
// Whether a maker is installed.
bool HasPronounceDlgMaker();
std::unique_ptr<RPronounceDlg> MakePronounceDlg(CListener* owner, uint32_t closingMessage);

} // namespace Pictorion
