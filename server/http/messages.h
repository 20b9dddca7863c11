#pragma once

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace backend::web {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// Turns one whole request into its answer; never throws. `address` is the client's network
// address as throttling counts it. Called from several threads at once.
using RequestHandler = std::function<Response(const Request& request, const std::string& address)>;
// The answer to a request refused before it reached the handler (too large, not HTTP, too many
// connections), in the service's own error shape.
using RefusalWriter =
    std::function<Response(boost::beast::http::status status, std::string_view message)>;

// Beast 1.74 speaks boost::string_view; our code speaks std::string_view.
inline std::string_view view(boost::beast::string_view text) {
    return {text.data(), text.size()};
}
inline boost::beast::string_view beastView(std::string_view text) {
    return {text.data(), text.size()};
}

} // namespace backend::web
