#pragma once

#include "platform/image/downloaded_pictures.h"
#include "platform/image_loader.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Pictures by address on the App's virtual clock: a served address answers with its bytes
// after `delay` seconds, kept as the network loader keeps them (refused when they are no
// picture); any other address fails after the same delay.
class FakeImageLoader : public ImageLoader {
  public:
    explicit FakeImageLoader(engine::App& app) : app_(app) {}

    void serve(std::string url, std::string bytes) { served_[std::move(url)] = std::move(bytes); }

    double delay = 0.1;
    std::vector<std::string> asked;

    void LoadImage(const std::string& url, OnLoaded onLoaded, OnFailed onFailed) override {
        asked.push_back(url);
        app_.scheduler().Invoke(lifetime_, "LoadImage", delay, [this, url, onLoaded, onFailed] {
            const auto found = served_.find(url);
            if (found == served_.end())
                return onFailed("the server answered 404");
            const auto kept = app_.single<images::DownloadedPictures>().keep(found->second);
            if (kept.picture.empty())
                return onFailed(kept.reason);
            onLoaded(kept.picture);
        });
    }

  private:
    engine::App& app_;
    std::map<std::string, std::string> served_;
    engine::Lifetime lifetime_;
};

} // namespace testing_support
