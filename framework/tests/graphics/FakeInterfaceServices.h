#pragma once
// Doubles of the interface objects for tests of the layers below them:
// installs a main input list, a screen layout and layout zones while it
// lives, and records the hot spots and text companions it is asked for.

#include "framework/graphics/InterfaceServices.h"

#include <vector>

namespace Pictorion {

class RHotSpotItem {
  public:
    explicit RHotSpotItem(const HSInfo& d) : description(d) {}
    HSInfo description;
};

class FakeHotSpotList : public RHotSpotKeeper {
  public:
    ~FakeHotSpotList() override {
        for (RHotSpotItem* item : items)
            delete item;
    }
    RHotSpotItem* NewItem(const HSInfo& description, bool) override {
        items.push_back(new RHotSpotItem(description));
        return items.back();
    }
    void RemoveItem(RHotSpotItem* item) override {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (*it == item) {
                items.erase(it);
                delete item;
                return;
            }
    }
    std::vector<RHotSpotItem*> items;
};

// Zones that move every point by a fixed amount.
class FakeLayoutZones : public RLayoutZones {
  public:
    dcPoint MapPoint(dcPoint p) const override { return {int16_t(p.x + dx), int16_t(p.y + dy)}; }
    int16_t dx = 0;
    int16_t dy = 0;
};

class FakeTextDrawingObject : public RTextCompanion {
  public:
    void CopyStyle(const RTextCompanion&) override { ++styles; }
    void SetText(const tString& t, RTextDrawerOwner* o) override {
        text.assign(t);
        owner = o;
    }
    void Draw() override { ++draws; }
    void TakeRect(const dcRect& r) override { bounds = r; }
    int styles = 0;
    int draws = 0;
    tString text;
    RTextDrawerOwner* owner = nullptr;
    dcRect bounds;
};

class FakeTextDrawingFactory : public RTextDrawingFactory {
  public:
    std::unique_ptr<RTextCompanion> Make() override { return keep(); }
    std::unique_ptr<RTextCompanion> Make(const RTextCompanion& style) override {
        auto o = keep();
        o->CopyStyle(style);
        return o;
    }
    std::unique_ptr<RTextCompanion> Make(const tString& text,
                                             RTextDrawerOwner* owner) override {
        auto o = keep();
        o->SetText(text, owner);
        return o;
    }
    // What was made, for the test to look at (owned by the caller).
    std::vector<FakeTextDrawingObject*> made;

  private:
    std::unique_ptr<RTextCompanion> keep() {
        auto o = std::make_unique<FakeTextDrawingObject>();
        made.push_back(o.get());
        return o;
    }
};

// Installs the doubles while it lives.
class FakeInterfaceServices {
  public:
    FakeInterfaceServices() {
        SetMainInputList(&inputs);
        SetDriverLayout(&layout);
        SetLayoutZones(&zones);
        SetTextDrawingFactory(&texts);
    }
    ~FakeInterfaceServices() {
        SetMainInputList(nullptr);
        SetDriverLayout(nullptr);
        SetLayoutZones(nullptr);
        SetTextDrawingFactory(nullptr);
    }
    RInputObjectList inputs;
    RDriverLayout layout{};
    FakeLayoutZones zones;
    FakeHotSpotList hotSpots;
    FakeTextDrawingFactory texts;
};

} // namespace Pictorion
