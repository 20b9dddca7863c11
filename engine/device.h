#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

// What the device does for the game: vibrate, tell reachability, open links, capture the
// screen, quit. Every request is recorded; where the front-end has set a handler it also
// carries the request out.
class Device {
  public:
    struct Handlers {
        std::function<void()> vibrate;
        std::function<void(const std::string&)> openLink;
        // Saves the screen as a picture in the file; why it could not, otherwise.
        std::function<std::optional<std::string>(const std::string&)> captureScreen;
        std::function<void()> quit;
    };

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    void Vibrate();
    void OpenURL(const std::string& link);
    // Why the picture was not saved, when the front-end could not save it.
    std::optional<std::string> CaptureScreenshot(const std::string& file);
    void Quit();

    Reachability reachability() const { return reachability_; }
    void setReachability(Reachability reachability) { reachability_ = reachability; }

    int vibrations() const { return vibrations_; }
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    const std::vector<std::string>& screenshots() const { return screenshots_; }
    bool quitRequested() const { return quitRequested_; }

  private:
    Handlers handlers_;
    Reachability reachability_ = Reachability::ViaLocalNetwork;
    int vibrations_ = 0;
    std::vector<std::string> openedLinks_;
    std::vector<std::string> screenshots_;
    bool quitRequested_ = false;
};

} // namespace engine
