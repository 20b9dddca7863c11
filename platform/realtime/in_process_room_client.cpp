/*
 * Plays a room session by direct calls to the hub. A request is followed at once by a drain of its
 * answers, while a repeating pump fetches what others caused. The drain updates session_ and
 * roomChanges_ immediately, then hands each message to deliver, which posts it or schedules it for
 * later. Only then does mirror_ apply the message and make the callbacks, so the state the game
 * reads trails session_ until that task has run.
 */
#include "platform/realtime/in_process_room_client.h"

#include <utility>
#include <variant>

namespace {

const char* const kPumpName = "room-pump";
const char* const kDeliveryName = "room-delivery";
const char* const kNotConnected = "Not connected to the room service: connect first.";

} // namespace

InProcessRoomClient::InProcessRoomClient(engine::App& app, realtime::RoomHub& hub)
    : app_(app), hub_(hub) {}

InProcessRoomClient::~InProcessRoomClient() {
    if (session_)
        hub_.close(*session_);
}

realtime::Time InProcessRoomClient::hubNow() const {
    return std::chrono::duration_cast<realtime::Time>(std::chrono::microseconds(app_.now()));
}

// The task captures this, so it is tied to lifetime_ rather than posted bare.
void InProcessRoomClient::post(realtime::RoomMessage message, bool created) {
    app_.post(lifetime_.guard([this, message = std::move(message), created] {
        mirror_.apply(message, created, callbacks);
    }));
}

// The callback is looked up when the task runs, not when it is posted, so one set in between is
// the one called.
void InProcessRoomClient::postFailure(
    std::function<void(const RoomError&)> RoomCallbacks::*onFailure, RoomError error) {
    app_.post(lifetime_.guard([this, onFailure, error = std::move(error)] {
        if (const auto& callback = callbacks.*onFailure)
            callback(error);
    }));
}

// A new profile starts again from its seed with no remembered arrival times. Messages already
// scheduled keep the times they were given.
void InProcessRoomClient::setDeliveryDelay(const realtime_clients::DelayProfile& profile) {
    if (profile.none())
        delay_.reset();
    else
        delay_.emplace(profile);
}

void InProcessRoomClient::deliver(realtime::RoomMessage message, bool created) {
    std::optional<int> sender;
    // Only these two kinds yield a sender; the rest, such as JoinedRoom or Disconnected, are
    // posted without delay even when a profile is set.
    if (const auto* event = std::get_if<realtime::EventReceived>(&message))
        sender = event->senderActor;
    else if (const auto* left = std::get_if<realtime::PlayerLeft>(&message))
        sender = left->actorNumber;
    if (!delay_ || !sender)
        return post(std::move(message), created);
    const engine::Micros due = delay_->dueFor(*sender, app_.now());
    // The scheduler takes a wait, not a time: due at 1,250,000 with now at 1,000,000 waits 0.25 s.
    // The room count is captured as it stands now; if it was 3 and a join, leave or disconnection
    // has made it 4 by then, the message belongs to a room already left and is dropped.
    app_.scheduler().Invoke(lifetime_, kDeliveryName, engine::toSeconds(due - app_.now()),
                            [this, message = std::move(message), room = roomChanges_] {
                                if (room == roomChanges_)
                                    mirror_.apply(message, false, callbacks);
                            });
}

void InProcessRoomClient::drain(bool creating) {
    if (!session_)
        return;
    for (realtime::RoomMessage& message : hub_.drain(*session_)) {
        // Only the drain right after CreateRoom passes creating, so a JoinedRoom found by the pump
        // or by another request counts as a plain join.
        const bool created = creating && std::holds_alternative<realtime::JoinedRoom>(message);
        if (std::holds_alternative<realtime::Disconnected>(message)) {
            session_.reset();
            app_.scheduler().CancelInvoke(lifetime_, kPumpName);
        }
        // Counted before deliver, so events later in the same batch capture the new room's number,
        // while delayed ones from the old room are already void.
        if (std::holds_alternative<realtime::JoinedRoom>(message) ||
            std::holds_alternative<realtime::LeftRoom>(message) ||
            std::holds_alternative<realtime::Disconnected>(message))
            ++roomChanges_;
        deliver(std::move(message), created);
    }
}

void InProcessRoomClient::pump() {
    if (!session_)
        return;
    // Tested before the heartbeat, so a pause over the limit ends the session instead of
    // prolonging it.
    if (keepAlive_.expired(app_))
        return end(keepAlive_.reason());
    hub_.heartbeat(*session_, hubNow());
    drain(false);
}

