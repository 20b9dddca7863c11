#include "tests/platform/scripted_server.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

namespace platform_tests {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct ScriptedServer::Connection : std::enable_shared_from_this<Connection> {
    Connection(tcp::socket s, const std::string& r) : socket(std::move(s)), reply(r) {}

    void serve() {
        request = {};
        http::async_read(socket, buffer, request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error || self->reply.empty())
                                 return;
                             net::async_write(self->socket, net::buffer(self->reply),
                                              [self](beast::error_code written, std::size_t) {
                                                  if (!written)
                                                      self->serve();
                                              });
                         });
    }

    tcp::socket socket;
    const std::string& reply;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
};

ScriptedServer::ScriptedServer(std::string reply)
    : acceptor_(io_, {net::ip::make_address_v4("127.0.0.1"), 0}), reply_(std::move(reply)) {
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

ScriptedServer::~ScriptedServer() {
    io_.stop();
    thread_.join();
}

void ScriptedServer::accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error)
            return;
        connections_.push_back(std::make_shared<Connection>(std::move(socket), reply_));
        connections_.back()->serve();
        accept();
    });
}

} // namespace platform_tests
