#include "online/room_event_stream.h"

#include "engine/app.h"

#include <algorithm>

void RoomEventStream::attach(RoomClient& client) {
    client.callbacks.OnEvent = [this](std::uint8_t code, const RoomContent& content, int sender) {
        deliverEvent(code, content, sender);
    };
    client.callbacks.OnPlayerLeftRoom = [this](const RoomPlayer& player) { deliverLeft(player); };
}

void RoomEventStream::subscribe(const engine::Lifetime& owner, EventHandler handler) {
    events_.push_back({owner.watch(), std::move(handler)});
}

void RoomEventStream::subscribeLeft(const engine::Lifetime& owner, LeftHandler handler) {
    departures_.push_back({owner.watch(), std::move(handler)});
}

template <typename Handler, typename... Args>
void RoomEventStream::deliver(std::vector<Subscription<Handler>>& subscriptions,
                              const Args&... args) {
    std::erase_if(subscriptions, [](const auto& s) { return s.owner.expired(); });
    // A handler may subscribe or end owners; it works on a snapshot and checks each owner.
    const auto snapshot = subscriptions;
    for (const auto& subscription : snapshot)
        if (!subscription.owner.expired())
            subscription.handler(args...);
}

void RoomEventStream::deliverEvent(std::uint8_t code, const RoomContent& content, int senderActor) {
    deliver(events_, code, content, senderActor);
}

void RoomEventStream::deliverLeft(const RoomPlayer& player) {
    deliver(departures_, player);
}
