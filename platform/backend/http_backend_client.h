#pragma once

#include "platform/backend/backend_http_connection.h"
#include "platform/backend_client.h"
#include "platform/server_endpoint.h"
#include "wire/backend_operations.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <string>

// The player backend of a ludo-server, over HTTP+JSON (docs/PROTOCOL.md), plain or over TLS.
// Requests are sent in the order made, on one keep-alive connection worked by a thread of the
// client's own; every answer is posted to the App and arrives in one of its later frames. A
// request that gets no answer (no server, a timeout, a cut connection) fails with Unavailable;
// when the TLS handshake failed (a certificate refused, say) its message tells the player why.
// Its calls are made on the App's main thread.
class HttpBackendClient : public BackendClient {
  public:
    using Timeouts = backend_clients::BackendHttpConnection::Timeouts;

    // `app` must outlive the client; `titleId` is the game's backend title id, sent with every
    // sign-in. Nothing is sent before the first request.
    HttpBackendClient(engine::App& app, ServerEndpoint server, std::string titleId,
                      Timeouts timeouts = {});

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
    // Sends `request`; `answered` runs on the IO thread with the decoded result.
    template <typename Request, typename Answer, typename Answered>
    void call(const backend::wire::Operation<Request, Answer>& operation, const Request& request,
              Answered answered);
    template <typename Request, typename Answer, typename Result>
    void ask(const backend::wire::Operation<Request, Answer>& operation, const Request& request,
             OnResult<Result> onResult, OnError onError);
    template <typename Request>
    void signIn(const backend::wire::Operation<Request, backend::Login>& operation,
                const Request& request, OnResult<LoginResult> onResult, OnError onError);

    engine::App& app_;
    std::string titleId_;
    engine::Lifetime lifetime_;
    // Declared last, so that its thread stops before anything it reaches is gone.
    backend_clients::BackendHttpConnection connection_;
};
