/*
 * Serves the game's backend calls from a Backend object in the same process, with no connection or
 * thread in between. Each method runs the Backend at once through serve, which turns exceptions
 * into errors, and then passes the result to a PendingAnswer, the same route to the callbacks that
 * the HTTP client uses. signIn keeps the session ticket of the last successful sign-in, and the
 * calls that concern the signed-in player hand it to the Backend. The work is therefore done
 * before a method returns, even though the answer travels through the App.
 */
#include "platform/backend/in_process_backend_client.h"

#include "platform/backend/pending_answer.h"

#include <exception>

using backend_clients::deliver;
using backend_clients::PendingAnswer;
using backend_clients::whenDone;

InProcessBackendClient::InProcessBackendClient(engine::App& app, backend::Backend& backend,
                                               std::string titleId)
    : app_(app), backend_(backend), titleId_(std::move(titleId)) {}

// The Backend answers failures as errors; anything it throws all the same is answered like a
// failure inside the server, with its cause in the App's log only.
template <typename Work> auto InProcessBackendClient::serve(Work work) {
    using Result = decltype(work());
    // The return type is taken from the work itself, so one wrapper serves every kind of result:
    // whether the work returns or throws, the caller gets the same type.
    try {
        return work();
    } catch (const std::exception& failure) {
        // Can write to the log directly, since the work runs on the thread of the call; the HTTP
        // client has to post its log lines.
        app_.log().error(std::string("Backend failed: ") + failure.what());
        // Uses the code and wording of an unreachable server, so the player sees the same message
        // with either client.
        return Result{backend::Error{backend::ErrorCode::Unavailable,
                                     backend_clients::unavailable().message}};
    }
}

void InProcessBackendClient::signIn(backend::Result<backend::Login> result,
                                    OnResult<LoginResult> onResult, OnError onError) {
    // The ticket is stored before the answer is delivered, so a call made right after this one
    // already uses it, even if the game has not yet heard of the sign-in. A failed sign-in keeps
    // the earlier ticket.
    if (const auto* login = std::get_if<backend::Login>(&result))
        ticket_ = login->sessionTicket;
    deliver(PendingAnswer<LoginResult>(app_, lifetime_, std::move(onResult), std::move(onError)),
            result);
}

void InProcessBackendClient::done(backend::Result<backend::Done> result, OnDone onDone,
                                  OnError onError) {
    // For operations that yield nothing but success or an error: whenDone wraps the callback
    // without a value so that these too can go through deliver.
    deliver(PendingAnswer<backend::Done>(app_, lifetime_, whenDone(std::move(onDone)),
                                         std::move(onError)),
            result);
}

void InProcessBackendClient::LoginWithCustomID(const std::string& customId, bool createAccount,
                                               OnResult<LoginResult> onResult, OnError onError) {
    // Capturing by reference is enough in these lambdas, because serve runs the work before it
    // returns and the arguments are still alive. The same holds for each method below.
    signIn(serve([&] { return backend_.loginWithCustomId(titleId_, customId, createAccount); }),
           std::move(onResult), std::move(onError));
}

void InProcessBackendClient::LoginWithEmailAddress(const std::string& email,
                                                   const std::string& password,
                                                   OnResult<LoginResult> onResult,
                                                   OnError onError) {
    signIn(serve([&] { return backend_.loginWithEmail(titleId_, email, password); }),
           std::move(onResult), std::move(onError));
}

void InProcessBackendClient::RegisterPlayFabUser(const std::string& email,
                                                 const std::string& password,
                                                 OnResult<LoginResult> onResult, OnError onError) {
    // Goes through signIn like the logins, so the ticket of a newly registered player is kept as
    // well.
    signIn(serve([&] { return backend_.registerUser(titleId_, email, password); }),
           std::move(onResult), std::move(onError));
}

void InProcessBackendClient::LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                               OnResult<LoginResult> onResult, OnError onError) {
    signIn(
        serve([&] { return backend_.loginWithSocialToken(titleId_, accessToken, createAccount); }),
        std::move(onResult), std::move(onError));
}

