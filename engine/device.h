#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

struct ShareRequest {
    std::string text;
    std::string imagePath; // empty: text only
};

// What the device does for the game: vibrate, tell reachability, open links, share, capture
// the screen, quit. Every request is recorded; where the front-end has set a handler it also
// carries the request out.
class Device {
  public:
    struct Handlers {
        std::function<void()> vibrate;
        std::function<void(const std::string&)> openLink;
        std::function<void(const ShareRequest&)> share;
        std::function<void(const std::string&)> captureScreen;
        std::function<void()> quit;
    };

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    void Vibrate();
    void OpenURL(const std::string& link);
    void Share(ShareRequest request);
    void CaptureScreenshot(const std::string& file);
    void Quit();

    Reachability reachability() const { return reachability_; }
    void setReachability(Reachability reachability) { reachability_ = reachability; }

    int vibrations() const { return vibrations_; }
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    const std::vector<ShareRequest>& shares() const { return shares_; }
    const std::vector<std::string>& screenshots() const { return screenshots_; }
    bool quitRequested() const { return quitRequested_; }

  private:
    Handlers handlers_;
    Reachability reachability_ = Reachability::ViaLocalNetwork;
    int vibrations_ = 0;
    std::vector<std::string> openedLinks_;
    std::vector<ShareRequest> shares_;
    std::vector<std::string> screenshots_;
    bool quitRequested_ = false;
};

} // namespace engine