// The order matters: the heartbeat shows the session alive, the request makes the hub queue its
// answer, and the drain collects that answer in the same call instead of leaving it to the next
// pump. The callbacks still come in a later frame.
template <typename Request>
void InProcessRoomClient::send(std::function<void(const RoomError&)> RoomCallbacks::*onFailure,
                               Request request, bool creating) {
    if (!session_)
        return postFailure(onFailure, {RoomErrorCode::NotConnected, kNotConnected});
    hub_.heartbeat(*session_, hubNow());
    request(*session_);
    drain(creating);
}

// A refusal by the hub arrives as a Disconnected message and leaves session_ empty, so another
// Connect may follow. Connecting twice is reported through OnOperationFailed and leaves the live
// session alone.
void InProcessRoomClient::Connect(const RealtimeLogin& login) {
    if (session_) {
        return postFailure(&RoomCallbacks::OnOperationFailed,
                           {RoomErrorCode::InvalidRequest,
                            "Already connected to the room service: disconnect first."});
    }
    auto connected = hub_.connect(realtime_clients::credentialsOf(login), hubNow());
    if (const auto* failure = std::get_if<realtime::Failure>(&connected))
        return post(realtime::Disconnected{failure->message}, false);
    session_ = std::get<realtime::SessionId>(connected);
    // The first pump comes one interval from now and then repeats; the drain below fetches what
    // connecting has queued without waiting for it.
    app_.scheduler().Invoke(
        lifetime_, kPumpName, kPumpSeconds, [this] { pump(); }, kPumpSeconds);
    drain(false);
}

void InProcessRoomClient::Disconnect() {
    if (session_)
        end("Disconnected by the client.");
}

void InProcessRoomClient::end(const std::string& reason) {
    drain(false);
    hub_.close(*session_);
    session_.reset();
    // Voids the delayed messages still waiting in the scheduler, so none of them is applied after
    // the disconnection.
    ++roomChanges_;
    app_.scheduler().CancelInvoke(lifetime_, kPumpName);
    post(realtime::Disconnected{reason}, false);
}

void InProcessRoomClient::setKeepAliveInBackground(double seconds) {
    keepAlive_.set(seconds);
}

void InProcessRoomClient::JoinLobby() {
    send(&RoomCallbacks::OnOperationFailed,
         [&](realtime::SessionId session) { hub_.joinLobby(session); });
}

// A missing session is reported to the callback belonging to the operation, here
// OnJoinRandomFailed; requests without one of their own use OnOperationFailed.
void InProcessRoomClient::JoinRandomRoom(const RoomProperties& expected) {
    send(&RoomCallbacks::OnJoinRandomFailed,
         [&](realtime::SessionId session) { hub_.joinRandomRoom(session, expected); });
}

void InProcessRoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    const realtime::RoomOptions hubOptions = realtime_clients::toHub(name, options);
    send(
        &RoomCallbacks::OnCreateRoomFailed,
        [&](realtime::SessionId session) { hub_.createRoom(session, hubOptions); }, true);
}

void InProcessRoomClient::JoinRoom(const std::string& name) {
    send(&RoomCallbacks::OnJoinRoomFailed,
         [&](realtime::SessionId session) { hub_.joinRoom(session, name); });
}

void InProcessRoomClient::LeaveRoom() {
    send(&RoomCallbacks::OnOperationFailed,
         [&](realtime::SessionId session) { hub_.leaveRoom(session); });
}

// The flag that is not being changed goes to the hub as nullopt, here the visible one and in
// SetRoomVisible the open one.
void InProcessRoomClient::SetRoomOpen(bool isOpen) {
    send(&RoomCallbacks::OnOperationFailed, [&](realtime::SessionId session) {
        hub_.setRoomFlags(session, isOpen, std::nullopt, hubNow());
    });
}

void InProcessRoomClient::SetRoomVisible(bool isVisible) {
    send(&RoomCallbacks::OnOperationFailed, [&](realtime::SessionId session) {
        hub_.setRoomFlags(session, std::nullopt, isVisible, hubNow());
    });
}

void InProcessRoomClient::RaiseEvent(std::uint8_t code, const RoomContent& content) {
    send(&RoomCallbacks::OnOperationFailed,
         [&](realtime::SessionId session) { hub_.raiseEvent(session, code, content, hubNow()); });
}

void InProcessRoomClient::Instantiate(const std::string& templateName) {
    send(&RoomCallbacks::OnOperationFailed,
         [&](realtime::SessionId session) { hub_.instantiate(session, templateName); });
}
