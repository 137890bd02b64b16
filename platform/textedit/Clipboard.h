#pragma once
// The clipboard that editable text cuts to, copies to and pastes from: plain
// UTF-8 text. Two forms: SDL's system clipboard while SDL's video runs (the
// real display), else one held in memory for this process (headless runs
// and tests).

#include <memory>
#include <string>

namespace plat {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& utf8) = 0;
};

// The installed clipboard; without one, SDL's while its video runs, else the
// process's in-memory one.
Clipboard& clipboard();
// Installs a clipboard (none: back to the default choice).
void setClipboard(std::unique_ptr<Clipboard> board);
std::unique_ptr<Clipboard> makeMemoryClipboard();
// NULL when SDL's video is not running.
std::unique_ptr<Clipboard> makeSDLClipboard();

} // namespace plat
