/*
 * Runs the game's room session over a WebSocket. Requests become frames through send(); answers
 * are parsed on the connection's IO thread and handed to app_.post, and apply() then updates
 * mirror_, which makes the callbacks. Two counters tie this together: generation_ rejects what a
 * closed connection had already posted, and pendingCreates_ tells a join that answers CreateRoom
 * from other joins. While connected, a named watch on the app's scheduler checks keepAlive_ and
 * ends the session when it has expired.
 */
#include "platform/realtime/ws_room_client.h"

#include "wire/frame_codec.h"

#include <utility>
#include <variant>

namespace {

namespace wire = realtime::wire;

const char* const kNotConnected = "Not connected to the room service: connect first.";
const char* const kWatchName = "room-background-watch";
constexpr double kWatchSeconds = 0.5;

} // namespace

WsRoomClient::WsRoomClient(engine::App& app, ServerEndpoint server)
    : app_(app), server_(std::move(server)) {}

WsRoomClient::~WsRoomClient() {
    connection_.reset();
}

// Takes a pointer to the callback member, not the callback, so the one looked up is whatever is
// set when the task runs; an empty one is skipped.
void WsRoomClient::postFailure(std::function<void(const RoomError&)> RoomCallbacks::*onFailure,
                               RoomError error) {
    app_.post(lifetime_.guard([this, onFailure, error = std::move(error)] {
        if (const auto& callback = callbacks.*onFailure)
            callback(error);
    }));
}

// Runs on the IO thread, so it touches neither mirror_ nor the counters and leaves both to the
// posted task. An exception from here makes WsConnection end the connection.
void WsRoomClient::received(const std::string& text, unsigned generation) {
    const nlohmann::json frame = wire::parseFrame(text);
    if (wire::frameType(frame) == "Error") {
        // A request this client sent was not readable to the server: the request is lost.
        const auto refused = wire::read<wire::FrameError>(frame);
        return postFailure(&RoomCallbacks::OnOperationFailed,
                           {RoomErrorCode::InvalidRequest, refused.message});
    }
    app_.post(lifetime_.guard([this, message = wire::readRoomMessage(frame), generation] {
        apply(message, generation);
    }));
}

void WsRoomClient::apply(const realtime::RoomMessage& message, unsigned generation) {
    if (generation != generation_)
        return;
    bool created = false;
    // With one create pending, the next JoinedRoom counts as its answer and the counter goes from
    // 1 to 0; a JoinedRoom after that is a plain join and created stays false.
    if (std::holds_alternative<realtime::JoinedRoom>(message) && pendingCreates_ > 0) {
        created = true;
        --pendingCreates_;
    }
    // A refused create will bring no JoinedRoom, so it is taken off the count, or a later plain
    // join would pass for a created room.
    if (const auto* failed = std::get_if<realtime::RequestFailed>(&message);
        failed && failed->request == realtime::RoomRequest::CreateRoom && pendingCreates_ > 0)
        --pendingCreates_;
    const bool lost = std::holds_alternative<realtime::Disconnected>(message);
    // Closed before the mirror makes its callbacks, so a callback told of the loss can already
    // call Connect().
    if (lost)
        closeConnection();
    mirror_.apply(message, created, callbacks);
}

// Resetting the connection joins its IO thread, so no more messages are posted under the old
// generation, and raising the number makes apply() drop those still waiting. Pending creates are
// forgotten because their answers can no longer arrive.
void WsRoomClient::closeConnection() {
    app_.scheduler().CancelInvoke(lifetime_, kWatchName);
    connection_.reset();
    ++generation_;
    pendingCreates_ = 0;
}

void WsRoomClient::send(std::function<void(const RoomError&)> RoomCallbacks::*onFailure,
                        const std::string& frame) {
    if (!connection_)
        return postFailure(onFailure, {RoomErrorCode::NotConnected, kNotConnected});
    connection_->send(frame);
}

