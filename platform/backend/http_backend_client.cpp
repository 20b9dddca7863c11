/*
 * Turns each backend call of the game into one JSON request and its answer into a call of the
 * game's callbacks. The public methods only pick an operation and fill its request; ask, signIn
 * and call do the rest. call encodes and submits on the caller's thread, while the reply is
 * decoded on the connection's IO thread and then handed to a PendingAnswer, which brings it back
 * to the App. A successful sign-in also leaves its session ticket with the connection, and later
 * requests carry it, so calls that concern the signed-in player have to follow a sign-in.
 */
#include "platform/backend/http_backend_client.h"

#include "platform/backend/pending_answer.h"
#include "wire/answer_envelope.h"
#include "wire/backend_protocol.h"
#include "wire/json_codec.h"

#include <optional>
#include <variant>

using backend_clients::BackendHttpConnection;
using backend_clients::deliver;
using backend_clients::PendingAnswer;
using backend_clients::whenDone;
namespace wire = backend::wire;
namespace ops = backend::wire::ops;

namespace {

// What the player hears of a request that got no answer.
backend::Error unanswered(const BackendHttpConnection::Failure& failure) {
    // The player gets the connection's own reason only when it was written for the player;
    // otherwise the general message stands in, and the technical reason goes to the log by way of
    // call.
    return backend::Error{backend::ErrorCode::Unavailable,
                          failure.forPlayer ? failure.reason
                                            : backend_clients::unavailable().message};
}

// The result an answer carries; `problem` says why there is none to read.
template <typename Answer>
backend::Result<Answer> readReply(const std::optional<BackendHttpConnection::Reply>& reply,
                                  const BackendHttpConnection::Failure& failure,
                                  std::string& problem) {
    // Without a reply, `problem` is left alone: the caller has already filled it with the
    // failure's reason.
    if (!reply)
        return unanswered(failure);
    try {
        std::variant<nlohmann::json, backend::Error> answer = wire::readAnswer(reply->body);
        // An error envelope is taken before the status is looked at, so a refusal by the server
        // reaches the game with its own code and message whatever status it came with.
        if (const backend::Error* error = std::get_if<backend::Error>(&answer))
            return *error;
        // Data is believed only with status 200. Data under status 500, say, throws here, is
        // caught just below and becomes Unavailable, with the status named in `problem`.
        if (reply->status != 200)
            throw wire::WireError("data came with status " + std::to_string(reply->status));
        return wire::read<Answer>(std::get<nlohmann::json>(answer));
    } catch (const wire::WireError& unreadable) {
        // Splits the failure in two: the details go into `problem` for the log, and the player
        // gets a message without them.
        problem = "an answer the game does not understand (status " +
                  std::to_string(reply->status) + "): " + unreadable.what();
        return backend::Error{backend::ErrorCode::Unavailable,
                              "The game server sent an answer this game does not understand. "
                              "Update the game or try again later."};
    }
}

} // namespace

HttpBackendClient::HttpBackendClient(engine::App& app, ServerEndpoint server, std::string titleId,
                                     Timeouts timeouts)
    : app_(app), titleId_(std::move(titleId)), connection_(std::move(server), timeouts) {}

