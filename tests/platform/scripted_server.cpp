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
    Connection(transport::Stream s, const std::string& r, Afterwards a)
        : stream(std::move(s)), reply(r), afterwards(a) {}

    void start() {
        stream.async_handshake(net::ssl::stream_base::server,
                               [self = shared_from_this()](beast::error_code error) {
                                   if (error)
                                       return self->stream.close();
                                   self->serve();
                               });
    }

    void serve() {
        request = {};
        http::async_read(stream, buffer, request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             // Bytes that are no request end the connection, as a
                             // server does with a TLS hello sent to its plain port.
                             if (error)
                                 return self->stream.close();
                             if (self->reply.empty())
                                 return;
                             net::async_write(self->stream, net::buffer(self->reply),
                                              [self](beast::error_code written, std::size_t) {
                                                  if (written)
                                                      return;
                                                  if (self->afterwards == Afterwards::Drop)
                                                      return self->stream.close();
                                                  self->serve();
                                              });
                         });
    }

    transport::Stream stream;
    const std::string& reply;
    Afterwards afterwards;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
};

ScriptedServer::ScriptedServer(std::string reply, std::shared_ptr<transport::TlsContext> tls,
                               Afterwards afterwards)
    : acceptor_(io_, {net::ip::make_address_v4("127.0.0.1"), 0}), reply_(std::move(reply)),
      tls_(std::move(tls)), afterwards_(afterwards) {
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
        beast::tcp_stream tcp(std::move(socket));
        connections_.push_back(std::make_shared<Connection>(
            tls_ ? transport::Stream(std::move(tcp), tls_) : transport::Stream(std::move(tcp)),
            reply_, afterwards_));
        connections_.back()->start();
        accept();
    });
}

} // namespace platform_tests
