#pragma once

#include "server/backend/backend.h"

#include "server/http/messages.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace backend::web {

// The HTTP status that goes with each error code (docs/PROTOCOL.md).
boost::beast::http::status statusFor(ErrorCode code);

// 200 with {"data": data}.
Response dataResponse(const nlohmann::json& data);
// {"error": ...} with the status of its code.
Response errorResponse(const Error& error);
// {"error": ...} with a status of the transport's own (404, 405, 413, 415, 431, 500).
Response errorResponse(boost::beast::http::status status, ErrorCode code, std::string_view message);
// A request the transport refused before reading it whole: too large or too many connections
// are over a limit, anything else is not a valid request.
Response refusalResponse(boost::beast::http::status status, std::string_view message);

} // namespace backend::web
