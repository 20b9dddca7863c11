#include "relay_client.h"

#include "wire/frame_codec.h"

#include <limits>

namespace beast = boost::beast;
namespace net = boost::asio;
namespace wire = realtime::wire;

namespace {

constexpr std::uint8_t kEventCode = 1;

} // namespace

RelayClient::RelayClient(net::io_context& io, const RelayTarget& target, Guest guest, int roomSize,
                         Clock::time_point epoch, ClientListener& listener,
                         DeliveryCounters& deliveries, LatencyHistogram& latency)
    : timer_(io), target_(target), socket_(std::make_shared<LoadSocket>(
                                       io, target.socket, static_cast<LoadSocketListener&>(*this))),
      guest_(std::move(guest)), roomSize_(roomSize), epoch_(epoch), listener_(listener),
      deliveries_(deliveries), latency_(latency) {}

void RelayClient::connect() {
    socket_->connect();
}

void RelayClient::opened() {
    socket_->send(connectFrame(guest_, target_.appId, target_.appVersion));
}

void RelayClient::createRoom(const std::string& name) {
    realtime::RoomOptions options;
    options.name = name;
    options.maxPlayers = roomSize_;
    // Load rooms stay out of the room list and out of random matches.
    options.isVisible = false;
    socket_->send(wire::writeFrame("CreateRoom", options));
}

void RelayClient::joinRoom(const std::string& name) {
    wire::JoinRoomRequest request;
    request.name = name;
    socket_->send(wire::writeFrame("JoinRoom", request));
}

void RelayClient::raiseEvents(Clock::time_point first, Clock::duration period, std::int64_t count) {
    if (stage_ != Stage::Room)
        return problem("cannot raise events: the client is not in its room");
    nextEvent_ = first;
    period_ = period;
    toRaise_ = count;
    if (toRaise_ > 0)
        waitForNextEvent();
}

void RelayClient::raiseNext() {
    if (stage_ != Stage::Room)
        return;
    const auto sent = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_);
    if (sent.count() > std::numeric_limits<std::int32_t>::max())
        return problem("the step ran too long to stamp its events");
    wire::EventRequest event;
    event.code = kEventCode;
    event.content =
        std::vector<realtime::Atom>{std::int32_t(tally_.raised), std::int32_t(sent.count())};
    ++tally_.raised;
    deliveries_.expected += roomSize_ - 1;
    socket_->send(wire::writeFrame("RaiseEvent", event));
    if (tally_.raised < toRaise_) {
        nextEvent_ += period_;
        waitForNextEvent();
    }
}

void RelayClient::waitForNextEvent() {
    timer_.expires_at(nextEvent_);
    timer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error)
            self->raiseNext();
    });
}

void RelayClient::close() {
    if (stage_ == Stage::Closing || stage_ == Stage::Done)
        return;
    stage_ = Stage::Closing;
    timer_.cancel();
    socket_->close();
}

void RelayClient::received(const std::string& text) {
    try {
        const nlohmann::json frame = wire::parseFrame(text);
        const std::string type = wire::frameType(frame);
        if (type == "Error")
            return problem("the server could not read a frame: " +
                           wire::read<wire::FrameError>(frame).message);
        const realtime::RoomMessage message = wire::readRoomMessage(frame);
        if (const auto* failed = std::get_if<realtime::RequestFailed>(&message))
            return onFailure(frame.value("request", std::string()), *failed);
        on(type, message);
    } catch (const wire::WireError& unreadable) {
        problem(std::string("the server sent a frame this client cannot read: ") +
                unreadable.what());
    }
}

void RelayClient::on(const std::string& type, const realtime::RoomMessage& message) {
    if (const auto* event = std::get_if<realtime::EventReceived>(&message))
        return onEvent(*event);
    if (const auto* ended = std::get_if<realtime::Disconnected>(&message)) {
        problem("the server refused or ended the session: " + ended->reason);
        // The server closes next; that is no further problem.
        stage_ = Stage::Closing;
        socket_->expectEnd();
        return;
    }
    // While closing, the others' departures arrive.
    if (stage_ == Stage::Closing)
        return;
    if (std::holds_alternative<realtime::ConnectedToMaster>(message) &&
        stage_ == Stage::Connecting) {
        stage_ = Stage::Master;
        return listener_.connected(*this);
    }
    if (const auto* joined = std::get_if<realtime::JoinedRoom>(&message);
        joined && stage_ == Stage::Master) {
        stage_ = Stage::Room;
        tally_.actor = joined->localActor;
        listener_.joined(*this);
        for (const realtime::Actor& actor : joined->actors)
            addMember(actor.actorNumber);
        return;
    }
    if (const auto* entered = std::get_if<realtime::PlayerEntered>(&message);
        entered && stage_ == Stage::Room)
        return addMember(entered->actor.actorNumber);
    problem("the server sent an unexpected " + type);
}

void RelayClient::onFailure(const std::string& request, const realtime::RequestFailed& failed) {
    // The hub's per-second window may turn an event down; the others are not to wait for it.
    if (failed.request == realtime::RoomRequest::RaiseEvent &&
        failed.failure.code == realtime::HubError::LimitExceeded) {
        ++tally_.refused;
        deliveries_.expected -= roomSize_ - 1;
        return;
    }
    problem(request + " was refused: " + failed.failure.message);
}

void RelayClient::onEvent(const realtime::EventReceived& event) {
    const auto received = Clock::now();
    const auto* atoms = std::get_if<std::vector<realtime::Atom>>(&event.content);
    const std::int32_t* sequence =
        atoms && atoms->size() == 2 ? std::get_if<std::int32_t>(&(*atoms)[0]) : nullptr;
    const std::int32_t* sentMicros =
        atoms && atoms->size() == 2 ? std::get_if<std::int32_t>(&(*atoms)[1]) : nullptr;
    if (!sequence || !sentMicros)
        return problem("an event arrived without a sequence number and a send time");
    if (event.senderActor == tally_.actor || !members_.contains(event.senderActor))
        return problem("an event arrived from actor " + std::to_string(event.senderActor) +
                       ", who is not another member of this room");
    latency_.add(received - (epoch_ + std::chrono::microseconds(*sentMicros)));
    SenderTally& from = tally_.bySender[event.senderActor];
    if (*sequence < from.nextSequence) {
        ++from.outOfOrder;
    } else {
        ++from.inOrder;
        from.nextSequence = std::int64_t(*sequence) + 1;
    }
    ++deliveries_.delivered;
}

void RelayClient::addMember(int actor) {
    members_.insert(actor);
    if (members_.size() > std::size_t(roomSize_))
        return problem("the room has more members than the " + std::to_string(roomSize_) +
                       " it was made for");
    if (!filled_ && members_.size() == std::size_t(roomSize_)) {
        filled_ = true;
        listener_.filled(*this);
    }
}

void RelayClient::problem(const std::string& what) {
    if (tally_.errors++ == 0)
        tally_.firstError = what;
    listener_.failed(*this, what);
}

void RelayClient::closed() {
    if (stage_ == Stage::Done)
        return;
    stage_ = Stage::Done;
    timer_.cancel();
    listener_.closed(*this);
}
