/*
 * Builds the service's JSON answers, with the text coming from the wire helpers and the status and
 * headers set here. Data, errors and refusals alike end in jsonResponse(), so they share the same
 * headers. An error takes its status from statusFor() unless the caller names one.
 */
#include "server/http/responses.h"

#include "wire/answer_envelope.h"

#include <boost/beast/http/field.hpp>

namespace backend::web {

namespace http = boost::beast::http;

namespace {

Response jsonResponse(http::status status, std::string body) {
    // Beast writes the HTTP version as one number, so 11 is HTTP/1.1.
    Response response{status, 11};
    response.set(http::field::content_type, "application/json");
    // Answers carry session tickets and tokens: nothing on the way may keep them.
    response.set(http::field::cache_control, "no-store");
    response.body() = std::move(body);
    // Sets Content-Length from the body, so it has to follow the body's assignment.
    response.prepare_payload();
    return response;
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a code left
// unmapped; a value that matches no case gets 500.
http::status statusFor(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidRequest:
    case ErrorCode::InvalidEmail:
    case ErrorCode::InvalidPassword:
    case ErrorCode::InvalidCode:
    case ErrorCode::UnknownTitle:
        return http::status::bad_request;
    case ErrorCode::NotSignedIn:
    case ErrorCode::InvalidCredentials:
    case ErrorCode::InvalidSocialToken:
        return http::status::unauthorized;
    case ErrorCode::SocialSignInNotOffered:
        return http::status::not_implemented;
    case ErrorCode::NotAllowed:
        return http::status::forbidden;
    case ErrorCode::AccountNotFound:
        return http::status::not_found;
    case ErrorCode::EmailTaken:
    case ErrorCode::SocialLinkConflict:
        return http::status::conflict;
    case ErrorCode::LimitExceeded:
        return http::status::payload_too_large;
    case ErrorCode::TooManyAttempts:
        return http::status::too_many_requests;
    case ErrorCode::Busy:
    case ErrorCode::Unavailable:
        return http::status::service_unavailable;
    }
    return http::status::internal_server_error;
}

Response dataResponse(const nlohmann::json& data) {
    return jsonResponse(http::status::ok, wire::dataAnswerText(data));
}

Response errorResponse(const Error& error) {
    return errorResponse(statusFor(error.code), error.code, error.message);
}

Response errorResponse(http::status status, ErrorCode code, std::string_view message) {
    return jsonResponse(status, wire::errorAnswerText(code, message));
}

Response refusalResponse(http::status status, std::string_view message) {
    // Only 400 and 431 become InvalidRequest; 413, 429 and 503 become LimitExceeded. The given
    // status is kept, so LimitExceeded can go out with 503 here, where statusFor() would make it
    // 413.
    const bool invalid = status == http::status::bad_request ||
                         status == http::status::request_header_fields_too_large;
    return errorResponse(status, invalid ? ErrorCode::InvalidRequest : ErrorCode::LimitExceeded,
                         message);
}

} // namespace backend::web