template <typename Request, typename Answer, typename Answered>
void HttpBackendClient::call(const wire::Operation<Request, Answer>& operation,
                             const Request& request, Answered answered) {
    // Encoding happens before anything is queued, so a request that cannot be written as JSON
    // costs no trip to the server.
    std::string body;
    try {
        body = wire::toJsonText(wire::write(request));
    } catch (const wire::WireError& refused) {
        // On this path `answered` runs at once on the caller's thread and not on the IO thread.
        // Whatever is passed as `answered` must cope with both; signIn's does, as it touches the
        // connection only after a success.
        answered(backend::Result<Answer>{
            backend::Error{backend::ErrorCode::InvalidRequest, refused.what()}});
        return;
    }
    // The target is the common prefix followed by the operation's name, so the names have to match
    // those the server serves.
    connection_.submit(
        std::string(wire::kPathPrefix) + std::string(operation.name), std::move(body),
        [&app = app_, name = operation.name,
         answered = std::move(answered)](std::optional<BackendHttpConnection::Reply> reply,
                                         const BackendHttpConnection::Failure& failure) {
            // Starts as the connection's reason, which is empty when a reply came; readReply fills
            // it if that reply cannot be read. An error the server sent in proper form leaves it
            // empty and is not logged here.
            std::string problem = failure.reason;
            const backend::Result<Answer> result = readReply<Answer>(reply, failure, problem);
            if (!problem.empty()) {
                // This code runs on the IO thread, so the log line is posted to the App. The
                // lambda owns the finished text, because `failure` and `problem` are gone by the
                // time it runs.
                app.post([&app, line = "Backend request " + std::string(name) +
                                       " got no usable answer: " + problem] {
                    app.log().warning(line);
                });
            }
            answered(result);
        });
}

template <typename Request, typename Answer, typename Result>
void HttpBackendClient::ask(const wire::Operation<Request, Answer>& operation,
                            const Request& request, OnResult<Result> onResult, OnError onError) {
    // Made on the caller's thread, before the request goes out, and bound to lifetime_. The
    // completion holds a copy of it and does not need the client itself.
    PendingAnswer<Result> answer(app_, lifetime_, std::move(onResult), std::move(onError));
    // Answer is the type on the wire and Result the one the game receives; deliver bridges the
    // two, so ask suits operations whose answer has a toClient conversion.
    call(operation, request,
         [answer](const backend::Result<Answer>& result) { deliver(answer, result); });
}

template <typename Request>
void HttpBackendClient::signIn(const wire::Operation<Request, backend::Login>& operation,
                               const Request& request, OnResult<LoginResult> onResult,
                               OnError onError) {
    PendingAnswer<LoginResult> answer(app_, lifetime_, std::move(onResult), std::move(onError));
    // Runs on the IO thread, before the next request goes out: that one carries this ticket.
    call(operation, request, [this, answer](const backend::Result<backend::Login>& result) {
        // A failed sign-in leaves the previous ticket in use. Capturing `this` is sound because
        // destroying connection_ joins the IO thread, so no completion runs after that.
        if (const auto* login = std::get_if<backend::Login>(&result))
            connection_.setSessionTicket(login->sessionTicket);
        deliver(answer, result);
    });
}

void HttpBackendClient::LoginWithCustomID(const std::string& customId, bool createAccount,
                                          OnResult<LoginResult> onResult, OnError onError) {
    // Sign-ins name the title in the request itself. They all return through signIn, so that the
    // ticket is kept whichever way the player signed in.
    signIn(ops::LoginWithCustomID, wire::CustomIdSignIn{titleId_, customId, createAccount},
           std::move(onResult), std::move(onError));
}

void HttpBackendClient::LoginWithEmailAddress(const std::string& email, const std::string& password,
                                              OnResult<LoginResult> onResult, OnError onError) {
    signIn(ops::LoginWithEmailAddress, wire::EmailSignIn{titleId_, email, password},
           std::move(onResult), std::move(onError));
}

void HttpBackendClient::RegisterPlayFabUser(const std::string& email, const std::string& password,
                                            OnResult<LoginResult> onResult, OnError onError) {
    // Registering sends the same fields as signing in by email; only the operation differs. The
    // answer is a Login too, so a new player is signed in without a second request.
    signIn(ops::RegisterPlayFabUser, wire::EmailSignIn{titleId_, email, password},
           std::move(onResult), std::move(onError));
}

void HttpBackendClient::LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                          OnResult<LoginResult> onResult, OnError onError) {
    signIn(ops::LoginWithFacebook, wire::SocialSignIn{titleId_, accessToken, createAccount},
           std::move(onResult), std::move(onError));
}

