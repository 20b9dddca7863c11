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

void Device::Share(ShareRequest request) {
    shares_.push_back(request);
    if (handlers_.share)
        handlers_.share(shares_.back());
}

void Device::CaptureScreenshot(const std::string& file) {
    screenshots_.push_back(file);
    if (handlers_.captureScreen)
        handlers_.captureScreen(file);
}

void Device::Quit() {
    quitRequested_ = true;
    if (handlers_.quit)
        handlers_.quit();
}

} // namespace engine
