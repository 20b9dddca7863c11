#pragma once

#include "server/process/server_process.h"

#include <boost/asio/ip/tcp.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A ludo-server of this build on 127.0.0.1 and a fresh temporary data folder, for as long as
// the object lives; the folder goes with it.
class LocalServer {
  public:
    // `flags` are ludo-server's besides --data and --listen. Throws std::runtime_error saying
    // why the server did not start (its log stays for a look).
    explicit LocalServer(const std::vector<std::string>& flags);
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer();

    boost::asio::ip::tcp::endpoint endpoint() const;

  private:
    std::filesystem::path folder_;
    std::unique_ptr<ServerProcess> process_;
};
