// A page's objects made from the header of its picture file.
#include "documents/DocumentServices.h"
#include "documents/pages/CompositeParts.h"
#include "documents/pages/PageFileTypes.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <cstdlib>
#include <vector>

namespace Pictorion {

namespace {

// A path read from the file and the object it animates.
struct LoadedPath {
    RPathAnimationData* path;
    uint32_t type;
    int16_t id;
};

} // namespace

int32_t RPageData::Load() {
    if (!fileOpen_)
        if (int32_t status = Open(0)) return status;
    RBusyCursor busy;
    return LoadObjects();
}

int32_t RPageData::LoadObjects() {
    if (objectsLoaded_) DeleteAllObjects();
    std::vector<LoadedPath> paths;
    int16_t scriptId = 0, partsId = 0;
    bool sawScript = false, sawParts = false;
    RIterator it;
    int16_t id = 0;
    uint32_t type = 0;
    dcRect r;
    int32_t value = 0;
    while (file_.NextEntry(it, &id, &type, &r, &value)) {
        if (RPageObject* object = CreatePageObject(id, type, &r, uint32_t(value), nullptr, this)) {
            if (auto* sound = dynamic_cast<RSoundPageObject*>(object))
                sound->SetSoundKind(id == 2 ? 1 : 0);
            AppendObject(object);
            if (auto* movie = dynamic_cast<RMoviePageObject*>(object)) {
                // The loop flag rides on a header entry of its own (the
                // read of its data fails: it has none).
                int32_t loop = 1;
                void* none = nullptr;
                uint32_t size = 0;
                file_.ReadResourceWithHeader(id, kMovieLoopResourceType, nullptr, &loop, &none, &size);
                std::free(none);
                movie->SetLoopFlag(int16_t(loop));
            }
            continue;
        }
        if (type == kPathResourceType) {
            uint32_t objectType = 0;
            int16_t objectId = 0;
            if (RPathAnimationData* path =
                    GetPathAnimations()->LoadOne(file_, id, &objectType, &objectId))
                paths.push_back({path, objectType, objectId});
        } else if (type == kScriptResourceType) {
            scriptId = id;
            sawScript = true;
        } else if (type == kPartsResourceType) {
            partsId = id;
            sawParts = true;
        }
    }
    // Each path belongs to its object once every object is there.
    for (const LoadedPath& loaded : paths)
        for (RPageObject* object : objects_)
            if (object->GetType() == loaded.type && object->GetId() == loaded.id) {
                loaded.path->SetPageObject(object);
                break;
            }
    objectsLoaded_ = 1;
    if (sawScript && sawParts)
        if (RBitMapPageObject* background = GetBackground()) {
            background->SetScriptId(scriptId);
            background->SetPartsId(partsId);
            background->SetHasComposite(true);
        }
    return 0;
}

} // namespace Pictorion
