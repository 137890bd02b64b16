/*
 * Moves preference values between an edited dictionary and a page's controls, with the tag table
 * joining the two. Showing goes from each stored key to its tag and on to the control; storing
 * goes from the sender's tag to its key. The tag table and the dictionary both have to be set
 * first, since a store without either is dropped. Stores change the edited copy, and resultData
 * writes that copy out when the window is done.
 */
#include "plugins/prefdeck/PrefdeckModel.h"

#include "platform/core/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace prefdeck {

using plat::Value;
using plat::ValueRef;

namespace {

// The table is keyed by text, so tags are looked up in decimal form; 16 characters hold any 32-bit
// int with its sign.
std::string tagString(int tag) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", tag);
    return text;
}

// Accepts numbers, booleans and text, so a preference stored as "3" still sets a state of 3. Text
// without a leading number gives 0, as does a missing value.
int integerOf(const ValueRef& value) {
    if (!value) return 0;
    if (auto n = value->asInteger()) return int(*n);
    if (auto flag = value->asBoolean()) return *flag ? 1 : 0;
    if (auto text = value->asUTF8()) return std::atoi(text->c_str());
    return 0;
}

double realOf(const ValueRef& value) {
    if (!value) return 0;
    if (auto r = value->asReal()) return *r;
    if (auto text = value->asUTF8()) return std::atof(text->c_str());
    return 0;
}

std::string textOf(const ValueRef& value) {
    if (!value) return {};
    if (auto text = value->asUTF8()) return *text;
    if (value->is(plat::ValueKind::Integer)) return std::to_string(*value->asInteger());
    return {};
}

// A stored 30 shows item 31, and item 31 is stored as 30.
int shownIndex(int stored) { return stored == 30 ? 31 : stored; }
int storedIndex(int shown) { return shown == 31 ? 30 : shown; }

std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void PrefdeckModel::setTagTable(const ValueRef& table) {
    valueByKey_.clear();
    keyByValue_.clear();
    if (!table || !table->asDictionary()) return;
    for (const auto& [tag, key] : *table->asDictionary()) {
        auto name = key ? key->asUTF8() : std::nullopt;
        if (!name) continue;
        valueByKey_[tag] = *name;
        // If two tags share a key, the last one visited wins here, while both still map to the
        // key. Both controls could then store, but a refresh would reach one of them.
        keyByValue_[*name] = tag;
    }
}

std::string PrefdeckModel::keyForTag(int tag) const {
    auto found = valueByKey_.find(tagString(tag));
    return found == valueByKey_.end() ? std::string() : found->second;
}

// 0 doubles as "unbound", so a control with tag 0 is never refreshed from the dictionary.
int PrefdeckModel::tagForKey(const std::string& key) const {
    auto found = keyByValue_.find(key);
    return found == keyByValue_.end() ? 0 : std::atoi(found->second.c_str());
}

void PrefdeckModel::setUserDefaults(const ValueRef& dictionary) {
    // Handing back the dictionary being edited keeps the edits made so far. Null has to get past
    // this test even when nothing is being edited yet, so that the next line can make an empty
    // dictionary.
    if (dictionary && dictionary == edited_) return;
    // The deep copy keeps edits out of the caller's dictionary. From here on edited_ is non-null,
    // since null or a value of another kind gives an empty dictionary.
    edited_ = dictionary && dictionary->asDictionary() ? dictionary->deepCopy() : Value::dictionary();
}

ValueRef PrefdeckModel::value(const std::string& key) const {
    // An unbound tag arrives here as an empty key and gives null, which the conversion helpers
    // read as 0 or empty text.
    return edited_ && !key.empty() ? edited_->get(key) : nullptr;
}