void WsRoomClient::Connect(const RealtimeLogin& login) {
    if (connection_) {
        return postFailure(&RoomCallbacks::OnOperationFailed,
                           {RoomErrorCode::InvalidRequest,
                            "Already connected to the room service: disconnect first."});
    }
    // The handlers keep their own copy, since they run on the IO thread while generation_ changes
    // elsewhere.
    const unsigned generation = generation_;
    realtime_clients::WsConnection::Handlers handlers{
        [this, generation](const std::string& text) { received(text, generation); },
        [this, generation](const std::string& reason) {
            app_.post(lifetime_.guard(
                [this, reason, generation] { apply(realtime::Disconnected{reason}, generation); }));
        }};
    connection_ = std::make_unique<realtime_clients::WsConnection>(
        server_, "/v1/rooms", "room service",
        wire::writeFrame("Connect", realtime_clients::credentialsOf(login)), std::move(handlers));
    // The watch lasts as long as the connection: closeConnection() cancels it by name, so
    // Connect() has to start it again for each new one.
    app_.scheduler().Invoke(
        lifetime_, kWatchName, kWatchSeconds,
        [this] {
            if (keepAlive_.expired(app_))
                end(keepAlive_.reason());
        },
        kWatchSeconds);
}

void WsRoomClient::Disconnect() {
    if (connection_)
        end("Disconnected by the client.");
}

// Shared by Disconnect() and the watch. The connection goes down at once, but mirror_ keeps its
// old view until the posted notice is applied.
void WsRoomClient::end(const std::string& reason) {
    closeConnection();
    app_.post(lifetime_.guard([this, reason, generation = generation_] {
        apply(realtime::Disconnected{reason}, generation);
    }));
}

void WsRoomClient::setKeepAliveInBackground(double seconds) {
    keepAlive_.set(seconds);
}

void WsRoomClient::JoinLobby() {
    send(&RoomCallbacks::OnOperationFailed, wire::writeFrame("JoinLobby", wire::NoFields{}));
}

void WsRoomClient::JoinRandomRoom(const RoomProperties& expected) {
    send(&RoomCallbacks::OnJoinRandomFailed,
         wire::writeFrame("JoinRandomRoom", wire::JoinRandomRequest{expected}));
}

void WsRoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    send(&RoomCallbacks::OnCreateRoomFailed,
         wire::writeFrame("CreateRoom", realtime_clients::toHub(name, options)));
    // Counted only when the request went out on a connection. Without one, send() has already
    // posted a failure and no answer will come to take the count down again.
    if (connection_)
        ++pendingCreates_;
}

void WsRoomClient::JoinRoom(const std::string& name) {
    send(&RoomCallbacks::OnJoinRoomFailed,
         wire::writeFrame("JoinRoom", wire::JoinRoomRequest{name}));
}

void WsRoomClient::LeaveRoom() {
    send(&RoomCallbacks::OnOperationFailed, wire::writeFrame("LeaveRoom", wire::NoFields{}));
}

// Only the flag being changed carries a value; the other goes out as nullopt, not as a copy from
// mirror_ that might be out of date. SetRoomVisible does the same the other way round.
void WsRoomClient::SetRoomOpen(bool isOpen) {
    send(&RoomCallbacks::OnOperationFailed,
         wire::writeFrame("SetRoomFlags", wire::FlagsRequest{isOpen, std::nullopt}));
}

void WsRoomClient::SetRoomVisible(bool isVisible) {
    send(&RoomCallbacks::OnOperationFailed,
         wire::writeFrame("SetRoomFlags", wire::FlagsRequest{std::nullopt, isVisible}));
}

void WsRoomClient::RaiseEvent(std::uint8_t code, const RoomContent& content) {
    send(&RoomCallbacks::OnOperationFailed,
         wire::writeFrame("RaiseEvent", wire::EventRequest{code, content}));
}

void WsRoomClient::Instantiate(const std::string& templateName) {
    send(&RoomCallbacks::OnOperationFailed,
         wire::writeFrame("Instantiate", wire::InstantiateRequest{templateName}));
}
