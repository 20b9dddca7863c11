#pragma once

#include "bench/common/guest_pool.h"
#include "bench/common/latency_histogram.h"
#include "bench/common/load_socket.h"
#include "presence_board.h"

#include "wire/chat_messages.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <vector>

// Where the chat clients connect and what they present besides their guest's credentials.
struct PresenceTarget {
    LoadSocket::Target socket; // on the chat path
    std::string chatApp;
    std::string appVersion;
};

class PresenceClient;

// What a client tells its group; called on the client's IO thread.
class PresenceListener {
  public:
    virtual ~PresenceListener() = default;
    // Subscribed, Online, and every followed player's status reported.
    virtual void ready(PresenceClient& client) = 0;
    // Anything that went wrong, whether or not the connection goes on.
    virtual void failed(PresenceClient& client, const std::string& why) = 0;
    virtual void closed(PresenceClient& client) = 0; // the connection is over, once
};

// One player's chat session, as the game opens it: it connects, subscribes to the invitations
// channel, sets itself Online and follows its friends' status. Then, on request, it toggles its
// own status between Online and Away, and measures every status report it receives against the
// board. Runs on one IO thread, which every call must come from.
class PresenceClient final : public std::enable_shared_from_this<PresenceClient>,
                             private LoadSocketListener {
  public:
    PresenceClient(boost::asio::io_context& io, const PresenceTarget& target, Guest guest,
                   int player, PresenceBoard& board, PresenceListener& listener,
                   LatencyHistogram& latency);

    void connect();
    // Sends the next change of its status; the board records it.
    void changeStatus();
    void close();

    int player() const { return player_; }

  private:
    enum class Stage { Connecting, Subscribing, Following, Ready, Closing, Done };

    void opened() override;
    void received(const std::string& text) override;
    void failed(const std::string& why) override { listener_.failed(*this, why); }
    void closed() override;

    void on(const std::string& type, const realtime::ChatMessage& message);
    void onReport(const realtime::StatusUpdate& update);
    void onFailure(const realtime::ChatRequestFailed& failed);

    const PresenceTarget& target_;
    std::shared_ptr<LoadSocket> socket_;
    Guest guest_;
    int player_;
    PresenceBoard& board_;
    PresenceListener& listener_;
    LatencyHistogram& latency_;
    Stage stage_ = Stage::Connecting;
    std::size_t initialReports_ = 0; // while following
    realtime::UserStatus status_ = realtime::UserStatus::Online;
};
