#include "local_server.h"

#include <stdexcept>
#include <system_error>

#include <unistd.h>

LocalServer::LocalServer(const std::vector<std::string>& flags) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-relay-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary data folder in " +
                                 std::filesystem::temp_directory_path().string());
    folder_ = pattern;
    std::vector<std::string> arguments{"--data", (folder_ / "data").string(), "--listen",
                                       "127.0.0.1:0"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    process_ =
        std::make_unique<ServerProcess>(LUDO_SERVER_BINARY, arguments, folder_ / "server.log");
}

LocalServer::~LocalServer() {
    process_->terminate();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

boost::asio::ip::tcp::endpoint LocalServer::endpoint() const {
    return {boost::asio::ip::make_address_v4("127.0.0.1"), process_->port()};
}
