#pragma once
// The registration of the custom window and control classes that interface
// descriptions place: one registrar per class, made once for the process
// (before main, by the shell's static initialisation), in this order: the
// custom window, the custom control, the skinned push button, the static
// text, the progress bar, the link, the scrolling text box and the picture.
// The registrations last until the process ends.

#include "frameworks/widgetry/ToolboxObject.h"

namespace Pictorion {

// One class T registered while it lives: a class registered already is left
// as it is (a second registrar changes nothing). Its destructor forgets the
// class's reference, then unregisters it.
template <class T> class DefaultToolboxObjectRegistrar final : public Widgetry::ToolboxObjectRegistrator {
  public:
    explicit DefaultToolboxObjectRegistrar(void* userData = nullptr) {
        if (T::GetClassReference()) return;
        if (Register(T::GetClassID(), T::GetBaseClassReference(), T::GetHandledEventsCount(),
                     T::GetHandledEventsSpec(), T::HandleEventEntry, userData) == 0)
            T::SetClassReference(GetClassReference());
    }
    ~DefaultToolboxObjectRegistrar() override {
        if (GetClassReference() && T::GetClassReference() == GetClassReference())
            T::SetClassReference(nullptr);
    }
};

class ToolboxObjectManager {
  public:
    // Makes the eight registrars; the toolbox's own pane, check box and
    // switch are registered with them.
    ToolboxObjectManager();
    // Leaves the registrars: the classes stay registered.
    ~ToolboxObjectManager() = default;
    ToolboxObjectManager(const ToolboxObjectManager&) = delete;
    ToolboxObjectManager& operator=(const ToolboxObjectManager&) = delete;

    size_t RegistrarCount() const { return kRegistrars; }

  private:
    static constexpr size_t kRegistrars = 8;
    Widgetry::ToolboxObjectRegistrator* registrars_[kRegistrars] = {};
};

// The process's manager, made by the static initialisation of the shell
// (and by the first call, whichever comes first).
ToolboxObjectManager& TheToolboxObjectManager();

} // namespace Pictorion
