#include "tests/support/fake_backend.h"

#include <utility>

namespace testing_support {

void FakeBackend::setUserData(const std::string& playerId, UserData data) {
    users_[playerId] = std::move(data);
}

void FakeBackend::GetUserData(const std::string& playerId,
                              std::function<void(const UserData&)> onResult,
                              std::function<void(const BackendError&)> onError) {
    userDataRequests_.push_back(playerId);
    if (failure_) {
        app_.post([onError = std::move(onError), error = *failure_] { onError(error); });
        return;
    }
    const auto found = users_.find(playerId);
    app_.post([onResult = std::move(onResult),
               data = found == users_.end() ? UserData{} : found->second] { onResult(data); });
}

UserData userData(std::initializer_list<std::pair<const std::string, std::string>> values) {
    UserData data;
    for (const auto& [key, value] : values)
        data[key] = UserDataRecord{value, 0, DataPermission::Public};
    return data;
}

} // namespace testing_support
