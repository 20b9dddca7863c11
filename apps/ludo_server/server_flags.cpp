#include "server_flags.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace net = boost::asio;

const char* const kServerUsage =
    R"(Usage: ludo-server --data DIR [--listen ADDR:PORT] [--title ID] [--realtime-app ID]
                  [--chat-app ID] [--app-version V] [--threads N]
                  [--max-connections-per-address N]

Serves the player backend (accounts, player data, friends, realtime tokens) over HTTP+JSON,
and the room and chat services over WebSocket (/v1/rooms, /v1/chat) on the same address,
as docs/PROTOCOL.md describes, from one data folder.

  --data DIR          the data folder: the SQLite store, the secret that signs realtime
                      tokens, and the outbox of recovery mails. Made on first start.
  --listen ADDR:PORT  where to listen (default 127.0.0.1:7350). Port 0 lets the system
                      choose a free port. IPv6 addresses go in brackets: [::1]:7350.
  --title ID          the backend title id of the game served; requests naming another are
                      refused (default: this build's, %TITLE%)
  --realtime-app ID   the realtime application id the room and chat services accept
                      tokens for: a client gets its token for this id from
                      GetPhotonAuthenticationToken (default: this build's,
                      %REALTIME%)
  --chat-app ID       the application id clients name to reach the chat service; it takes
                      the same tokens as the room service (default: this build's,
                      %CHAT%)
  --app-version V     the game version the room and chat services serve; clients of
                      another version are refused (default: this build's, %VERSION%)
  --threads N         IO threads answering requests, 1 to 64 (default 4)
  --max-connections-per-address N
                      connections one client address may hold open, 1 to 65535, for
                      HTTP and for WebSocket each (default 64; an IPv6 client counts
                      by its /64); more are refused with a reason, so that one client
                      cannot lock the others out
  --help              shows this text

Once listening it prints one line, "ludo-server listening on ADDR:PORT", with the actual
port. Every request is logged to standard error (method, path, status, time taken).
SIGTERM or SIGINT stops it: it stops accepting, answers the requests in hand and exits.

Exit status: 0 after a stop, 1 when the data folder or the address cannot be used, 2 when an
argument is missing or malformed.
)";

namespace {

std::optional<net::ip::tcp::endpoint> parseEndpoint(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || portText.empty() ||
        port > 65535)
        return std::nullopt;
    boost::system::error_code bad;
    const net::ip::address address = net::ip::make_address(std::string(host), bad);
    if (bad)
        return std::nullopt;
    return net::ip::tcp::endpoint(address, static_cast<unsigned short>(port));
}

// Letters, digits and dashes: a GUID or a shorter name.
bool isRealtimeAppId(std::string_view app) {
    return !app.empty() && app.size() <= 64 && std::all_of(app.begin(), app.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '-';
    });
}

bool isVersion(std::string_view version) {
    bool digitBefore = false;
    for (char c : version) {
        if (c == '.' && !digitBefore)
            return false;
        if (c != '.' && (c < '0' || c > '9'))
            return false;
        digitBefore = c != '.';
    }
    return digitBefore && version.size() <= 32;
}

bool isTitleId(std::string_view title) {
    return !title.empty() && title.size() <= 32 &&
           std::all_of(title.begin(), title.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

std::optional<std::string> appIdProblem(std::string_view option, const std::string& app) {
    if (isRealtimeAppId(app))
        return std::nullopt;
    return std::string(option) + " wants 1 to 64 letters, digits and dashes, not '" +
           app.substr(0, 40) + "'";
}

// The whole text as a number from `low` to `high`.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

ParsedFlags parseServerFlags(int argc, const char* const* argv, const ServerFlags& defaults) {
    std::optional<std::string_view> listen, data, title, realtimeApp, chatApp, appVersion, threads,
        perAddress;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h")
            return ShowHelp{};
        std::optional<std::string_view>* target = option == "--listen"         ? &listen
                                                  : option == "--data"         ? &data
                                                  : option == "--title"        ? &title
                                                  : option == "--realtime-app" ? &realtimeApp
                                                  : option == "--chat-app"     ? &chatApp
                                                  : option == "--app-version"  ? &appVersion
                                                  : option == "--threads"      ? &threads
                                                  : option == "--max-connections-per-address"
                                                      ? &perAddress
                                                      : nullptr;
        if (target == nullptr)
            return "unknown argument '" + std::string(option.substr(0, 40)) + "'";
        if (target->has_value())
            return std::string(option) + " is given twice";
        if (i + 1 == argc)
            return std::string(option) + " needs a value";
        *target = argv[++i];
    }
    ServerFlags flags = defaults;
    if (!data || data->empty())
        return std::string("--data DIR is missing: say which folder holds the backend's data");
    flags.data = std::string(*data);
    const auto endpoint = parseEndpoint(listen.value_or("127.0.0.1:7350"));
    if (!endpoint)
        return "--listen wants ADDR:PORT such as 127.0.0.1:7350, not '" +
               std::string(listen->substr(0, 60)) + "'";
    flags.listen = *endpoint;
    flags.title = std::string(title.value_or(defaults.title));
    if (!isTitleId(flags.title))
        return "--title wants 1 to 32 letters and digits, not '" + flags.title.substr(0, 40) + "'";
    flags.realtimeApp = std::string(realtimeApp.value_or(defaults.realtimeApp));
    if (auto problem = appIdProblem("--realtime-app", flags.realtimeApp))
        return *problem;
    flags.chatApp = std::string(chatApp.value_or(defaults.chatApp));
    if (auto problem = appIdProblem("--chat-app", flags.chatApp))
        return *problem;
    flags.appVersion = std::string(appVersion.value_or(defaults.appVersion));
    if (!isVersion(flags.appVersion))
        return "--app-version wants numbers joined by dots such as 1.4, not '" +
               flags.appVersion.substr(0, 40) + "'";
    if (threads) {
        const auto number = numberIn(*threads, 1, 64);
        if (!number)
            return "--threads wants a number from 1 to 64, not '" +
                   std::string(threads->substr(0, 20)) + "'";
        flags.threads = *number;
    }
    if (perAddress) {
        const auto number = numberIn(*perAddress, 1, 65535);
        if (!number)
            return "--max-connections-per-address wants a number from 1 to 65535, not '" +
                   std::string(perAddress->substr(0, 20)) + "'";
        flags.maxConnectionsPerAddress = std::size_t(*number);
    }
    return flags;
}
