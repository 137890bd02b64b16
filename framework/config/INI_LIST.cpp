/*
 * Keeps numbered texts as a doubly linked list of nodes, each standing for one key of a profile
 * section, beside a key that holds the count. Load builds the list; edits are written at once or
 * marked changed, and Save writes what is marked. Nodes reach the profile through their list's
 * file_ and section_, so they cannot work without it. Numbers may have gaps, and count_ is a high
 * mark that edits raise but do not lower.
 */
#include "framework/config/INI_LIST.h"

#include "framework/config/profile.h"

#include <climits>
#include <cctype>

namespace {

constexpr size_t kValueBuffer = 2050;
constexpr int32_t kRefused = 1;

// The C library's case-insensitive compare, in ASCII.
bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
    // Equal only if both texts ended together: "ab" and "abc" stop at the end of the first and
    // differ.
    return *a == *b;
}

bool folderExists(const std::string& path) {
    fileSpec spec(path.c_str(), fileEncodingPOSIX);
    return spec.isValid() && spec.exists() == 0;
}

} // namespace

INI_LIST_NODE::INI_LIST_NODE(INI_LIST* owner, int16_t n, const char* text, uint16_t isChanged)
    : list(owner), number(n), value(text ? text : ""), changed(isChanged) {}

// A node takes itself out of the list, so deleting it is enough. Clear depends on this: its loop
// ends because each deletion moves first_ on.
INI_LIST_NODE::~INI_LIST_NODE() {
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    if (list && list->first_ == this) list->first_ = next;
}

std::string INI_LIST_NODE::Key() const {
    return list->keyOf(number);
}

// The key is made from the current number, so a renumbered node writes under its new key. An empty
// value removes the key; when there was none to remove, the mark is cleared too, though the code
// is still returned.
int32_t INI_LIST_NODE::Write() {
    std::string key = Key();
    int32_t code = profileWriteValue(&list->file_, list->section_.c_str(), key.c_str(),
                                     value.empty() ? nullptr : value.c_str());
    if (code == 0 || code == profileErrNotFound) changed = 0;
    return code;
}

int32_t INI_LIST_NODE::SetValue(const char* text, bool writeNow) {
    if (text && *text) {
        // A text that differs from the value only in letter case keeps the stored spelling: with
        // "Foo" held, "FOO" leaves "Foo".
        if (!sameIgnoringCase(text, value.c_str())) value = text;
    } else {
        value.clear();
    }
    if (writeNow) return Write();
    changed = 1;
    return 0;
}

INI_LIST::INI_LIST(const fileSpec& file, const char* section, const char* prefix, bool loadNow,
                   int16_t maximum, uint16_t mode)
    : file_(file), section_(section ? section : ""), prefix_(prefix ? prefix : ""),
      maximum_(maximum), mode_(mode) {
    if (loadNow) {
        profileLoad(&file_);
        if (int32_t code = Load(maximum)) {
            // The destructor does not run for an object whose constructor throws, so the nodes
            // loaded before the error are freed here.
            Clear(false);
            throw code;
        }
    }
    profileSetWriteThrough(&file_, mode_);
}

INI_LIST& INI_LIST::operator=(const INI_LIST& other) {
    if (this == &other) return *this;
    file_ = other.file_;
    section_ = other.section_;
    prefix_ = other.prefix_;
    count_ = other.count_;
    maximum_ = other.maximum_;
    mode_ = other.mode_;
    countChanged_ = other.countChanged_;
    // Clear leaves count_ alone, so the count copied above survives it.
    Clear(false);
    // Each node goes to the front, so the copy runs backwards: 1, 2, 3 becomes 3, 2, 1, and
    // ForEach visits it in that order.
    for (INI_LIST_NODE* n = other.first_; n; n = n->next)
        addFirst(n->number, n->value.c_str(), n->changed);
    return *this;
}

INI_LIST::~INI_LIST() {
    profileSetWriteThrough(&file_, 1);
    // Frees the nodes without writing, so edits still marked as changed are lost unless Save ran
    // before.
    Clear(false);
}

