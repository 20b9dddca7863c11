/*
 * Walks one room's clients from connecting to a full room by answering their callbacks, and passes
 * readiness, failures and closings on to StepProgress. The first client creates the room; others
 * that connect sooner wait in waiting_ until it has joined. roomOpen_, waiting_ and filled_ have
 * no lock and rely on the callbacks sharing one thread.
 */
#include "room_group.h"

RoomGroup::RoomGroup(boost::asio::io_context& io, const RelayTarget& target, std::string name,
                     std::span<const Guest> guests, Clock::time_point epoch, StepProgress& progress,
                     LatencyHistogram& latency)
    : name_(std::move(name)), progress_(progress) {
    for (const Guest& guest : guests)
        clients_.push_back(std::make_shared<RelayClient>(
            io, target, guest, int(guests.size()), epoch, *this, progress.deliveries, latency));
}

void RoomGroup::start() {
    for (const auto& client : clients_)
        client->connect();
}

void RoomGroup::raiseEvents(Clock::time_point first, Clock::duration spacing,
                            Clock::duration period, std::int64_t count) {
    // With a spacing of 2.5 ms, client 3 starts 7.5 ms after `first`.
    for (std::size_t k = 0; k < clients_.size(); ++k)
        clients_[k]->raiseEvents(first + spacing * std::int64_t(k), period, count);
}

void RoomGroup::close() {
    for (const auto& client : clients_)
        client->close();
}

void RoomGroup::connected(RelayClient& client) {
    if (isCreator(client))
        client.createRoom(name_);
    else if (roomOpen_)
        client.joinRoom(name_);
    else
        waiting_.push_back(&client);
}

void RoomGroup::joined(RelayClient& client) {
    // Joiners report here too; only the creator's own join releases the waiting clients.
    if (!isCreator(client) || roomOpen_)
        return;
    roomOpen_ = true;
    for (RelayClient* joiner : waiting_)
        joiner->joinRoom(name_);
    waiting_.clear();
}

void RoomGroup::filled(RelayClient&) {
    // Counts calls, not clients, so it relies on each client reporting once.
    if (++filled_ == clients_.size())
        progress_.roomReady();
}

void RoomGroup::failed(RelayClient&, const std::string& why) {
    progress_.failed("room " + name_ + ": " + why);
}

void RoomGroup::closed(RelayClient&) {
    progress_.clientClosed();
}
