#pragma once

#include "platform/room_client.h"

#include "engine/lifetime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The room's incoming events and departures, handed to every subscriber: the room controller
// for the whole run, the board and the match controllers while the match scene exists. One
// per App (App::single); it takes over the room client's OnEvent and OnPlayerLeftRoom.
class RoomEventStream {
  public:
    using EventHandler =
        std::function<void(std::uint8_t code, const RoomContent& content, int senderActor)>;
    using LeftHandler = std::function<void(const RoomPlayer& player)>;

    // Makes `client` deliver its events and departures here.
    void attach(RoomClient& client);

    // Each subscription lasts as long as `owner`.
    void subscribe(const engine::Lifetime& owner, EventHandler handler);
    void subscribeLeft(const engine::Lifetime& owner, LeftHandler handler);

    void deliverEvent(std::uint8_t code, const RoomContent& content, int senderActor);
    void deliverLeft(const RoomPlayer& player);

  private:
    template <typename Handler> struct Subscription {
        std::weak_ptr<void> owner;
        Handler handler;
    };
    template <typename Handler, typename... Args>
    static void deliver(std::vector<Subscription<Handler>>& subscriptions, const Args&... args);

    std::vector<Subscription<EventHandler>> events_;
    std::vector<Subscription<LeftHandler>> departures_;
};