INI_LIST_NODE* INI_LIST::addFirst(int16_t number, const char* value, uint16_t changed) {
    auto* node = new INI_LIST_NODE(this, number, value, changed);
    if (!node) return nullptr;
    node->next = first_;
    if (first_) first_->prev = node;
    first_ = node;
    return node;
}

void INI_LIST::destroy(INI_LIST_NODE* node) { delete node; }

int32_t INI_LIST::writeCount() {
    int32_t code;
    // An empty list has no count key instead of a 0; Load reads the missing key as 0.
    if (count_ == 0) {
        code = profileWriteValue(&file_, section_.c_str(), countKey().c_str(), nullptr);
        if (code == profileErrNotFound) code = 0;   // nothing to remove
    } else {
        std::string digits = std::to_string(unsigned(count_));
        code = profileWriteValue(&file_, section_.c_str(), countKey().c_str(), digits.c_str());
    }
    if (code == 0) countChanged_ = 0;
    return code;
}

// Raises the count to take in `number`, held to the maximum when there is one: with a count of 5
// and a maximum of 6, number 8 gives 6. A number within the count changes nothing.
int32_t INI_LIST::growCount(int16_t number, bool writeNow) {
    if (maximum_ > 0 && number > maximum_) number = maximum_;
    if (number <= count_) return 0;
    count_ = number;
    if (writeNow) return writeCount();
    countChanged_ = 1;
    return 0;
}

// Paths written on another machine or volume are tried under the folder
// the profile file is in now.
std::string INI_LIST::reanchor(const std::string& value) {
    size_t slash = value.rfind('/');
    if (slash == std::string::npos) {
        relocated_ = 1;
        return value;
    }
    std::string folder = value.substr(0, slash);
    if (folderExists(folder)) return value;
    char here[2050];
    if (file_.getNativeParentPath(here, sizeof here) != 0) return value;
    std::string base(here);

    std::string candidate;
    size_t at = base.find(folder);
    // The old folder may appear whole inside the profile's folder: "/Work/a.txt" with the profile
    // in "/Volumes/New/Work/Docs" becomes "/Volumes/New/Work/a.txt", if that folder exists.
    if (!folder.empty() && at != std::string::npos) {
        if (folderExists(base.substr(0, at) + folder)) candidate = base.substr(0, at) + value;
    } else {
        // Drop the root and the first two components (a volume's mount point).
        size_t cut = 0;
        for (int i = 0; i < 3 && cut != std::string::npos; ++i)
            cut = folder.find('/', i == 0 ? 0 : cut + 1);
        if (cut != std::string::npos) {
            // For "/Volumes/Old/Work/a.txt" the cut is at the third slash and `rest` is "Work".
            // With the profile in "/Volumes/New/Work/Docs" the result is
            // "/Volumes/New/Work/a.txt".
            std::string rest = folder.substr(cut + 1);
            size_t match = rest.empty() ? std::string::npos : base.find(rest);
            if (match != std::string::npos && folderExists(base.substr(0, match) + rest))
                candidate = base.substr(0, match) + value.substr(cut + 1);
        }
    }
    if (candidate.empty()) return value;
    relocated_ = 1;
    return candidate;
}

int32_t INI_LIST::Load(int16_t maximum) {
    Clear(false);
    if (section_.empty() || prefix_.empty()) return kRefused;
    int32_t stored = 0;
    int32_t code = profileGetLong(&file_, section_.c_str(), countKey().c_str(), &stored, INT32_MIN,
                                  INT32_MAX);
    if (code == profileErrNoFile || code == profileErrNotFound) {
        stored = 0;
    } else if (code) {
        return code;
    }
    // The count is 16-bit: a larger stored number is cut to what it can hold.
    if (stored < 0) stored = 0;
    if (stored > INT16_MAX) stored = INT16_MAX;
    if (maximum > 0 && maximum < stored) stored = maximum;
    count_ = int16_t(stored);

    INI_LIST_NODE* last = nullptr;
    // Missing and empty entries are skipped and the others keep their numbers: a count of 4
    // without key 2 gives nodes 1, 3 and 4. An error ends the loop with the earlier nodes still in
    // the list.
    for (int16_t n = 1; n <= count_ && n > 0; ++n) {
        std::string key = keyOf(n);
        char value[kValueBuffer];
        code = profileGetString(&file_, section_.c_str(), key.c_str(), value, sizeof value, nullptr);
        if (code == profileErrNotFound) continue;
        if (code) return code;
        if (!value[0]) continue;
        std::string anchored = reanchor(value);
        auto* node = new INI_LIST_NODE(this, n, anchored.c_str(), 0);
        if (!node) return kRefused;
        // Appended at the end, so a loaded list runs in ascending order, unlike nodes added later
        // by addFirst.
        node->prev = last;
        if (last)
            last->next = node;
        else
            first_ = node;
        last = node;
        // With a count of 32767 the loop condition could not end the loop, as an int16_t has no
        // larger value.
        if (n == INT16_MAX) break;
    }
    return 0;
}

