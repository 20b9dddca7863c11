/*
 * Turns an HTTP request into a call on the Backend and its result into an answer. The constructor
 * fills a table from operation name to handler; handle() wraps route(), which checks path, method,
 * protocol version and content type, parses the body and calls the handler found. Each handler
 * reads its typed message from the JSON, calls the Backend and writes the result or the error.
 * Requests only read the table, so calls from several threads need no lock for it.
 */
#include "server/http/router.h"

#include "server/http/server_log.h"
#include "wire/backend_protocol.h"
#include "wire/json_codec.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <cctype>
#include <exception>
#include <string_view>
#include <variant>

namespace backend::web {

namespace http = boost::beast::http;
using namespace wire::ops;

namespace {

// Matches the media type without regard to case and allows parameters after it: "Application/JSON;
// charset=utf-8" passes, while "application/jsonp" fails because a 'p' follows the name.
bool isJsonContentType(std::string_view type) {
    constexpr std::string_view kJson = "application/json";
    if (type.size() < kJson.size())
        return false;
    for (std::size_t i = 0; i < kJson.size(); ++i) {
        // The cast matters: std::tolower is undefined for a negative value, which a plain char
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(type[i])) != kJson[i])
            return false;
    }
    const std::string_view rest = type.substr(kJson.size());
    return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

Response invalid(std::string_view message) {
    return errorResponse(http::status::bad_request, ErrorCode::InvalidRequest, message);
}

} // namespace

// Hides the operation's message types behind one handler signature, so that operations with
// different requests and answers fit in one table. A WireError raised while reading the body is
// not caught here; it passes up to handle().
template <typename RequestMessage, typename Answer, typename Call>
void Router::add(const wire::Operation<RequestMessage, Answer>& operation, Call call) {
    handlers_.emplace(operation.name, [call](const nlohmann::json& body, const Caller& caller) {
        const Result<Answer> result = call(wire::read<RequestMessage>(body), caller);
        if (const Error* error = std::get_if<Error>(&result))
            return errorResponse(*error);
        return dataResponse(wire::write(std::get<Answer>(result)));
    });
}

// Handlers hold the Backend itself, not the router, so a router may be copied or moved.
Router::Router(Backend& backend, ServerLog log) : log_(std::move(log)) {
    // The Backend is captured by reference here and below, so it must outlive this router and its
    // copies. Sign-in operations pass on the client's address, while those on a player's own data
    // pass the ticket.
    add(LoginWithCustomID, [&backend](const wire::CustomIdSignIn& r, const Caller& caller) {
        return backend.loginWithCustomId(r.titleId, r.customId, r.createAccount, caller.address);
    });
    add(LoginWithEmailAddress, [&backend](const wire::EmailSignIn& r, const Caller& caller) {
        return backend.loginWithEmail(r.titleId, r.email, r.password, caller.address);
    });
    add(RegisterPlayFabUser, [&backend](const wire::EmailSignIn& r, const Caller& caller) {
        return backend.registerUser(r.titleId, r.email, r.password, caller.address);
    });
    add(LoginWithFacebook, [&backend](const wire::SocialSignIn& r, const Caller& caller) {
        return backend.loginWithSocialToken(r.titleId, r.accessToken, r.createAccount,
                                            caller.address);
    });
    // Takes both: the ticket says which account to link, and the address goes along as it does for
    // a sign-in with a social token.
    add(LinkFacebookAccount, [&backend](const wire::SocialLink& r, const Caller& caller) {
        return backend.linkSocialToken(caller.ticket, r.accessToken, r.forceLink, caller.address);
    });
    add(SendAccountRecoveryEmail, [&backend](const wire::RecoveryRequest& r, const Caller& caller) {
        return backend.sendAccountRecoveryEmail(r.titleId, r.email, caller.address);
    });
    // Uses nothing of the caller: the code in the request takes the place of a ticket.
    add(ResetPassword, [&backend](const wire::PasswordReset& r, const Caller&) {
        return backend.resetPassword(r.titleId, r.code, r.password);
    });
    add(UpdateUserTitleDisplayName,
        [&backend](const wire::DisplayNameChange& r, const Caller& caller) {
            return backend.updateDisplayName(caller.ticket, r.displayName);
        });
    add(GetUserData, [&backend](const wire::UserDataQuery& r, const Caller& caller) {
        return backend.getUserData(caller.ticket, r.playerId);
    });
    add(UpdateUserData, [&backend](const wire::UserDataChange& r, const Caller& caller) {
        return backend.updateUserData(caller.ticket, r.data, r.publicRead);
    });
    // The message has no fields, yet the request still needs a JSON body, since route() parses it
    // before any handler runs.
    add(GetFriendsList, [&backend](const wire::NoFields&, const Caller& caller) {
        return backend.getFriendsList(caller.ticket);
    });
    add(AddFriend, [&backend](const wire::FriendChange& r, const Caller& caller) {
        return backend.addFriend(caller.ticket, r.friendId);
    });
    add(RemoveFriend, [&backend](const wire::FriendChange& r, const Caller& caller) {
        return backend.removeFriend(caller.ticket, r.friendId);
    });
    // The return type is spelled out because the two returns differ, an Error and an answer, and a
    // lambda cannot deduce one type from both.
    add(GetPhotonAuthenticationToken,
        [&backend](const wire::RealtimeTokenQuery& r,
                   const Caller& caller) -> Result<wire::RealtimeTokenAnswer> {
            Result<std::string> token = backend.getRealtimeToken(caller.ticket, r.appId);
            if (const Error* error = std::get_if<Error>(&token))
                return *error;
            return wire::RealtimeTokenAnswer{std::move(std::get<std::string>(token))};
        });
}

