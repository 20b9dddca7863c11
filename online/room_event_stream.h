#pragma once

#include "platform/room_client.h"

#include "engine/lifetime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The room's incoming events and departures, handed to every subscriber: the room controller
// for the whole run, the board and the match controllers while the match scene exists. One
// per App (App::single); it takes over the room client's OnEvent and OnPlayerLeftRoom.
//
// Between the start of a match and the match scene's subscriptions the room goes on talking
// (a client ready, a chat line, a departure): what arrives then is kept, in order, and handed
// to the subscribers that came since, once they are all there.
class RoomEventStream {
  public:
    using EventHandler =
        std::function<void(std::uint8_t code, const RoomContent& content, int senderActor)>;
    using LeftHandler = std::function<void(const RoomPlayer& player)>;

    // At most this many events and departures are kept; later ones reach only the subscribers
    // already there.
    static constexpr std::size_t kKeptLimit = 512;

    // Makes `client` deliver its events and departures here.
    void attach(RoomClient& client);

    // Each subscription lasts as long as `owner`.
    void subscribe(const engine::Lifetime& owner, EventHandler handler);
    void subscribeLeft(const engine::Lifetime& owner, LeftHandler handler);

    void deliverEvent(std::uint8_t code, const RoomContent& content, int senderActor);
    void deliverLeft(const RoomPlayer& player);

    // From now on, what arrives is kept for the subscribers still to come (a match starts).
    void keepForLaterSubscribers();
    // Hands what was kept to the subscribers that came since keeping began, in the order it
    // arrived, and delivers to them as to the others from now on.
    void handOverKept();
    bool keeping() const { return keepFrom_.has_value(); }

  private:
    template <typename Handler> struct Subscription {
        std::weak_ptr<void> owner;
        Handler handler;
        std::uint64_t serial = 0; // order of subscribing
    };
    struct Event {
        std::uint8_t code;
        RoomContent content;
        int senderActor;
    };
    using Kept = std::variant<Event, RoomPlayer>;
    // Delivers to the subscribers from serial `from` on (to those before `below` only).
    template <typename Handler, typename... Args>
    static void deliver(std::vector<Subscription<Handler>>& subscriptions, std::uint64_t from,
                        std::uint64_t below, const Args&... args);
    // Subscribers at or beyond this serial wait for the kept messages.
    std::uint64_t liveBelow() const;
    void keep(Kept message);

    std::vector<Subscription<EventHandler>> events_;
    std::vector<Subscription<LeftHandler>> departures_;
    std::uint64_t nextSerial_ = 0;
    std::optional<std::uint64_t> keepFrom_;
    std::vector<Kept> kept_;
    bool overflowTold_ = false;
};
