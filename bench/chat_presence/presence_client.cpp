/*
 * Plays one player's chat session as a state machine driven by the server's frames. Once the
 * socket is open it sends the connect frame, and each expected answer triggers the next request:
 * subscribe, set the status, follow friends, then report ready. From then on changeStatus()
 * records each change on the shared board, and reports about followed players are timed against
 * that board. Problems go to the listener instead of being thrown.
 */
#include "presence_client.h"

#include "wire/frame_codec.h"

namespace wire = realtime::wire;
using realtime::UserStatus;

namespace {

// The channel the game subscribes to for invitations.
constexpr const char* kInvitationsChannel = "invitationsChannel";

} // namespace

PresenceClient::PresenceClient(boost::asio::io_context& io, const PresenceTarget& target,
                               Guest guest, int player, PresenceBoard& board,
                               PresenceListener& listener, LatencyHistogram& latency)
    : target_(target), socket_(std::make_shared<LoadSocket>(
                           io, target.socket, static_cast<LoadSocketListener&>(*this))),
      guest_(std::move(guest)), player_(player), board_(board), listener_(listener),
      latency_(latency) {}

void PresenceClient::connect() {
    socket_->connect();
}

void PresenceClient::opened() {
    socket_->send(connectFrame(guest_, target_.chatApp, target_.appVersion));
}

void PresenceClient::changeStatus() {
    if (stage_ != Stage::Ready)
        return listener_.failed(*this, "cannot change status: the session is not ready");
    // Alternating the two statuses makes every request a real change, and lets followers tell it
    // from the one before.
    status_ = status_ == UserStatus::Online ? UserStatus::Away : UserStatus::Online;
    // Recorded before sending, or a quick report could reach a follower while the board knows
    // nothing of the change and be counted as unexplained.
    board_.changing(player_, int(status_));
    socket_->send(wire::writeFrame("SetStatus", wire::StatusRequest{int(status_)}));
}

void PresenceClient::close() {
    // Repeated calls do nothing, also after the server has ended the session.
    if (stage_ == Stage::Closing || stage_ == Stage::Done)
        return;
    stage_ = Stage::Closing;
    socket_->close();
}

void PresenceClient::closed() {
    // The listener hears of the end only once.
    if (stage_ == Stage::Done)
        return;
    stage_ = Stage::Done;
    listener_.closed(*this);
}

void PresenceClient::received(const std::string& text) {
    // While closing, the others' departures arrive.
    if (stage_ == Stage::Closing || stage_ == Stage::Done)
        return;
    // A frame that cannot be read is reported as a failure of this session and does not unwind
    // into the socket's code.
    try {
        const nlohmann::json frame = wire::parseFrame(text);
        const std::string type = wire::frameType(frame);
        if (type == "Error")
            return listener_.failed(*this, "the server could not read a frame: " +
                                               wire::read<wire::FrameError>(frame).message);
        on(type, wire::readChatMessage(frame));
    } catch (const wire::WireError& unreadable) {
        listener_.failed(*this, std::string("the server sent a frame this client cannot read: ") +
                                    unreadable.what());
    }
}

void PresenceClient::on(const std::string& type, const realtime::ChatMessage& message) {
    if (const auto* update = std::get_if<realtime::StatusUpdate>(&message))
        return onReport(*update);
    if (const auto* failed = std::get_if<realtime::ChatRequestFailed>(&message))
        return onFailure(*failed);
    if (const auto* ended = std::get_if<realtime::Disconnected>(&message)) {
        listener_.failed(*this, "the server refused or ended the session: " + ended->reason);
        // The server closes next; that is no further problem.
        stage_ = Stage::Closing;
        return socket_->expectEnd();
    }
    // Each answer is accepted only in the stage that waits for it; one that comes out of turn
    // falls through to the failure at the end.
    if (std::holds_alternative<realtime::ChatConnected>(message) && stage_ == Stage::Connecting) {
        stage_ = Stage::Subscribing;
        return socket_->send(
            wire::writeFrame("Subscribe", wire::ChannelsRequest{{kInvitationsChannel}}));
    }
    if (std::holds_alternative<realtime::Subscribed>(message) && stage_ == Stage::Subscribing) {
        socket_->send(wire::writeFrame("SetStatus", wire::StatusRequest{int(UserStatus::Online)}));
        std::vector<std::string> followed;
        for (const int other : board_.graph().followedBy(player_))
            followed.push_back(board_.idOf(other));
        // A player who follows nobody has no first reports to wait for and is ready at once.
        // Otherwise onReport() completes the step: with 3 players followed, the third report makes
        // the session ready.
        stage_ = followed.empty() ? Stage::Ready : Stage::Following;
        if (!followed.empty())
            socket_->send(wire::writeFrame("AddStatusFriends", wire::FriendsRequest{followed}));
        if (stage_ == Stage::Ready)
            listener_.ready(*this);
        return;
    }
    listener_.failed(*this, "the server sent an unexpected " + type);
}

void PresenceClient::onReport(const realtime::StatusUpdate& update) {
    const std::optional<int> sender = board_.indexOf(update.userId);
    if (!sender)
        return listener_.failed(*this, "a status report came for a player of no other session");
    // Timed reports return before the readiness count below, so timing must not be switched on
    // until every session is ready.
    if (board_.timing) {
        if (const auto took = board_.explain(*sender, update.status)) {
            latency_.add(*took);
            ++board_.delivered;
        } else {
            ++board_.unexplained;
        }
        return;
    }
    ++board_.setupReports;
    // Following is answered by one report for each player followed, before anything else.
    if (stage_ == Stage::Following &&
        ++initialReports_ == board_.graph().followedBy(player_).size()) {
        stage_ = Stage::Ready;
        listener_.ready(*this);
    }
}

void PresenceClient::onFailure(const realtime::ChatRequestFailed& failed) {
    // The hub's per-second window may turn a change down; its followers are not to wait for it.
    if (failed.request == realtime::ChatRequest::SetStatus &&
        failed.failure.code == realtime::HubError::LimitExceeded && board_.timing) {
        // Without this the run would go on expecting reports that nobody will get.
        board_.refused(player_);
        // changeStatus() had already switched the status, so it is switched back to the one the
        // hub still holds. Otherwise the next request would repeat that status and change nothing.
        status_ = status_ == UserStatus::Online ? UserStatus::Away : UserStatus::Online;
        return;
    }
    // Other refusals are failures, including a rate limit met before the timed phase.
    listener_.failed(*this, "a request was refused: " + failed.failure.message);
}
