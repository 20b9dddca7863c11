#pragma once

#include "bench/common/bench_server.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Clients that send wrong passwords for one account, each as soon as its last is answered, for
// as long as the storm lasts: the load of a password guesser on the server's hashing, while
// the rooms are measured.
class SignInStorm {
  public:
    // How the server answered the guesses.
    struct Tally {
        std::int64_t wrong = 0;     // 1004: hashed and refused
        std::int64_t busy = 0;      // 1011: the hashing pool was full
        std::int64_t throttled = 0; // 1012: refused unhashed, too many wrong passwords
        std::int64_t other = 0;     // anything else, no answer included
        double seconds = 0;
    };

    // Registers the account guessed at (a new address each run); throws std::runtime_error
    // saying why when that fails. `clients` 0: no storm.
    SignInStorm(BenchServer server, std::string title, int clients);
    SignInStorm(const SignInStorm&) = delete;
    SignInStorm& operator=(const SignInStorm&) = delete;
    ~SignInStorm();

    // Starts the guessing, the first time only.
    void start();
    // Ends the guessing; what the server answered while it lasted.
    Tally stop();

  private:
    void guess(int client);

    BenchServer server_;
    std::string title_;
    std::string email_;
    int clientCount_;
    std::atomic<bool> stopping_ = false;
    std::atomic<std::int64_t> wrong_ = 0, busy_ = 0, throttled_ = 0, other_ = 0;
    std::chrono::steady_clock::time_point started_;
    double seconds_ = 0;
    std::vector<std::thread> clients_;
};
