#pragma once

#include "platform/backend_client.h"

#include "engine/app.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// An in-process player backend. Answers come through the App's queue, so they arrive in its
// next frame as a real backend's would. A player id it holds no data for answers an empty map.
class FakeBackend : public BackendClient {
  public:
    explicit FakeBackend(engine::App& app) : app_(app) {}

    void setUserData(const std::string& playerId, UserData data);
    // Every later request fails with `error`.
    void failWith(BackendError error) { failure_ = std::move(error); }

    // The player ids asked for with GetUserData, in order.
    const std::vector<std::string>& userDataRequests() const { return userDataRequests_; }

    void GetUserData(const std::string& playerId, std::function<void(const UserData&)> onResult,
                     std::function<void(const BackendError&)> onError) override;

  private:
    engine::App& app_;
    std::map<std::string, UserData> users_;
    std::optional<BackendError> failure_;
    std::vector<std::string> userDataRequests_;
};

// A user-data map from key -> value text, as the backend would return it.
UserData userData(std::initializer_list<std::pair<const std::string, std::string>> values);

} // namespace testing_support
