/*
 * Reads HTTP requests from each accepted stream and answers them with fixed bytes, whatever was
 * asked. The server's callback makes one `Connection` per stream, whose `serve()` reads, writes
 * and calls itself again until an error, an empty reply or `Drop` ends the cycle. No list holds
 * the connections: the pending handler's shared pointer keeps each alive.
 */
#include "tests/platform/scripted_server.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

namespace platform_tests {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

struct ScriptedServer::Connection : std::enable_shared_from_this<Connection> {
    Connection(std::shared_ptr<transport::Stream> s, const std::string& r, Afterwards a)
        : stream(std::move(s)), reply(r), afterwards(a) {}

    void serve() {
        // The message is emptied for the next request, but `buffer` is kept, since it may already
        // hold bytes read past the last one.
        request = {};
        http::async_read(*stream, buffer, request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             // Bytes that are no request end the connection, as a
                             // server does with a TLS hello sent to its plain port.
                             if (error)
                                 return self->stream->close();
                             // Starting no further operation releases the handler's reference, and
                             // with it the connection object.
                             if (self->reply.empty())
                                 return;
                             net::async_write(*self->stream, net::buffer(self->reply),
                                              [self](beast::error_code written, std::size_t) {
                                                  if (written)
                                                      return;
                                                  if (self->afterwards == Afterwards::Drop)
                                                      return self->stream->close();
                                                  self->serve();
                                              });
                         });
    }

    std::shared_ptr<transport::Stream> stream;
    // Refers to the `ScriptedServer`'s own string, which must outlive each pending write.
    const std::string& reply;
    Afterwards afterwards;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
};

ScriptedServer::ScriptedServer(std::string reply, std::shared_ptr<transport::TlsContext> tls,
                               Afterwards afterwards)
    : reply_(std::move(reply)), afterwards_(afterwards),
      server_(std::move(tls), [this](std::shared_ptr<transport::Stream> stream) {
          // The temporary pointer ends with this statement; the read started in `serve()` has
          // taken its own by then.
          std::make_shared<Connection>(std::move(stream), reply_, afterwards_)->serve();
      }) {}

} // namespace platform_tests
