#pragma once
// The page sounds: a sound object on a page plays its own 'tWAV' resource
// through an RSound, loaded into memory from the page's archive. Installed
// as the pages' sound maker while the sound layer runs.

#include "documents/pages/PageEngines.h"

namespace Pictorion {

class RAudioPageSoundMaker final : public RPageSoundMaker {
  public:
    std::unique_ptr<RPageSound> MakeSound(uint16_t id, int16_t flags,
                                          resArchive archive) override;
};

// Installs the maker (once the sound layer runs) and removes it again.
void InstallPageSounds();
void RemovePageSounds();

} // namespace Pictorion
