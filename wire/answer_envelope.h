#pragma once

#include "wire/backend_results.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

// Every answer body is {"data": {...}} or {"error": {"code": N, "message": "..."}}.
namespace backend::wire {

std::string dataAnswerText(const nlohmann::json& data);
std::string errorAnswerText(ErrorCode code, std::string_view message);

// The "data" object of an answer, or the error it carries. Throws WireError when the body is
// neither.
std::variant<nlohmann::json, Error> readAnswer(std::string_view body);

} // namespace backend::wire
