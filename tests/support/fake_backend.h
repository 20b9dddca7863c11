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

// The operations of the backend client, to make one of them fail.
enum class BackendOperation {
    LoginWithCustomID,
    LoginWithEmailAddress,
    RegisterPlayFabUser,
    LoginWithFacebook,
    LinkFacebookAccount,
    SendAccountRecoveryEmail,
    ResetPassword,
    UpdateUserTitleDisplayName,
    GetUserData,
    UpdateUserData,
    GetFriendsList,
    AddFriend,
    RemoveFriend,
    GetPhotonAuthenticationToken,
};

// An in-process player backend. It records every request, then answers through the App's
// queue, so the answer arrives in its next frame as a real backend's would. Requests are served
// when they are made, in order; sessions are not checked. A sign-in that succeeds makes its
// player the signed-in one, and user-data updates that succeed merge into that player's data
// (with nobody signed in they are only recorded). A player id it holds no data for answers an
// empty map.
class FakeBackend : public BackendClient {
  public:
    struct CustomIdLogin {
        std::string customId;
        bool createAccount = false;
    };
    struct SocialLogin {
        std::string accessToken;
        bool createAccount = false;
    };
    struct SocialLink {
        std::string accessToken;
        bool forceLink = false;
    };
    struct Credentials {
        std::string email;
        std::string password;
    };
    struct PasswordReset {
        std::string code;
        std::string newPassword;
    };
    struct DataUpdate {
        std::map<std::string, std::string> data;
        DataPermission permission = DataPermission::Private;
    };

    explicit FakeBackend(engine::App& app) : app_(app) {}

    // Answers.
    void setCustomIdLogin(LoginResult result) { customIdLogin_ = std::move(result); }
    void setEmailLogin(LoginResult result) { emailLogin_ = std::move(result); }
    void setRegistration(LoginResult result) { registration_ = std::move(result); }
    void setSocialLogin(LoginResult result) { socialLogin_ = std::move(result); }
    void setUserData(const std::string& playerId, UserData data);
    void setFriendsList(std::vector<FriendInfo> friends) { friends_ = std::move(friends); }
    void setPhotonToken(std::string token) { photonToken_ = std::move(token); }
    // Makes `playerId` the signed-in player without a sign-in request.
    void signIn(std::string playerId) { signedIn_ = std::move(playerId); }

    // Every later request fails with `error`: of every operation, or of `operation` only. A
    // failed request changes nothing.
    void failWith(BackendError error) { failAll_ = std::move(error); }
    void failWith(BackendOperation operation, BackendError error);
    void stopFailing();
    // Answers wait, in order, until released: a service slower than the player.
    void holdAnswers() { holding_ = true; }
    void releaseAnswers();

    // What the backend holds and was asked, each list in the order of the requests.
    const std::string& signedInPlayer() const { return signedIn_; }
    // The data of `playerId` (empty when it has none).
    UserData userDataOf(const std::string& playerId) const;
    const std::vector<CustomIdLogin>& customIdLogins() const { return customIdLogins_; }
    const std::vector<Credentials>& emailLogins() const { return emailLogins_; }
    const std::vector<Credentials>& registrations() const { return registrations_; }
    const std::vector<SocialLogin>& socialLogins() const { return socialLogins_; }
    const std::vector<SocialLink>& socialLinks() const { return socialLinks_; }
    const std::vector<std::string>& recoveryEmails() const { return recoveryEmails_; }
    const std::vector<PasswordReset>& passwordResets() const { return passwordResets_; }
    const std::vector<std::string>& displayNameUpdates() const { return displayNameUpdates_; }
    const std::vector<std::string>& userDataRequests() const { return userDataRequests_; }
    const std::vector<DataUpdate>& dataUpdates() const { return dataUpdates_; }
    int friendsListRequests() const { return friendsListRequests_; }
    const std::vector<std::string>& addedFriends() const { return addedFriends_; }
    const std::vector<std::string>& removedFriends() const { return removedFriends_; }
    const std::vector<std::string>& photonTokenRequests() const { return photonTokenRequests_; }

    void LoginWithCustomID(const std::string& customId, bool createAccount,
                           OnResult<LoginResult> onResult, OnError onError) override;
    void LoginWithEmailAddress(const std::string& email, const std::string& password,
                               OnResult<LoginResult> onResult, OnError onError) override;
    void RegisterPlayFabUser(const std::string& email, const std::string& password,
                             OnResult<LoginResult> onResult, OnError onError) override;
    void LoginWithFacebook(const std::string& accessToken, bool createAccount,
                           OnResult<LoginResult> onResult, OnError onError) override;
    void LinkFacebookAccount(const std::string& accessToken, bool forceLink, OnDone onDone,
                             OnError onError) override;
    void SendAccountRecoveryEmail(const std::string& email, OnDone onDone,
                                  OnError onError) override;
    void ResetPassword(const std::string& code, const std::string& newPassword, OnDone onDone,
                       OnError onError) override;
    void UpdateUserTitleDisplayName(const std::string& displayName, OnDone onDone,
                                    OnError onError) override;
    void GetUserData(const std::string& playerId, OnResult<UserData> onResult,
                     OnError onError) override;
    void UpdateUserData(const std::map<std::string, std::string>& data, DataPermission permission,
                        OnDone onDone, OnError onError) override;
    void GetFriendsList(OnResult<std::vector<FriendInfo>> onResult, OnError onError) override;
    void AddFriend(const std::string& friendPlayFabId, OnDone onDone, OnError onError) override;
    void RemoveFriend(const std::string& friendPlayFabId, OnDone onDone, OnError onError) override;
    void GetPhotonAuthenticationToken(const std::string& appId, OnResult<std::string> onResult,
                                      OnError onError) override;

  private:
    // Posts the failure set for `operation`, if any; true when it did.
    bool failed(BackendOperation operation, const OnError& onError);
    template <typename T> void answer(OnResult<T> onResult, T result) {
        deliver([onResult = std::move(onResult), result = std::move(result)] { onResult(result); });
    }
    // Posts `call` to the App, or keeps it while answers are held.
    void deliver(std::function<void()> call);
    void signedIn(const LoginResult& result, OnResult<LoginResult> onResult);

    engine::App& app_;
    LoginResult customIdLogin_;
    LoginResult emailLogin_;
    LoginResult registration_;
    LoginResult socialLogin_;
    std::map<std::string, UserData> users_;
    std::vector<FriendInfo> friends_;
    std::string photonToken_;
    std::string signedIn_;

    std::optional<BackendError> failAll_;
    std::map<BackendOperation, BackendError> failures_;
    bool holding_ = false;
    std::vector<std::function<void()>> held_;

    std::vector<CustomIdLogin> customIdLogins_;
    std::vector<Credentials> emailLogins_;
    std::vector<Credentials> registrations_;
    std::vector<SocialLogin> socialLogins_;
    std::vector<SocialLink> socialLinks_;
    std::vector<std::string> recoveryEmails_;
    std::vector<PasswordReset> passwordResets_;
    std::vector<std::string> displayNameUpdates_;
    std::vector<std::string> userDataRequests_;
    std::vector<DataUpdate> dataUpdates_;
    int friendsListRequests_ = 0;
    std::vector<std::string> addedFriends_;
    std::vector<std::string> removedFriends_;
    std::vector<std::string> photonTokenRequests_;
};

// A user-data map from key -> value text, as the backend would return it.
UserData userData(std::initializer_list<std::pair<const std::string, std::string>> values);

} // namespace testing_support
