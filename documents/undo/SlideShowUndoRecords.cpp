/*
 * Undoes slide-show changes mostly by posting values to the application listener. The duration and
 * transition records read the slide's present settings from the open document, post a copy of the
 * held values and then hold what they read, so the next application goes the other way. The picker
 * record keeps both configurations and chooses by its state; it gives one to the document directly
 * and posts the slide data.
 */
#include "documents/undo/SlideShowUndoRecords.h"

#include "documents/DocumentServices.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <optional>

namespace Pictorion {

namespace {

RSlideShowDocument* CurrentDocument() {
    RDocumentServices* services = GetDocumentServices();
    return services ? services->GetCurrentDocument() : nullptr;
}

// The settings of the slide in the open show; none without a show or slide.
std::optional<SlideSettings> SettingsOfSlide(int32_t slideNumber) {
    RSlideShowDocument* document = CurrentDocument();
    if (!document) return std::nullopt;
    return document->GetSlideSettings(slideNumber);
}

// Posts the message to the application object with its data, a copy that
// the message keeps until it is delivered or dropped.
template <class Value> void PostOwned(RSender& sender, uint32_t id, std::shared_ptr<Value> data) {
    RDocumentServices* services = GetDocumentServices();
    RMessage message(id, data.get(), 0);
    message.target = services ? services->GetApplicationListener() : nullptr;
    // The raw pointer was put in the message before this move empties data; the object itself
    // stays where it is, so both refer to the same one.
    message.owned = std::move(data);
    sender.PostMessage(message);
}

} // namespace

// ---- the time to the next slide --------------------------------------------------------

DurationToNextSlideUndoRecord::DurationToNextSlideUndoRecord(float duration, uint8_t advanceFlag,
                                                             int32_t slideNumber)
    : RSender(kSenderId),
      current_(std::make_unique<DurationData>(duration, advanceFlag, slideNumber)) {}

DurationToNextSlideUndoRecord::~DurationToNextSlideUndoRecord() = default;

int16_t DurationToNextSlideUndoRecord::Apply() {
    float duration = 0;
    uint8_t advance = 0;
    // Read before posting, as these are the settings the message is to replace. A record holding 5
    // and 1 for a slide now at 8 and 0 posts 5 and 1, then holds 8 and 0.
    if (auto settings = SettingsOfSlide(current_->GetSlideNumber())) {
        duration = settings->interval;
        advance = settings->advanceFlag;
    }
    // Copied before SetValues overwrites the held values. The slide number goes along in the copy
    // and stays unchanged in current_.
    posted_ = std::make_unique<DurationData>(*current_);
    current_->SetValues(duration, advance);
    PostOwned(*this, kMsgSetSlideDuration, std::make_shared<DurationData>(*posted_));
    return 0;
}

// ---- the transition --------------------------------------------------------------------

TransitionSlideUndoRecord::TransitionSlideUndoRecord(int16_t firstSetting, int16_t secondSetting,
                                                     int32_t slideNumber)
    : RSender(kSenderId),
      current_(std::make_unique<TransitionData>(firstSetting, secondSetting, slideNumber)) {}

TransitionSlideUndoRecord::~TransitionSlideUndoRecord() = default;

int16_t TransitionSlideUndoRecord::Apply() {
    int16_t effect = 0, sound = 0;
    // Without a document or such a slide the held settings are still posted, and the record then
    // holds 0 and 0.
    if (auto settings = SettingsOfSlide(current_->GetSlideNumber())) {
        effect = settings->transitionEffect;
        sound = settings->transitionSound;
    }
    posted_ = std::make_unique<TransitionData>(*current_);
    current_->SetValues(effect, sound);
    PostOwned(*this, kMsgSetSlideTransition, std::make_shared<TransitionData>(*posted_));
    return 0;
}

// ---- the order and set of slides -------------------------------------------------------

RPickerUndoRecord::RPickerUndoRecord(const PickerClipData& slides, const RProjectConfiguration& before,
                                     const RProjectConfiguration& after)
    : RSender(kSenderId), slides_(slides.Copy()), before_(before.Copy()), after_(after.Copy()) {}

RPickerUndoRecord::~RPickerUndoRecord() = default;

int16_t RPickerUndoRecord::Apply() {
    RSlideShowDocument* document = CurrentDocument();
    // The state is left as it is, so a later application still goes in the direction that was due.
    if (!document) return 0;
    // A new record starts in state 1, so its first application goes back to the before
    // configuration and its second to the after one.
    const bool restoring = state_ == 1;
    const RProjectConfiguration* configuration = restoring ? before_.get() : after_.get();
    if (configuration) document->TakeProjectConfiguration(*configuration);
    // The same slide data is posted both ways, and the message number alone tells the direction.
    // It is a copy because slides_ is needed again next time.
    PostOwned(*this, restoring ? kMsgSlidesRestored : kMsgSlidesReapplied,
              std::shared_ptr<PickerClipData>(slides_->Copy()));
    state_ = restoring ? 2 : 1;
    return 0;
}

} // namespace Pictorion
