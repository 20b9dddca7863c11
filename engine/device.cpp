/*
 * Notes each device request first, then passes it to its handler if one is set, so the request is
 * kept without one; CaptureScreenshot() then returns nullopt.
 */
#include "engine/device.h"

namespace engine {

void Device::Vibrate() {
    ++vibrations_;
    if (handlers_.vibrate)
        handlers_.vibrate();
}

void Device::OpenURL(const std::string& link) {
    openedLinks_.push_back(link);
    if (handlers_.openLink)
        handlers_.openLink(link);
}

std::optional<std::string> Device::CaptureScreenshot(const std::string& file) {
    screenshots_.push_back(file);
    if (handlers_.captureScreen)
        return handlers_.captureScreen(file);
    return std::nullopt;
}

void Device::Quit() {
    quitRequested_ = true;
    if (handlers_.quit)
        handlers_.quit();
}

} // namespace engine
