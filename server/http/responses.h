#pragma once

#include "server/backend/backend.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>

#include <nlohmann/json.hpp>

#include <string_view>

namespace backend::web {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// Beast 1.74 speaks boost::string_view; our code speaks std::string_view.
inline std::string_view view(boost::beast::string_view text) {
    return {text.data(), text.size()};
}
inline boost::beast::string_view beastView(std::string_view text) {
    return {text.data(), text.size()};
}

// The HTTP status that goes with each error code (docs/PROTOCOL.md).
boost::beast::http::status statusFor(ErrorCode code);

// 200 with {"data": data}.
Response dataResponse(const nlohmann::json& data);
// {"error": ...} with the status of its code.
Response errorResponse(const Error& error);
// {"error": ...} with a status of the transport's own (404, 405, 413, 415, 431, 500).
Response errorResponse(boost::beast::http::status status, ErrorCode code, std::string_view message);

} // namespace backend::web
