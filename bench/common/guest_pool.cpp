/*
 * Signs benchmark guests in over HTTP and builds a guest's Connect frame. reserve() spreads the
 * guests still lacking over several threads, each with a LoadClient of its own, and signIn() makes
 * two calls per guest: a login, then a token request under the ticket that login gave. Errors
 * travel as exceptions: dataOf() throws, the worker notes the text, and reserve() throws anew once
 * its threads are joined.
 */
#include "bench/common/guest_pool.h"

#include "bench/common/load_client.h"
#include "wire/backend_messages.h"
#include "wire/frame_codec.h"
#include "wire/json_codec.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace {

namespace wire = backend::wire;

constexpr std::chrono::seconds kRequestTimeout{10};

// The answer's "data", or a description of what came instead.
nlohmann::json dataOf(const LoadClient::Reply& reply, const char* operation) {
    if (!reply.answered)
        throw std::runtime_error(std::string(operation) + " got no answer: " + reply.failure);
    // A body that was not JSON arrives as a discarded value, which is no object, so it ends here
    // too.
    if (reply.status != 200 || !reply.body.is_object() || !reply.body.contains("data"))
        throw std::runtime_error(std::string(operation) + " answered " +
                                 std::to_string(reply.status) + " " +
                                 reply.body.dump().substr(0, 200));
    return reply.body["data"];
}

Guest signIn(LoadClient& client, const GuestPool::Settings& settings, std::size_t number) {
    wire::CustomIdSignIn request;
    request.titleId = settings.title;
    // The process id keeps benchmarks running side by side on one machine from asking for the same
    // ids; guest 12 of process 4711 is load-4711-12.
    request.customId = "load-" + std::to_string(::getpid()) + "-" + std::to_string(number);
    request.createAccount = true;
    const auto login = wire::read<backend::Login>(
        dataOf(client.call("LoginWithCustomID", wire::write(request)), "LoginWithCustomID"));
    // One client signs in many guests, so the ticket has to change before the token request, which
    // would otherwise go out under the guest before.
    client.setTicket(login.sessionTicket);
    wire::RealtimeTokenQuery query;
    query.appId = settings.realtimeApp;
    const auto token = wire::read<wire::RealtimeTokenAnswer>(
        dataOf(client.call("GetPhotonAuthenticationToken", wire::write(query)),
               "GetPhotonAuthenticationToken"));
    return {login.playerId, token.token};
}

} // namespace

std::string connectFrame(const Guest& guest, const std::string& appId,
                         const std::string& appVersion) {
    realtime::wire::Connect credentials;
    credentials.username = guest.playerId;
    credentials.token = guest.token;
    credentials.appId = appId;
    credentials.appVersion = appVersion;
    return realtime::wire::writeFrame("Connect", credentials);
}

GuestPool::GuestPool(Settings settings) : settings_(std::move(settings)) {}

void GuestPool::reserve(std::size_t count) {
    const std::size_t first = guests_.size();
    if (count <= first)
        return;
    // Sized before the threads start, so nothing moves while they write; each index is handed out
    // once, so the elements need no lock.
    guests_.resize(count);
    std::atomic<std::size_t> next = first;
    std::mutex failureMutex;
    std::optional<std::string> failure;
    auto work = [&] {
        LoadClient client(settings_.server, kRequestTimeout);
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                guests_[i] = signIn(client, settings_, i);
            } catch (const std::exception& error) {
                std::lock_guard lock(failureMutex);
                failure = failure.value_or(error.what());
                // Leaves no index to take: the other workers finish the guest they are on and
                // stop.
                next = count;
            }
        }
    };
    std::vector<std::thread> threads;
    // Going from 10 guests to 12 with 4 connections starts only 2 threads.
    const auto connections =
        std::min<std::size_t>(std::size_t(settings_.connections), count - first);
    for (std::size_t i = 0; i < connections; ++i)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    if (failure) {
        // Guests signed in by this call go too, since gaps may lie between them; those from
        // earlier calls stay.
        guests_.resize(first);
        throw std::runtime_error("a guest could not sign in: " + *failure);
    }
}
