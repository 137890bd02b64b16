/*
 * Keeps the user's saved slide shows as an array of paths, which each change reads into a set,
 * alters and stores back whole. The temporary RUserFile supplies the user's key and synchronises
 * the domain when it goes out of scope.
 */
#include "documents/prefs/SavedSlideShows.h"

#include "documents/prefs/RUserFile.h"
#include "documents/users/CurrentUser.h"

#include <set>
#include <string>

namespace Pictorion {

namespace {

// A missing or wrong value gives an empty set, and items that are not strings are left out.
std::set<std::string> toSet(const plat::ValueRef& array) {
    std::set<std::string> paths;
    if (!array || !array->is(plat::ValueKind::Array)) return paths;
    for (const plat::ValueRef& item : *array->asArray())
        if (auto path = item ? item->asUTF8() : std::nullopt) paths.insert(*path);
    return paths;
}

void store(const RUserFile& prefs, const std::set<std::string>& paths) {
    plat::Array items;
    for (const std::string& path : paths)
        items.push_back(plat::Value::string(path));
    prefs.SetUserValue(plat::Value::array(std::move(items)), kSavedSlideShowKey);
}

} // namespace

void AddSavedSlideShow(const fileSpec& file) {
    if (!file.isValid()) return;
    RCurrentUser* user = GetCurrentUser();
    if (user && user->ContainsDocument(file.path())) return;
    RUserFile prefs;
    std::set<std::string> paths = toSet(prefs.CopyUserValue(kSavedSlideShowKey));
    // The set drops duplicates and sorts: adding "/a" to "/b", "/a" stores "/a", "/b".
    paths.insert(file.path());
    store(prefs, paths);
}

void RemoveSavedSlideShow(const fileSpec& file) {
    if (!file.isValid()) return;
    RUserFile prefs;
    plat::ValueRef stored = prefs.CopyUserValue(kSavedSlideShowKey);
    // With no list stored, nothing is written; removing the last path, however, leaves an empty
    // array.
    if (!stored) return;
    std::set<std::string> paths = toSet(stored);
    paths.erase(file.path());
    store(prefs, paths);
}

} // namespace Pictorion
