#include "tests/platform/loopback_server.h"

namespace platform_tests {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

LoopbackServer::LoopbackServer(std::shared_ptr<transport::TlsContext> tls, Serve serve)
    : acceptor_(io_, {net::ip::make_address_v4("127.0.0.1"), 0}), tls_(std::move(tls)),
      serve_(std::move(serve)) {
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

LoopbackServer::~LoopbackServer() {
    io_.stop();
    thread_.join();
}

void LoopbackServer::accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error)
            return;
        beast::tcp_stream tcp(std::move(socket));
        auto stream = std::make_shared<transport::Stream>(
            tls_ ? transport::Stream(std::move(tcp), tls_) : transport::Stream(std::move(tcp)));
        connections_.push_back(stream);
        stream->async_handshake(net::ssl::stream_base::server,
                                [this, stream](beast::error_code shaken) {
                                    if (shaken)
                                        return stream->close();
                                    serve_(stream);
                                });
        accept();
    });
}

} // namespace platform_tests