void InProcessBackendClient::LinkFacebookAccount(const std::string& accessToken, bool forceLink,
                                                 OnDone onDone, OnError onError) {
    // The ticket is passed as an argument, where the HTTP client sends it as a header. It takes
    // the place of the title id that the sign-ins pass.
    done(serve([&] { return backend_.linkSocialToken(ticket_, accessToken, forceLink); }),
         std::move(onDone), std::move(onError));
}

void InProcessBackendClient::SendAccountRecoveryEmail(const std::string& email, OnDone onDone,
                                                      OnError onError) {
    // Passes the title id and no ticket, as does ResetPassword below, so both can be called before
    // a sign-in.
    done(serve([&] { return backend_.sendAccountRecoveryEmail(titleId_, email); }),
         std::move(onDone), std::move(onError));
}

void InProcessBackendClient::ResetPassword(const std::string& code, const std::string& newPassword,
                                           OnDone onDone, OnError onError) {
    done(serve([&] { return backend_.resetPassword(titleId_, code, newPassword); }),
         std::move(onDone), std::move(onError));
}

void InProcessBackendClient::UpdateUserTitleDisplayName(const std::string& displayName,
                                                        OnDone onDone, OnError onError) {
    done(serve([&] { return backend_.updateDisplayName(ticket_, displayName); }), std::move(onDone),
         std::move(onError));
}

void InProcessBackendClient::GetUserData(const std::string& playerId, OnResult<UserData> onResult,
                                         OnError onError) {
    // C++ does not fix which of the two arguments is evaluated first. Nothing depends on it: the
    // work uses neither callback, and the PendingAnswer does not need the result until deliver
    // runs.
    deliver(PendingAnswer<UserData>(app_, lifetime_, std::move(onResult), std::move(onError)),
            serve([&] { return backend_.getUserData(ticket_, playerId); }));
}

void InProcessBackendClient::UpdateUserData(const std::map<std::string, std::string>& data,
                                            DataPermission permission, OnDone onDone,
                                            OnError onError) {
    // The Backend takes a yes or no, so Public becomes true and any other permission false, for
    // all keys of the call alike.
    const bool publicRead = permission == DataPermission::Public;
    done(serve([&] { return backend_.updateUserData(ticket_, data, publicRead); }),
         std::move(onDone), std::move(onError));
}

void InProcessBackendClient::GetFriendsList(OnResult<std::vector<FriendInfo>> onResult,
                                            OnError onError) {
    // Delivered without the done helper because there is a value to hand over: the Backend's list
    // of friends is converted into the game's FriendInfo entries on the way.
    deliver(PendingAnswer<std::vector<FriendInfo>>(app_, lifetime_, std::move(onResult),
                                                   std::move(onError)),
            serve([&] { return backend_.getFriendsList(ticket_); }));
}

void InProcessBackendClient::AddFriend(const std::string& friendPlayFabId, OnDone onDone,
                                       OnError onError) {
    // The ticket tells the Backend whose list changes, and the id names the friend to add;
    // RemoveFriend follows the same pattern.
    done(serve([&] { return backend_.addFriend(ticket_, friendPlayFabId); }), std::move(onDone),
         std::move(onError));
}

void InProcessBackendClient::RemoveFriend(const std::string& friendPlayFabId, OnDone onDone,
                                          OnError onError) {
    done(serve([&] { return backend_.removeFriend(ticket_, friendPlayFabId); }), std::move(onDone),
         std::move(onError));
}

void InProcessBackendClient::GetPhotonAuthenticationToken(const std::string& appId,
                                                          OnResult<std::string> onResult,
                                                          OnError onError) {
    // The Backend's result can go straight to deliver here; the HTTP client must first unpack the
    // token from its wire answer.
    deliver(PendingAnswer<std::string>(app_, lifetime_, std::move(onResult), std::move(onError)),
            serve([&] { return backend_.getRealtimeToken(ticket_, appId); }));
}
