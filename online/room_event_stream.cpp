/*
 * Passes room events and departures on to subscribers, and can hold them for those still to come.
 * Both kinds of subscription draw serials from one counter, so the single number keepFrom_
 * separates earlier subscribers, served at once, from later ones, who wait. handOverKept replays
 * the queue to the later group and ends the separation. keepForLaterSubscribers must therefore run
 * before those later subscribers register.
 */
#include "online/room_event_stream.h"

#include "engine/app.h"
#include "engine/log.h"

#include <algorithm>
#include <limits>
#include <utility>

// The callbacks capture `this`, so the stream must outlive their use by the client.
void RoomEventStream::attach(RoomClient& client) {
    client.callbacks.OnEvent = [this](std::uint8_t code, const RoomContent& content, int sender) {
        deliverEvent(code, content, sender);
    };
    client.callbacks.OnPlayerLeftRoom = [this](const RoomPlayer& player) { deliverLeft(player); };
}

void RoomEventStream::subscribe(const engine::Lifetime& owner, EventHandler handler) {
    events_.push_back({owner.watch(), std::move(handler), nextSerial_++});
}

void RoomEventStream::subscribeLeft(const engine::Lifetime& owner, LeftHandler handler) {
    departures_.push_back({owner.watch(), std::move(handler), nextSerial_++});
}

template <typename Handler, typename... Args>
void RoomEventStream::deliver(std::vector<Subscription<Handler>>& subscriptions, std::uint64_t from,
                              std::uint64_t below, const Args&... args) {
    std::erase_if(subscriptions, [](const auto& s) { return s.owner.expired(); });
    // A handler may subscribe or end owners; it works on a snapshot and checks each owner.
    const auto snapshot = subscriptions;
    for (const auto& subscription : snapshot)
        if (subscription.serial >= from && subscription.serial < below &&
            !subscription.owner.expired())
            subscription.handler(args...);
}

// Without keeping, the bound is the largest serial, so nobody waits.
std::uint64_t RoomEventStream::liveBelow() const {
    return keepFrom_.value_or(std::numeric_limits<std::uint64_t>::max());
}

void RoomEventStream::keep(Kept message) {
    if (!keepFrom_)
        return;
    if (kept_.size() == kKeptLimit) {
        // exchange returns the old flag: the first message over the limit logs the warning, the
        // following ones return silently.
        if (std::exchange(overflowTold_, true))
            return;
        engine::Debug::LogWarning("The match scene was slow to start: room messages beyond the "
                                  "first " +
                                  std::to_string(kKeptLimit) + " were not kept for it.");
        return;
    }
    kept_.push_back(std::move(message));
}

void RoomEventStream::deliverEvent(std::uint8_t code, const RoomContent& content, int senderActor) {
    // Queued before delivery, so that an event raised by a handler lands behind this one.
    keep(Event{code, content, senderActor});
    deliver(events_, 0, liveBelow(), code, content, senderActor);
}

void RoomEventStream::deliverLeft(const RoomPlayer& player) {
    keep(player);
    deliver(departures_, 0, liveBelow(), player);
}

void RoomEventStream::keepForLaterSubscribers() {
    // A repeated call must not move the boundary or drop what is already queued.
    if (keepFrom_)
        return;
    keepFrom_ = nextSerial_;
    kept_.clear();
    overflowTold_ = false;
}

void RoomEventStream::handOverKept() {
    if (!keepFrom_)
        return;
    // With serials 0 to 2 taken when keeping began and 3 and 4 since, the replay covers 3 up to
    // but not including 5. A handler that subscribes during the replay gets serial 5 and none of
    // the kept messages.
    const std::uint64_t from = *keepFrom_;
    keepFrom_.reset();
    const std::uint64_t below = nextSerial_;
    // The queue is moved out first, so a handler may start keeping again without disturbing this
    // loop.
    for (const Kept& message : std::exchange(kept_, {})) {
        if (const auto* event = std::get_if<Event>(&message))
            deliver(events_, from, below, event->code, event->content, event->senderActor);
        else
            deliver(departures_, from, below, std::get<RoomPlayer>(message));
    }
}
