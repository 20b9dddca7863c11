#include "platform/realtime/in_process_chat_client.h"

#include <utility>
#include <variant>

namespace {

template <typename... Fs> struct Overloaded : Fs... { using Fs::operator()...; };

template <typename F, typename... Args> void call(const F& callback, const Args&... args) {
    if (callback)
        callback(args...);
}

const char* const kNotConnected = "Not connected to the chat service: connect first.";

} // namespace

InProcessChatClient::InProcessChatClient(engine::App& app, realtime::ChatHub& hub)
    : app_(app), hub_(hub) {}

InProcessChatClient::~InProcessChatClient() {
    if (session_)
        hub_.close(*session_);
}

realtime::Time InProcessChatClient::hubNow() const {
    return std::chrono::duration_cast<realtime::Time>(std::chrono::microseconds(app_.now()));
}

void InProcessChatClient::Connect(const std::string&, const std::string& username,
                                  const std::string& token) {
    if (session_) {
        app_.log().warning("Already connected to the chat service: disconnect first.");
        return;
    }
    auto connected = hub_.connect({username, token}, hubNow());
    if (const auto* failure = std::get_if<realtime::Failure>(&connected)) {
        local_.push_back(realtime::Disconnected{failure->message});
        return;
    }
    session_ = std::get<realtime::SessionId>(connected);
    userId_ = username;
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
    std::vector<realtime::ChatMessage> messages = std::exchange(local_, {});
    if (session_) {
        hub_.heartbeat(*session_, hubNow());
        for (realtime::ChatMessage& message : hub_.drain(*session_)) {
            if (std::holds_alternative<realtime::Disconnected>(message))
                session_.reset();
            messages.push_back(std::move(message));
        }
    }
    for (const realtime::ChatMessage& message : messages)
        deliver(message);
}

void InProcessChatClient::deliver(const realtime::ChatMessage& message) {
    std::visit(Overloaded{
                   [&](const realtime::ChatConnected&) {
                       connected_ = true;
                       call(callbacks.OnConnected);
                   },
                   [&](const realtime::Subscribed& subscribed) {
                       call(callbacks.OnSubscribed, subscribed.channels);
                   },
                   [&](const realtime::ChatRequestFailed& failed) {
                       call(callbacks.OnRequestFailed, failed.failure.message);
                   },
                   [&](const realtime::StatusUpdate& update) {
                       call(callbacks.OnStatusUpdate, update.userId, update.status);
                   },
                   [&](const realtime::PrivateMessage& sent) {
                       const std::string& other =
                           sent.sender == userId_ ? sent.recipient : sent.sender;
                       call(callbacks.OnPrivateMessage, sent.sender, sent.text, other);
                   },
                   [&](const realtime::Disconnected& disconnected) {
                       connected_ = false;
                       call(callbacks.OnDisconnected, disconnected.reason);
                   },
               },
               message);
}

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
         [&](realtime::SessionId session) { hub_.setStatus(session, status); });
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
    send(realtime::ChatRequest::SendPrivate,
         [&](realtime::SessionId session) { hub_.sendPrivateMessage(session, userId, message); });
}
