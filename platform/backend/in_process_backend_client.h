#pragma once

#include "platform/backend_client.h"
#include "server/backend/backend.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <string>

// The player backend in the game's own process (the embedded default and the tests): every
// call goes straight to the Backend, and its answer is posted to the App, so it arrives in the
// App's next frame as a networked answer would. Main thread only.
class InProcessBackendClient : public BackendClient {
  public:
    // `app` and `backend` must outlive the client; `titleId` is the game's backend title id,
    // sent with every sign-in.
    InProcessBackendClient(engine::App& app, backend::Backend& backend, std::string titleId);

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
    template <typename Work> auto serve(Work work);
    void signIn(backend::Result<backend::Login> result, OnResult<LoginResult> onResult,
                OnError onError);
    void done(backend::Result<backend::Done> result, OnDone onDone, OnError onError);

    engine::App& app_;
    backend::Backend& backend_;
    std::string titleId_;
    // The ticket of the last successful sign-in, presented with every later call.
    std::string ticket_;
    engine::Lifetime lifetime_;
};
