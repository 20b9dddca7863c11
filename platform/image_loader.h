#pragma once

#include <functional>
#include <string>

// Pictures that live at an address (a player's social-network picture): the game asks for one
// and is answered, always on the App's main thread in a later frame, with the name of the
// picture that now shows it (a name the front-end draws like its painted pictures) or with why
// it could not be had. Exactly one of the two callbacks runs.
class ImageLoader {
  public:
    using OnLoaded = std::function<void(const std::string& picture)>;
    using OnFailed = std::function<void(const std::string& reason)>;

    virtual ~ImageLoader() = default;

    virtual void LoadImage(const std::string& url, OnLoaded onLoaded, OnFailed onFailed) = 0;
};