// A WireError becomes a 400 that carries its own text, so the client learns what was wrong with
// its message. Other exceptions become a 500 with a fixed text and one log line.
Response Router::handle(const Request& request, const std::string& address) const {
    try {
        return route(request, address);
    } catch (const wire::WireError& refused) {
        return invalid(refused.what());
    } catch (const std::exception&) {
        // The exception's text may quote the request, which the log never carries.
        log_(LogLevel::Error, "internal error answering " + logPath(view(request.target())));
        return errorResponse(http::status::internal_server_error, ErrorCode::Unavailable,
                             "The game server failed to handle the request. Try again later.");
    }
}

// The order of the checks decides which refusal a client sees: a GET to an unknown path gets 404,
// not 405. The body is parsed last, so a request refused earlier costs no parsing.
Response Router::route(const Request& request, const std::string& address) const {
    const std::string_view target = view(request.target());
    // What follows the prefix must equal an operation's name exactly, case included. The target
    // still holds any query string, so a name followed by "?x=1" is not found.
    const auto handler = target.starts_with(wire::kPathPrefix)
                             ? handlers_.find(target.substr(wire::kPathPrefix.size()))
                             : handlers_.end();
    if (handler == handlers_.end())
        return errorResponse(http::status::not_found, ErrorCode::InvalidRequest,
                             "There is no operation at this path. Operations are POST /v1/ "
                             "followed by the operation's name.");
    if (request.method() != http::verb::post) {
        Response refused = errorResponse(http::status::method_not_allowed,
                                         ErrorCode::InvalidRequest, "Operations take POST only.");
        // HTTP requires a 405 answer to name the allowed methods in this header.
        refused.set(http::field::allow, "POST");
        return refused;
    }
    const std::string expected = std::to_string(wire::kProtocolVersion);
    const auto version = request.find(beastView(wire::kProtocolHeader));
    if (version == request.end())
        return invalid("The request has no " + std::string(wire::kProtocolHeader) +
                       " header; this server speaks protocol " + expected + ".");
    // Compared as text, not as numbers: if the server speaks 3, "3" passes and "03" is refused.
    if (view(version->value()) != expected)
        return invalid("The request speaks protocol \"" + printable(view(version->value()), 16) +
                       "\" but this server speaks protocol " + expected +
                       ". Update the game to play on this server.");
    // A missing header reads as empty text here, which is refused like a wrong type.
    if (!isJsonContentType(view(request[http::field::content_type])))
        return errorResponse(http::status::unsupported_media_type, ErrorCode::InvalidRequest,
                             "The body must be JSON, sent as Content-Type: application/json.");
    const nlohmann::json body = wire::parseJson(request.body());
    // Without the header the ticket is empty and the request still goes on, because sign-in
    // operations are called before the client has one. Operations that need a ticket hand it to
    // the Backend, which answers for it.
    const std::string ticket(view(request[beastView(wire::kTicketHeader)]));
    return handler->second(body, Caller{ticket, address});
}

HttpHandlers backendHandlers(Backend& backend, ServerLog log) {
    // An empty log is replaced by one that does nothing, because calling an empty std::function
    // throws, and handle() logs from inside its catch block, where nothing would catch that.
    Router router(
        backend, log ? std::move(log) : [](LogLevel, const std::string&) {});
    // The lambda owns the router, so the handler stays usable after this function returns, as long
    // as the Backend lives. Refusals skip the router and go straight to refusalResponse().
    return {[router = std::move(router)](const Request& request, const std::string& address) {
                return router.handle(request, address);
            },
            refusalResponse};
}

} // namespace backend::web
