/*
 * Carries chat requests out as frames and brings the server's messages back to the thread that
 * calls Service(). The connection's IO thread only parses and queues; Service() takes the queue
 * and passes each message to delivery_. Every arrival bears the generation of the connection it
 * came from, and closeConnection() raises generation_, which is how late messages of a closed
 * connection are told apart. Requests made without a connection fail through the same queue, so
 * their callbacks also wait for Service().
 */
#include "platform/realtime/ws_chat_client.h"

#include "platform/realtime/background_keep_alive.h"

#include "wire/frame_codec.h"

#include <utility>
#include <variant>

namespace {

namespace wire = realtime::wire;

const char* const kNotConnected = "Not connected to the chat service: connect first.";

} // namespace

WsChatClient::WsChatClient(ServerEndpoint server) : server_(std::move(server)) {}

WsChatClient::~WsChatClient() {
    connection_.reset();
}

void WsChatClient::queue(unsigned generation, realtime::ChatMessage message) {
    const std::lock_guard lock(mutex_);
    arrivals_.push_back({generation, std::move(message)});
}

// An exception leaving this method is caught in WsConnection::read(), which then ends the
// connection.
void WsChatClient::received(const std::string& text, unsigned generation) {
    const nlohmann::json frame = wire::parseFrame(text);
    if (wire::frameType(frame) == "Error") {
        // A request this client sent was not readable to the server: the request is lost.
        const auto refused = wire::read<wire::FrameError>(frame);
        return queue(generation, realtime::ChatRequestFailed{
                                     realtime::ChatRequest::Subscribe,
                                     {realtime::HubError::InvalidRequest, refused.message}});
    }
    queue(generation, wire::readChatMessage(frame));
}

// The reset joins the IO thread, so nothing can queue under the old number once it is raised. Do
// not call this with mutex_ held: the IO thread may be waiting for it in queue(), and the join
// would never return.
void WsChatClient::closeConnection() {
    connection_.reset();
    ++generation_;
}

void WsChatClient::Connect(const RealtimeLogin& login) {
    if (connection_) {
        return queue(generation_,
                     realtime::ChatRequestFailed{
                         realtime::ChatRequest::Subscribe,
                         {realtime::HubError::InvalidRequest,
                          "Already connected to the chat service: disconnect first."}});
    }
    delivery_.userId = login.username;
    // Copied into the handlers because they run on the IO thread, while generation_ belongs to the
    // main thread.
    const unsigned generation = generation_;
    realtime_clients::WsConnection::Handlers handlers{
        [this, generation](const std::string& text) { received(text, generation); },
        [this, generation](const std::string& reason) {
            queue(generation, realtime::Disconnected{reason});
        }};
    connection_ = std::make_unique<realtime_clients::WsConnection>(
        server_, "/v1/chat", "chat service",
        wire::writeFrame("Connect", realtime_clients::credentialsOf(login)), std::move(handlers));
}

void WsChatClient::Disconnect() {
    if (!connection_)
        return;
    closeConnection();
    queue(generation_, realtime::Disconnected{"Disconnected by the client."});
}

void WsChatClient::Service() {
    std::vector<Arrival> arrivals;
    {
        // The lock covers just the swap. Callbacks made below may send requests that call queue(),
        // which would deadlock on a mutex still held here.
        const std::lock_guard lock(mutex_);
        arrivals.swap(arrivals_);
    }
    for (const Arrival& arrival : arrivals) {
        // What an earlier connection sent after it was given up is dropped.
        if (arrival.generation != generation_)
            continue;
        // Closed before the delivery, so a callback told of the loss can already call Connect().
        // It also raises generation_, so anything left in this batch from that connection is
        // skipped.
        if (std::holds_alternative<realtime::Disconnected>(arrival.message))
            closeConnection();
        delivery_.deliver(arrival.message, callbacks);
    }
}

void WsChatClient::send(realtime::ChatRequest kind, const std::string& frame) {
    if (!connection_) {
        return queue(generation_, realtime::ChatRequestFailed{
                                      kind, {realtime::HubError::InvalidRequest, kNotConnected}});
    }
    connection_->send(frame);
}

void WsChatClient::Subscribe(const std::vector<std::string>& channels) {
    send(realtime::ChatRequest::Subscribe,
         wire::writeFrame("Subscribe", wire::ChannelsRequest{channels}));
}

void WsChatClient::SetOnlineStatus(int status) {
    send(realtime::ChatRequest::SetStatus,
         wire::writeFrame("SetStatus", wire::StatusRequest{status}));
}

void WsChatClient::AddFriends(const std::vector<std::string>& userIds) {
    send(realtime::ChatRequest::AddStatusFriends,
         wire::writeFrame("AddStatusFriends", wire::FriendsRequest{userIds}));
}

void WsChatClient::RemoveFriends(const std::vector<std::string>& userIds) {
    send(realtime::ChatRequest::RemoveStatusFriends,
         wire::writeFrame("RemoveStatusFriends", wire::FriendsRequest{userIds}));
}

void WsChatClient::SendPrivateMessage(const std::string& userId, const std::string& message) {
    send(realtime::ChatRequest::SendPrivate,
         wire::writeFrame("SendPrivateMessage", wire::PrivateRequest{userId, message}));
}