int32_t INI_LIST::Save(bool force) {
    uint16_t previous = profileSetWriteThrough(&file_, mode_);
    int32_t result = 0;
    if (force || countChanged_) result = writeCount();
    for (INI_LIST_NODE* n = first_; n; n = n->next) {
        int32_t code = force ? n->Write() : n->WriteIfChanged();
        // The first error is the one returned, but the remaining nodes are still written.
        if (!result) result = code;
    }
    // Goes through 1 even when writing was deferred before, so that what the cache holds reaches
    // the file; only then is deferral restored.
    profileSetWriteThrough(&file_, 1);
    if (previous == 0) profileSetWriteThrough(&file_, 0);
    return result;
}

bool INI_LIST::IsModified() const {
    if (countChanged_) return true;
    for (INI_LIST_NODE* n = first_; n; n = n->next)
        if (n->changed) return true;
    return false;
}

INI_LIST_NODE* INI_LIST::Find(int16_t number) const {
    for (INI_LIST_NODE* n = first_; n; n = n->next)
        if (n->number == number) return n;
    return nullptr;
}

void INI_LIST::ForEach(Visitor visit, void* userData) const {
    if (!visit) return;
    // Emptied nodes can remain in the list, waiting for Save or left after it, and are not shown
    // to the visitor.
    for (INI_LIST_NODE* n = first_; n; n = n->next)
        if (!n->value.empty()) visit(n->value.c_str(), n->number, userData);
}

int32_t INI_LIST::SetItem(const char* value, int16_t number, bool writeNow) {
    if (outOfRange(number)) return kRefused;
    if (INI_LIST_NODE* node = Find(number)) {
        int32_t code = node->SetValue(value, writeNow);
        // An emptied node goes only once its removal is written; until then it must stay for Save
        // to find.
        if (node->IsEmpty() && !node->changed) destroy(node);
        return code;
    }
    if (!value || !*value) return 0;
    INI_LIST_NODE* node = addFirst(number, value, 1);
    if (!node) return kRefused;
    int32_t result = writeNow ? node->Write() : 0;
    // The count is raised even when writing the node failed; the node's error is the one returned.
    int32_t code = growCount(number, writeNow);
    return result ? result : code;
}

int32_t INI_LIST::DeleteItem(int16_t number, bool writeNow) {
    if (!writeNow) return SetItem(nullptr, number, false);
    // Removes the key in the file only; a node with this number stays in memory. Shift and Move
    // come here when the number they move has no node, so that the gap moves along.
    return profileWriteValue(&file_, section_.c_str(), keyOf(number).c_str(), nullptr);
}

// An emptied node whose removal is still to be written stays in the list,
// where Save finds it (also when it was the first); a written one goes.
int32_t INI_LIST::Remove(int16_t number, bool writeNow) {
    INI_LIST_NODE* node = Find(number);
    if (!node) return 0;
    int32_t code = node->SetValue(nullptr, writeNow);
    // The others keep their numbers and count_ stays: removing 2 from 1, 2, 3 leaves a gap.
    if (!node->changed) destroy(node);
    return code;
}

void INI_LIST::Clear(bool writeNow) {
    while (first_) {
        if (writeNow) first_->SetValue(nullptr, true);
        destroy(first_);
    }
}

