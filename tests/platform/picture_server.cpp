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
using tcp = net::ip::tcp;

struct PictureServer::Connection : std::enable_shared_from_this<Connection> {
    Connection(transport::Stream s, const std::map<std::string, Route>& r)
        : stream(std::move(s)), routes(r), timer(stream.get_executor()) {}

    void start() {
        stream.async_handshake(net::ssl::stream_base::server,
                               [self = shared_from_this()](beast::error_code error) {
                                   if (error)
                                       return self->stream.close();
                                   self->read();
                               });
    }

    void read() {
        http::async_read(stream, buffer, request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 return self->stream.close();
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
            http::async_write(self->stream, self->response,
                              [self](beast::error_code, std::size_t) { self->stream.close(); });
        });
    }

    transport::Stream stream;
    const std::map<std::string, Route>& routes;
    net::steady_timer timer;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

PictureServer::PictureServer(std::map<std::string, Route> routes,
                             std::shared_ptr<transport::TlsContext> tls)
    : acceptor_(io_, {net::ip::make_address_v4("127.0.0.1"), 0}), routes_(std::move(routes)),
      tls_(std::move(tls)) {
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

PictureServer::~PictureServer() {
    io_.stop();
    thread_.join();
}

std::string PictureServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void PictureServer::accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error)
            return;
        beast::tcp_stream tcp(std::move(socket));
        connections_.push_back(std::make_shared<Connection>(
            tls_ ? transport::Stream(std::move(tcp), tls_) : transport::Stream(std::move(tcp)),
            routes_));
        connections_.back()->start();
        accept();
    });
}

} // namespace platform_tests
