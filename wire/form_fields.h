#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// What browsers and the game send as name=value pairs: form bodies and query strings
// (application/x-www-form-urlencoded), and the Cookie header.
namespace forms {

using FormFields = std::map<std::string, std::string, std::less<>>;

inline constexpr std::size_t kMaxFormPairs = 32;
inline constexpr std::size_t kMaxFormName = 64;
inline constexpr std::size_t kMaxFormValue = 4096;
inline constexpr std::size_t kMaxCookies = 32;

// The pairs of "a=1&b=two+words&c=%2F", decoded; or what is wrong, as one sentence. A name
// given twice is refused, so that no part of the server reads another value than the rest.
std::variant<FormFields, std::string> parseFormFields(std::string_view text);

// The cookies of a Cookie header ("a=1; b=2"); pieces that are not name=value are skipped, as
// browsers do. At most kMaxCookies are kept.
FormFields parseCookies(std::string_view header);

// Percent-encodes everything but unreserved characters, for the query strings and forms either
// end builds.
std::string formEncode(std::string_view text);

// The pairs as a form body or query string, in their order: "a=1&b=two%20words".
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& pairs);

// The value of `name`, or nothing.
std::optional<std::string_view> field(const FormFields& fields, std::string_view name);

} // namespace forms