int32_t INI_LIST::Shift(int16_t first, int16_t last, int16_t delta, bool writeNow, bool replace) {
    if (delta == 0 || last < first) return 0;
    uint16_t previous = profileSetWriteThrough(&file_, mode_);
    int32_t result = 0;
    auto step = [&](int16_t n) {
        int16_t target = int16_t(n + delta);
        INI_LIST_NODE* node = Find(n);
        int32_t code = 0;
        if (node) {
            if (replace) {
                // Clears the way at the target, where several nodes may share the number. Without
                // `replace` the caller must have freed it, as Move does.
                for (INI_LIST_NODE* other = Find(target); other && other != node;
                     other = Find(target))
                    destroy(other);
            }
            node->number = target;
            if (writeNow)
                code = node->Write();
            else
                node->changed = 1;
        } else {
            code = DeleteItem(target, writeNow);
        }
        if (!code && delta > 0) code = growCount(target, writeNow);
        if (!result) result = code;
    };
    // The order keeps each target free: moving 2 to 4 down by one goes 2 to 1, 3 to 2, 4 to 3, and
    // moving them up starts with 4 to 5. The other way round, a node would land on one not yet
    // moved. The int counters can pass 32767, so the loops end.
    if (delta < 0) {
        for (int n = first; n <= last; ++n)
            step(int16_t(n));
    } else {
        for (int n = last; n >= first; --n)
            step(int16_t(n));
    }
    // profileNotLoadable is a result and not a flag to restore, so write-through is set instead.
    profileSetWriteThrough(&file_, previous == profileNotLoadable ? 1 : previous);
    return result;
}

int32_t INI_LIST::Move(int16_t from, int16_t to, bool writeNow) {
    if (from == to) return 0;
    if (outOfRange(from) || outOfRange(to)) return kRefused;
    uint16_t previous = profileSetWriteThrough(&file_, mode_);
    INI_LIST_NODE* waiting = Find(from);
    // Parked outside the range while the others close up: with a maximum of 10 it waits as number
    // 11, where Shift does not meet it.
    if (waiting) waiting->number = int16_t(maximum_ + 1);
    // Moving 2 to 4 shifts 3 and 4 down, so A, B, C, D becomes A, C, D, B; moving 4 to 2 shifts 2
    // and 3 up and gives A, D, B, C. The slot left free at `to` is then filled by the waiting
    // node.
    int32_t result = to > from ? Shift(int16_t(from + 1), to, -1, writeNow, false)
                               : Shift(to, int16_t(from - 1), 1, writeNow, false);
    int32_t code = 0;
    if (waiting) {
        waiting->number = to;
        if (writeNow)
            code = waiting->Write();
        else
            waiting->changed = 1;
        if (!code) code = growCount(to, writeNow);
    } else {
        // Moving a gap: the key at `to` still holds the text that was shifted away, so it is
        // removed.
        code = DeleteItem(to, writeNow);
    }
    profileSetWriteThrough(&file_, previous == profileNotLoadable ? 1 : previous);
    return result ? result : code;
}

int16_t INI_LIST::Renumber(int16_t from, int16_t to, bool writeNow) {
    if (from == to) return from;
    INI_LIST_NODE* node = Find(from);
    if (!node) return 0;
    std::string value = node->value;
    // Unlike Move, this replaces what `to` held and leaves the other numbers alone. The new entry
    // is set before the old one is emptied.
    SetItem(value.c_str(), to, writeNow);
    SetItem(nullptr, from, writeNow);
    return to;
}

int32_t INI_LIST::Rebind(const fileSpec& newFile, bool saveOld, bool loadNew) {
    int32_t result = 0;
    uint16_t previous = 1;
    if (saveOld) {
        previous = profileSetWriteThrough(&file_, 1);
        result = Save(false);
    }
    // If saving fails, the list stays with the old file and keeps its nodes. Otherwise changing
    // file_ redirects every node at once, and without loadNew the texts in memory carry over.
    if (result == 0) {
        file_ = newFile;
        if (loadNew) {
            Clear(false);
            result = Load(maximum_);
        }
    }
    if (!saveOld || previous == 0) profileSetWriteThrough(&newFile, 0);
    return result;
}
