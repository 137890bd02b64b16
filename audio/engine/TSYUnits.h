#pragma once
// What the program's own audio units share: their descriptions, their
// registration inside the process, the output and adapter bases, and the
// tracker that names their parameters from the bundle's strings.
//
// All the units are linked into the program; the component bundle calls
// load nothing and answer 0, so sound start-up never fails for a missing
// plug-ins folder.

#include "audio/engine/AUGraphWrapper.h"
#include "platform/audiounit/UnitBase.h"
#include "platform/audiounit/UnitRegistry.h"

#include <map>
#include <memory>
#include <string>

inline constexpr uint32_t kTSYManufacturer = plat::unitCode("TSY ");

ComponentDescription TSYStereoPanDescription();   // 'aufx' 'SPAN'
ComponentDescription TSYTimeManagerDescription(); // 'aufx' 'TMNG'
ComponentDescription TSYBufferDescription();      // 'aufx' 'BUFF'
ComponentDescription TSYFileInputDescription();   // 'INPT' 'FILE'
ComponentDescription TSYFileOutputDescription();  // 'auou' 'FILE'

inline constexpr const char* kTSYStereoPanIdentifier =
    "com.tessaly.audio.stereopan.effect.component";
inline constexpr const char* kTSYTimeManagerIdentifier =
    "com.tessaly.audio.time.manager.component";
inline constexpr const char* kTSYFileInputIdentifier = "com.tessaly.audio.file.input.component";

// Unregisters every component matching the description, registers the
// factory for it and makes it the default of its type (flags 7). Answers
// the new component, 0 when it could not be registered.
plat::ComponentId RegisterComponentInProcess(const ComponentDescription& description,
                                             plat::UnitFactory factory);

// Kept for the sound layer's start-up: there are no bundles to load.
OSStatus RegisterComponentBundles(const char* entryPointName = nullptr);
OSStatus UnregisterComponentBundles();

class AUOutputBase : public plat::UnitBase {
  public:
    AUOutputBase(uint32_t inputs, uint32_t outputs, uint32_t groups = 0);
    virtual OSStatus Start() { return 0; }
    virtual OSStatus Stop() { return 0; }

  protected:
    plat::UnitStatus start() override;
    plat::UnitStatus stop() override;
};

class AUAdapterBase : public plat::UnitBase {
  public:
    AUAdapterBase(uint32_t inputs, uint32_t outputs, uint32_t groups = 0);
};

class AUParameterNameTracker {
  public:
    // The identifier names the unit; names are looked up in the main bundle.
    explicit AUParameterNameTracker(const char* identifier);
    virtual ~AUParameterNameTracker() = default;

    // "Parameter 1", "Parameter 2", ... for the ids a unit does not name.
    virtual std::string GetKeyForParameter(uint32_t id);
    // The name from the bundle's strings under the key (the key when
    // missing), kept whole once asked for.
    const char* GetParameterName(uint32_t id);

  private:
    std::map<uint32_t, std::string> mNames;
    long mDefaultKeyCount = 0;
};
