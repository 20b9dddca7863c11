/*
 * Runs a chat session by direct calls to the hub, with callbacks made only from Service. Answers
 * produced on this side wait in local_, the hub's wait in its own queue, and Service passes both
 * through delivery_ in that order. session_ changes at once, while the connected flag in delivery_
 * follows only when the message is delivered, so the two can differ between calls.
 */
#include "platform/realtime/in_process_chat_client.h"

#include "platform/realtime/background_keep_alive.h"

#include <utility>
#include <variant>

namespace {

const char* const kNotConnected = "Not connected to the chat service: connect first.";

} // namespace

InProcessChatClient::InProcessChatClient(engine::App& app, realtime::ChatHub& hub)
    : app_(app), hub_(hub) {}

// Closes the session silently: messages still waiting are dropped and no callback is made.
InProcessChatClient::~InProcessChatClient() {
    if (session_)
        hub_.close(*session_);
}

realtime::Time InProcessChatClient::hubNow() const {
    return std::chrono::duration_cast<realtime::Time>(std::chrono::microseconds(app_.now()));
}

// Success makes no callback here; the game learns of it when Service delivers the hub's message. A
// refusal is kept as a Disconnected message and leaves session_ empty, so Connect can be tried
// again.
void InProcessChatClient::Connect(const RealtimeLogin& login) {
    if (session_) {
        app_.log().warning("Already connected to the chat service: disconnect first.");
        return;
    }
    auto connected = hub_.connect(realtime_clients::credentialsOf(login), hubNow());
    if (const auto* failure = std::get_if<realtime::Failure>(&connected)) {
        local_.push_back(realtime::Disconnected{failure->message});
        return;
    }
    session_ = std::get<realtime::SessionId>(connected);
    delivery_.userId = login.username;
}

void InProcessChatClient::Disconnect() {
    if (!session_)
        return;
    // What the hub had queued is still delivered, before the disconnection.
    for (realtime::ChatMessage& message : hub_.drain(*session_))
        local_.push_back(std::move(message));
    hub_.close(*session_);
    session_.reset();
    local_.push_back(realtime::Disconnected{"Disconnected by the client."});
}

void InProcessChatClient::Service() {
    // Emptied before any callback runs, so a failure queued from inside a callback waits for the
    // next Service instead of growing the list being walked.
    std::vector<realtime::ChatMessage> messages = std::exchange(local_, {});
    if (session_) {
        hub_.heartbeat(*session_, hubNow());
        for (realtime::ChatMessage& message : hub_.drain(*session_)) {
            // The hub has ended the session, so its id is forgotten and later requests fail
            // locally.
            if (std::holds_alternative<realtime::Disconnected>(message))
                session_.reset();
            messages.push_back(std::move(message));
        }
    }
    // Callbacks come last, when session_ is settled, so one of them may call Connect or Disconnect
    // without disturbing the drain above.
    for (const realtime::ChatMessage& message : messages)
        delivery_.deliver(message, callbacks);
}

// The request runs before send returns, which is why the callers' lambdas can capture their
// arguments by reference. The heartbeat before it means that requests, as well as Service, show
// the hub a live session.
template <typename Request>
void InProcessChatClient::send(realtime::ChatRequest kind, Request request) {
    if (!session_) {
        local_.push_back(
            realtime::ChatRequestFailed{kind, {realtime::HubError::InvalidRequest, kNotConnected}});
        return;
    }
    hub_.heartbeat(*session_, hubNow());
    request(*session_);
}

void InProcessChatClient::Subscribe(const std::vector<std::string>& channels) {
    send(realtime::ChatRequest::Subscribe,
         [&](realtime::SessionId session) { hub_.subscribe(session, channels); });
}

void InProcessChatClient::SetOnlineStatus(int status) {
    send(realtime::ChatRequest::SetStatus,
         [&](realtime::SessionId session) { hub_.setStatus(session, status, hubNow()); });
}

void InProcessChatClient::AddFriends(const std::vector<std::string>& userIds) {
    send(realtime::ChatRequest::AddStatusFriends,
         [&](realtime::SessionId session) { hub_.addStatusFriends(session, userIds); });
}

void InProcessChatClient::RemoveFriends(const std::vector<std::string>& userIds) {
    send(realtime::ChatRequest::RemoveStatusFriends,
         [&](realtime::SessionId session) { hub_.removeStatusFriends(session, userIds); });
}

void InProcessChatClient::SendPrivateMessage(const std::string& userId,
                                             const std::string& message) {
    send(realtime::ChatRequest::SendPrivate, [&](realtime::SessionId session) {
        hub_.sendPrivateMessage(session, userId, message, hubNow());
    });
}
