#pragma once
// A list of texts from which the child picks one. While open the popup
// takes every key, press and pointer movement of the main window; it tells
// its owner the chosen item by the choice message (8765 unless the owner
// sets another), with the item as value.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

class RHotSpotList;

class RPopup : public RSender, public CListener, public RInputObject {
  public:
    static constexpr uint32_t kSenderId = 0x50557020; // 'PUp '
    // A chosen item to forward (value: the item); the item under the
    // pointer (value 1: the index in the data, else none).
    static constexpr uint32_t kChoiceMessage = 8765;
    static constexpr uint32_t kChosenMessage = 8766;

    // Closed, no items, current item 0; the owner hears the popup's
    // messages.
    explicit RPopup(CListener* owner);
    // Deletes the hot-spot list.
    ~RPopup() override;

    void SetChoiceMessage(uint32_t id) { choiceMessage_ = id; }
    uint32_t ChoiceMessage() const { return choiceMessage_; }
    void ListenToMessage(RMessage& message, int value) override;

    virtual void PopupHook() {}
    // The item under the pointer while open; -1 for none.
    virtual void SetChosenItem(int16_t index) { chosen_ = index; }
    virtual void HandleMessage(RMessage& message);
    // Leaves the main window's input, deletes the hot-spot list and, when
    // an item is chosen, tells the owner the current item.
    virtual void Close();
    // Takes every input (mask -1), makes the hot-spot list, and makes the
    // current item the chosen one.
    virtual void Open();
    // 1 for an index outside the items (nothing changes), else 0.
    virtual int16_t SetCurrentItem(int16_t index);
    virtual int16_t GetCurrentItem() const { return current_; }
    virtual int16_t PopupKeyDown(wkxKeyWord key);
    virtual int16_t PopupTextInput(int8_t character, const uint16_t* text, uint8_t count);
    virtual int16_t PopupKeyUp(wkxKeyWord key);
    virtual int16_t PopupMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                   int32_t tripleClick);
    virtual int16_t PopupMouseMoved(int16_t part, int32_t point);
    virtual int16_t PopupMouseUp(int16_t button, int32_t point);

    // The input of the main window while open.
    int16_t KeyDown(wkxKeyWord key) override { return PopupKeyDown(key); }
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override {
        return PopupTextInput(character, text, count);
    }
    int16_t KeyUp(wkxKeyWord key) override { return PopupKeyUp(key); }
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override {
        return PopupMouseDown(button, point, doubleClick, tripleClick);
    }
    int16_t MouseMoved(int16_t part, int32_t point) override { return PopupMouseMoved(part, point); }
    int16_t MouseUp(int16_t button, int32_t point) override { return PopupMouseUp(button, point); }

    // The current item and the texts.
    void Init(int16_t current, const std::vector<tString>& items);
    int16_t ItemCount() const { return int16_t(items_.size()); }
    const std::vector<tString>& Items() const { return items_; }
    int16_t ChosenItem() const { return chosen_; }
    bool IsOpen() const { return hotSpots_ != nullptr; }
    CListener* Owner() const { return owner_; }
    const dcRect& Bounds() const { return rect_; }

  protected:
    // Init's own part: a text popup takes its font and menu there.
    virtual void InitHook() {}
    int16_t current_ = 0;
    int16_t chosen_ = -1;
    std::vector<tString> items_;
    dcRect rect_{};

  private:
    std::unique_ptr<RHotSpotList> hotSpots_;
    CListener* owner_;
    uint32_t choiceMessage_ = kChoiceMessage;
};

} // namespace Pictorion
