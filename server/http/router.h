#pragma once

#include "server/backend/backend.h"
#include "server/http/http_server.h"
#include "server/http/responses.h"
#include "server/http/server_log.h"
#include "wire/backend_operations.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace backend::web {

// Turns one whole HTTP request into the answer: checks the path, method, protocol version and
// body, reads the operation's request, calls the Backend and writes its result. Knows nothing
// of sockets. Safe to call from several threads, as the Backend is.
class Router {
  public:
    // `backend` must outlive the router and every copy of it.
    Router(Backend& backend, ServerLog log);

    // Never throws: a refused request gets a 4xx answer, a failure inside a 500 whose cause
    // goes to the log only.
    // `address` is the client's network address, for throttling.
    Response handle(const Request& request, const std::string& address = {}) const;

  private:
    // Who asks: the session ticket the request carries, and where it comes from.
    struct Caller {
        const std::string& ticket;
        const std::string& address;
    };
    using Handler = std::function<Response(const nlohmann::json& body, const Caller& caller)>;

    template <typename RequestMessage, typename Answer, typename Call>
    void add(const wire::Operation<RequestMessage, Answer>& operation, Call call);
    Response route(const Request& request, const std::string& address) const;

    ServerLog log_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

// The backend's HTTP+JSON service for an HttpServer; `backend` must outlive the server.
HttpHandlers backendHandlers(Backend& backend, ServerLog log);

} // namespace backend::web