// Walks the stored preferences, not the controls, so a control whose key is absent from the
// dictionary keeps what it shows.
void PrefdeckModel::updatePreferencesView(PageControls& page) const {
    if (!edited_) return;
    for (const auto& [key, value] : *edited_->asDictionary()) {
        const int tag = tagForKey(key);
        if (tag == 0) continue;
        auto found = page.find(tag);
        if (found == page.end()) continue;
        PageControl& control = found->second;
        if (control.kind == ControlKind::Button || control.kind == ControlKind::Popup) {
            const int n = integerOf(value);
            // A stored -1 disables the control and leaves its state alone; any other number
            // enables it again.
            if (n == -1) {
                control.enabled = false;
            } else {
                control.state = n;
                control.enabled = true;
            }
        }
        if (control.kind != ControlKind::Popup && control.kind != ControlKind::TextField) continue;
        switch (tag) {
        case kTagFont: {
            auto at = std::find(control.objects.begin(), control.objects.end(), textOf(value));
            // A font that is not among the items leaves the selection as it was.
            if (at != control.objects.end()) control.selected = int(at - control.objects.begin());
            break;
        }
        case kTagTransition:
        case kTagTransitionAlt:
        case kTagTransitionSound:
            control.selected = shownIndex(integerOf(value));
            break;
        case kTagBackground: {
            // Stored as the item's index, so shown by it too (a title never
            // equals the number).
            const int n = integerOf(value);
            // An index beyond the items is ignored, so the selection stays on an existing item.
            if (n >= 0 && size_t(n) < control.titles.size()) control.selected = n;
            break;
        }
        case kTagInterval:
            control.floatValue = realOf(value);
            // The stepper takes its value from the interval's key, under the field's tag, so the
            // two controls show the same number.
            if (auto stepper = page.find(kTagIntervalStepper); stepper != page.end())
                stepper->second.floatValue = realOf(value);
            break;
        default: {
            auto at = std::find(control.titles.begin(), control.titles.end(), textOf(value));
            if (at != control.titles.end()) control.selected = int(at - control.titles.begin());
            break;
        }
        }
    }
}

void PrefdeckModel::set(const PageControl& sender, ValueRef value) {
    const std::string key = keyForTag(sender.tag);
    // Unbound controls and a missing dictionary are passed over silently, so handlers may store
    // without checking first.
    if (key.empty() || !edited_) return;
    edited_->set(key, std::move(value));
}

void PrefdeckModel::storeState(const PageControl& sender) { set(sender, Value::integer(sender.state)); }

void PrefdeckModel::storeLoginless(const PageControl& sender) {
    set(sender, Value::integer(sender.state == 1 ? 1 : 0));
}

void PrefdeckModel::storeFontName(const PageControl& sender) {
    // A selection outside the items, such as -1, stores nothing and the earlier preference stays.
    if (sender.selected >= 0 && size_t(sender.selected) < sender.objects.size())
        set(sender, Value::string(sender.objects[size_t(sender.selected)]));
}

void PrefdeckModel::storeSelectedTitle(const PageControl& sender) {
    if (sender.selected >= 0 && size_t(sender.selected) < sender.titles.size())
        set(sender, Value::string(sender.titles[size_t(sender.selected)]));
}

void PrefdeckModel::storeSelectedIndex(const PageControl& sender) {
    set(sender, Value::integer(sender.selected));
}

// Choosing item 31 stores 30 under both keys, and the refresh turns it back into 31. Both stores
// must come before the refresh, or the control of tag 304 would be set from its old value.
void PrefdeckModel::storeTransition(const PageControl& sender, PageControls& page) {
    const int index = storedIndex(sender.selected);
    set(sender, Value::integer(index));
    if (std::string alt = keyForTag(kTagTransitionAlt); !alt.empty() && edited_)
        edited_->set(alt, Value::integer(index));
    updatePreferencesView(page);
}

void PrefdeckModel::storeTransitionSound(const PageControl& sender) {
    set(sender, Value::integer(storedIndex(sender.selected)));
}

