/*
 * Registers one account, then has each thread log in to it with a wrong password over its own
 * connection until stopped, counting the answers by error code. The threads share only the atomic
 * counters and the stopping_ flag. A storm runs once: construct, start, stop.
 */
#include "sign_in_storm.h"

#include "bench/common/load_client.h"
#include "wire/backend_messages.h"
#include "wire/json_codec.h"

#include <stdexcept>

#include <unistd.h>

namespace {

namespace wire = backend::wire;

constexpr std::chrono::seconds kRequestTimeout{30};
constexpr char kPassword[] = "the-right-one-7";

} // namespace

SignInStorm::SignInStorm(BenchServer server, std::string title, int clients)
    : server_(std::move(server)), title_(std::move(title)),
      email_("storm" + std::to_string(::getpid()) + "@example.com"), clientCount_(clients) {
    if (clients == 0)
        return;
    LoadClient client(server_, kRequestTimeout);
    const LoadClient::Reply reply = client.call(
        "RegisterPlayFabUser", wire::write(wire::EmailSignIn{title_, email_, kPassword}));
    // The status and body are used only when there was an answer; otherwise the failure text
    // explains.
    if (!reply.answered || reply.status != 200)
        throw std::runtime_error(
            "the account to guess at could not be registered: " +
            (reply.answered ? std::to_string(reply.status) + " " + reply.body.dump().substr(0, 200)
                            : "no answer: " + reply.failure));
}

void SignInStorm::start() {
    // stopping_ is never reset, so a start after stop() does nothing.
    if (!clients_.empty() || stopping_)
        return;
    started_ = std::chrono::steady_clock::now();
    for (int i = 0; i < clientCount_; ++i)
        clients_.emplace_back([this, i] { guess(i); });
}

SignInStorm::~SignInStorm() {
    // Joins threads still running, since destroying a joinable std::thread ends the program; after
    // an earlier stop() there are none left.
    stop();
}

SignInStorm::Tally SignInStorm::stop() {
    // Set before joining, or the guess loops would not end; each thread still finishes the call it
    // is in.
    stopping_ = true;
    for (std::thread& client : clients_)
        client.join();
    // A second stop() finds no threads and keeps the time first measured.
    if (!clients_.empty())
        seconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    clients_.clear();
    return {wrong_, busy_, throttled_, other_, seconds_};
}

void SignInStorm::guess(int client) {
    LoadClient connection(server_, kRequestTimeout);
    const std::string wrong = "wrong-guess-" + std::to_string(client);
    while (!stopping_) {
        const LoadClient::Reply reply = connection.call(
            "LoginWithEmailAddress", wire::write(wire::EmailSignIn{title_, email_, wrong}));
        // Code 0 stands for no answer or a body without an error, so even a successful login
        // counts as other_.
        const int code = reply.answered && reply.body.is_object() && reply.body.contains("error")
                             ? reply.body["error"].value("code", 0)
                             : 0;
        ++(code == 1004 ? wrong_ : code == 1011 ? busy_ : code == 1012 ? throttled_ : other_);
    }
}
