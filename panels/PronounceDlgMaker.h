#pragma once
// How the text panel gets its pronunciation dialog: through a maker the
// program installs (shell/dialogs/RPronounceDlg), so that the panel's tests
// can give it a stand-in. Without a maker none is made and the panel's
// button stays greyed.

#include "shell/dialogs/RPronounceDlg.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

// Makes the dialog for an owner and its closing message; none when there is
// no dialog to make.
using RPronounceDlgMaker =
    std::function<std::unique_ptr<IPronounceDlg>(CListener* owner, uint32_t closingMessage)>;
// Installs the maker (empty: none); answers the one there was.
RPronounceDlgMaker SetPronounceDlgMaker(RPronounceDlgMaker maker);
// Whether a maker is installed.
bool HasPronounceDlgMaker();
std::unique_ptr<IPronounceDlg> MakePronounceDlg(CListener* owner, uint32_t closingMessage);

} // namespace Pictorion
