#include "audio/RAppleSpeechHandler.h"

namespace Pictorion {

namespace {
RAppleSpeechHandler* theHandler = nullptr;
}

RAppleSpeechHandler* RAppleSpeechHandler::Get() {
    if (!theHandler) theHandler = new RAppleSpeechHandler();
    return theHandler;
}

bool RAppleSpeechHandler::Exists() {
    return theHandler != nullptr;
}

void ReleaseSpeechHandler() {
    if (theHandler) theHandler->Stop();
    delete theHandler;
    theHandler = nullptr;
}

} // namespace Pictorion