void HttpBackendClient::LinkFacebookAccount(const std::string& accessToken, bool forceLink,
                                            OnDone onDone, OnError onError) {
    // The request names neither title nor player: the session ticket in the header is what ties it
    // to an account. whenDone adapts a callback without a value to the result callback that ask
    // expects.
    ask(ops::LinkFacebookAccount, wire::SocialLink{accessToken, forceLink},
        whenDone(std::move(onDone)), std::move(onError));
}

void HttpBackendClient::SendAccountRecoveryEmail(const std::string& email, OnDone onDone,
                                                 OnError onError) {
    // Names the title in the request, as the sign-ins do, so the request does not depend on a
    // ticket to say which game it concerns.
    ask(ops::SendAccountRecoveryEmail, wire::RecoveryRequest{titleId_, email},
        whenDone(std::move(onDone)), std::move(onError));
}

void HttpBackendClient::ResetPassword(const std::string& code, const std::string& newPassword,
                                      OnDone onDone, OnError onError) {
    ask(ops::ResetPassword, wire::PasswordReset{titleId_, code, newPassword},
        whenDone(std::move(onDone)), std::move(onError));
}

void HttpBackendClient::UpdateUserTitleDisplayName(const std::string& displayName, OnDone onDone,
                                                   OnError onError) {
    ask(ops::UpdateUserTitleDisplayName, wire::DisplayNameChange{displayName},
        whenDone(std::move(onDone)), std::move(onError));
}

void HttpBackendClient::GetUserData(const std::string& playerId, OnResult<UserData> onResult,
                                    OnError onError) {
    // The player is named explicitly here, whereas UpdateUserData below names none and relies on
    // the ticket.
    ask(ops::GetUserData, wire::UserDataQuery{playerId}, std::move(onResult), std::move(onError));
}

void HttpBackendClient::UpdateUserData(const std::map<std::string, std::string>& data,
                                       DataPermission permission, OnDone onDone, OnError onError) {
    // One permission covers all the keys of the call; records that need different permissions take
    // separate calls. Public is sent as true, any other value as false.
    ask(ops::UpdateUserData, wire::UserDataChange{data, permission == DataPermission::Public},
        whenDone(std::move(onDone)), std::move(onError));
}

void HttpBackendClient::GetFriendsList(OnResult<std::vector<FriendInfo>> onResult,
                                       OnError onError) {
    // NoFields still passes through the same encoding, so the request keeps the common form; whose
    // friends are meant follows from the ticket alone.
    ask(ops::GetFriendsList, wire::NoFields{}, std::move(onResult), std::move(onError));
}

void HttpBackendClient::AddFriend(const std::string& friendPlayFabId, OnDone onDone,
                                  OnError onError) {
    ask(ops::AddFriend, wire::FriendChange{friendPlayFabId}, whenDone(std::move(onDone)),
        std::move(onError));
}

void HttpBackendClient::RemoveFriend(const std::string& friendPlayFabId, OnDone onDone,
                                     OnError onError) {
    // Sends the same request type as AddFriend; the operation alone decides whether the friend is
    // added or removed.
    ask(ops::RemoveFriend, wire::FriendChange{friendPlayFabId}, whenDone(std::move(onDone)),
        std::move(onError));
}

void HttpBackendClient::GetPhotonAuthenticationToken(const std::string& appId,
                                                     OnResult<std::string> onResult,
                                                     OnError onError) {
    PendingAnswer<std::string> answer(app_, lifetime_, std::move(onResult), std::move(onError));
    // Does not go through ask, because the wire answer wraps the token in a structure while the
    // game wants the bare string. The lambda therefore does by hand what deliver does elsewhere:
    // it converts an error, or else unpacks the token.
    call(ops::GetPhotonAuthenticationToken, wire::RealtimeTokenQuery{appId},
         [answer](const backend::Result<wire::RealtimeTokenAnswer>& result) {
             if (const auto* error = std::get_if<backend::Error>(&result))
                 answer.error(backend_clients::toClient(*error));
             else
                 answer.result(std::get<wire::RealtimeTokenAnswer>(result).token);
         });
}
