#pragma once
// What the alerts ask of the layers beside them: the current user's numbers
// (the preference "Read Aloud Alerts"), the named text parameters that
// alert texts take between dollar signs, the menus limited while an alert
// is up, whether a voice is there and the application's message handler.
// Each is the real step unless a test puts a fake in its place.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Pictorion {

struct RAlertSeams {
    // A number of the current user's preferences; none when not set.
    std::function<std::optional<int64_t>(const std::string& key)> userNumber;
    // The current value of a named text parameter (UTF-8); none when no
    // parameter of that name lives.
    std::function<std::optional<std::string>(const std::string& name)> findParam;
    // Limits the menus while a dialog is up (true) and puts them back.
    std::function<void(bool dialogUp)> setModalMenus;
    // Whether a voice can read alerts aloud: the application's answer.
    std::function<bool()> speechAvailable;
    // A message to the application object's handler (the modal states 5578
    // and 5573 with their value).
    std::function<void(uint32_t message, int16_t value)> tellApplication;
};

RAlertSeams& AlertSeams();
// Back to the stand-ins (tests).
void ResetAlertSeams();

} // namespace Pictorion