void PrefdeckModel::storeUpdates(const PageControl& sender) {
    PageControl partner;
    // Turning on 501 stores 0 for 502 and 1 for 501. The partner's control is not touched here; it
    // shows the change at the next updatePreferencesView.
    partner.tag = sender.tag == kTagAutoUpdates ? kTagManualUpdates : kTagAutoUpdates;
    set(partner, Value::integer(0));
    set(sender, Value::integer(sender.state));
}

void PrefdeckModel::changeSlideShowInterval(PageControls& page, bool fromStepper) {
    auto stepperAt = page.find(kTagIntervalStepper);
    auto fieldAt = page.find(kTagInterval);
    const std::string key = keyForTag(kTagInterval);
    if (stepperAt != page.end() && fieldAt != page.end() && !key.empty()) {
        PageControl& stepper = stepperAt->second;
        // The value stored before this change; away from the ends of the range, comparing the
        // stepper with it tells which way the user clicked.
        const double v = realOf(value(key));
        const double lo = stepper.minimum, hi = stepper.maximum, inc = stepper.increment;
        const double t = fieldAt->second.floatValue, s = stepper.floatValue;
        double p, d;
        if (s == hi) {
            p = lo;
            d = lo == 0 ? inc : -inc;
        } else if (s == lo) {
            p = hi;
            d = hi != 0 ? inc : -inc;
        } else {
            p = v;
            d = s > v ? inc : -inc;
        }
        double r;
        if (fromStepper) {
            // If the field still shows the previous value, the stepper's own value is used.
            // Otherwise the step is applied to the field: with range 1 to 60, increment 1, 5
            // stored, 8 in the field and the stepper at 6, the result is 9.
            if (p == t) r = s;
            else if (t <= lo && d < 0) r = hi;
            else if (t >= hi && d > 0) r = lo;
            else r = t + d;
        } else {
            // A field at 0 takes the minimum: with a minimum of 1, 0 becomes 1 and 5 stays 5.
            r = t == 0 ? lo : t;
        }
        // The stepper takes the result too, so its next click counts from the new interval.
        stepper.floatValue = r;
        edited_->set(key, Value::real(r));
    }
    // Runs even when a control or the key is missing; nothing was stored in that case, and the
    // page shows the values already held.
    updatePreferencesView(page);
}

std::string PrefdeckModel::lastActivePage() const { return textOf(value(keyForTag(kTagLastPage))); }

void PrefdeckModel::rememberPage(const std::string& identifier) {
    const std::string key = keyForTag(kTagLastPage);
    // An empty identifier is not stored, so the page remembered earlier survives.
    if (!key.empty() && !identifier.empty() && edited_) edited_->set(key, Value::string(identifier));
}

plat::Data PrefdeckModel::resultData(std::optional<int> result) const {
    ValueRef dictionary = Value::dictionary();
    if (result) {
        dictionary->set("UPPanelResult", Value::integer(*result));
        // Without a dictionary the result carries the code alone.
        if (edited_) dictionary->set("DBXPreferences", edited_);
    }
    plat::Data bytes;
    plat::writePropertyList(*dictionary, plat::PropertyListFormat::XML, &bytes);
    return bytes;
}

std::vector<std::string> toolbarItemIdentifiers(const std::vector<std::string>& pages) {
    std::vector<std::string> sorted = pages;
    // Pages that differ in case alone keep their given order, because the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    std::vector<std::string> items;
    for (const std::string& page : sorted) {
        items.push_back(kFlexibleSpace);
        items.push_back(page);
    }
    // Pages "b" and "A" give space, A, space, b, space, so pages sit at odd indexes. No pages at
    // all leaves a single space.
    items.push_back(kFlexibleSpace);
    return items;
}

int firstPageItem(const std::vector<std::string>& items, const std::string& remembered) {
    const int n = int(items.size());
    // A list built from no pages holds one space, and -1 tells the caller there is no page to
    // show.
    if (n <= 1) return -1;
    for (int i = n - 1; i >= 1; --i)
        if (items[size_t(i)] == remembered) return i;
    // Index 0 is the leading space, so the fallback is the first page in sorted order.
    return 1;
}

} // namespace prefdeck
