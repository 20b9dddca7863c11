#include "tests/platform/picture_server.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace platform_tests {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

struct PictureServer::Connection : std::enable_shared_from_this<Connection> {
    Connection(std::shared_ptr<transport::Stream> s, const std::map<std::string, Route>& r)
        : stream(std::move(s)), routes(r), timer(stream->get_executor()) {}

    void read() {
        http::async_read(*stream, buffer, request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 return self->stream->close();
                             self->answer();
                         });
    }

    void answer() {
        const auto found = routes.find(std::string(request.target()));
        const Route route =
            found == routes.end() ? Route{404, "text/plain", "none", "", {}} : found->second;
        response = {static_cast<http::status>(route.status), 11};
        response.set(http::field::content_type, route.contentType);
        if (!route.location.empty())
            response.set(http::field::location, route.location);
        response.body() = route.body;
        response.keep_alive(false);
        response.prepare_payload();
        timer.expires_after(route.delay);
        timer.async_wait([self = shared_from_this()](beast::error_code error) {
            if (error)
                return;
            http::async_write(*self->stream, self->response,
                              [self](beast::error_code, std::size_t) { self->stream->close(); });
        });
    }

    std::shared_ptr<transport::Stream> stream;
    const std::map<std::string, Route>& routes;
    net::steady_timer timer;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

PictureServer::PictureServer(std::map<std::string, Route> routes,
                             std::shared_ptr<transport::TlsContext> tls)
    : routes_(std::move(routes)),
      server_(std::move(tls), [this](std::shared_ptr<transport::Stream> stream) {
          std::make_shared<Connection>(std::move(stream), routes_)->read();
      }) {}

std::string PictureServer::url(const std::string& path) const {
    return std::string(server_.secure() ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(server_.port()) + path;
}

} // namespace platform_tests
