/*
 * Checks ludo-server's command line and turns it into ServerFlags, or into the text that says what
 * is wrong with it. parseServerFlags has flag_table split the line against kFlags; serverFlags
 * then starts from the caller's defaults, puts the given values over them and leaves the social
 * options to socialSettings. The first problem found ends the reading, so the user hears of one at
 * a time. Values are judged by their form: whether a named file can be used shows only when the
 * server starts.
 */
#include "server_flags.h"

#include "apps/endpoint_value.h"
#include "apps/flag_table.h"
#include "apps/flag_values.h"
#include "server/backend/social_token_check.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>

namespace net = boost::asio;

// The text main prints for --help, after replacing %TITLE%, %REALTIME%, %CHAT% and %VERSION%; each
// has to stay in it, spelled the same. The ranges written here repeat the bounds checked in
// serverFlags, such as 6 to 600 for --heartbeat, and have to be changed together with them.
const char* const kServerUsage =
    R"(Usage: ludo-server --data DIR [--listen ADDR:PORT] [--title ID] [--realtime-app ID]
                  [--chat-app ID] [--app-version V] [--threads N] [--heartbeat S]
                  [--hash-threads N] [--account-failures N] [--address-failures N]
                  [--new-accounts N] [--max-connections-per-address N]
                  [--tls-cert FILE --tls-key FILE]
                  [--social URL --social-client-secret-file FILE
                   [--social-client-id ID] [--social-ca FILE]]

Serves the player backend (accounts, player data, friends, realtime tokens) over HTTP+JSON,
and the room and chat services over WebSocket (/v1/rooms, /v1/chat) on the same address,
as docs/PROTOCOL.md describes, from one data folder. With a certificate it serves HTTPS and
secure WebSocket (wss) there instead, TLS 1.2 or newer.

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
  --heartbeat S       seconds a room or chat session may stay silent before it is ended,
                      6 to 600 (default 10); clients ping every 5 s, so it must be longer
  --hash-threads N    threads hashing passwords (argon2id, 64 MiB each), 1 to 16 (default
                      2), apart from the IO threads; as many more hashes may wait for them.
                      Past that a sign-in, registration or password reset is answered at
                      once with Busy (1011, HTTP 503: try again in a few seconds).
  --account-failures N
                      wrong passwords for one account from one client address before that
                      address's sign-ins to it are refused for the rest of 15 minutes
                      (default 5; 0: no limit); from all addresses together an account
                      takes 100, so that one guesser cannot lock its owner out
  --address-failures N
                      wrong passwords from one client address (an IPv6 client: its /64),
                      for any account, before its sign-ins are refused for the rest of 15
                      minutes (default 20; 0: no limit)
  --new-accounts N    new accounts (guests and registrations) one client address may make
                      per hour (default 10; 0: no limit)
  --max-connections-per-address N
                      connections one client address may hold open, 1 to 65535, for
                      HTTP and for WebSocket each (default 64; an IPv6 client counts
                      by its /64); more are refused with a reason, so that one client
                      cannot lock the others out
  --tls-cert FILE     the server's certificate chain, PEM: its own certificate first, then
                      the intermediate ones; given with --tls-key. Players then connect
                      with --server https://HOST:PORT (and --ca FILE for a private CA).
  --tls-key FILE      the certificate's private key, PEM, unencrypted; the file must not be
                      readable by other users (mode 600, or 640 with group ssl-cert)
  --social URL        the social network players may sign in with, by its base address
                      (http:// or https://, such as a ludo-social's). The backend never
                      takes a player's word for a social-network login: it asks there
                      (POST URL/oauth/introspect, RFC 7662) whom each access token belongs
                      to, 5 s at most, two at a time. Without it LoginWithFacebook and
                      LinkFacebookAccount answer SocialSignInNotOffered (1014).
  --social-client-id ID
                      the game's client id at the social network (default ludo-zorvi)
  --social-client-secret-file FILE
                      the client's secret, on one line; required with --social. The file
                      must not be readable by other users (mode 600 or 640). The secret is
                      never logged.
  --social-ca FILE    a PEM file of certificate authorities trusted for an https social
                      network besides the system's (a private CA)
  --help              shows this text

Refused for those limits, a request gets TooManyAttempts (1012, HTTP 429) with the minutes
to wait. Recovery mails are limited to 3 an hour per address and 10 an hour per client
address, and are written after the answer, which is the same for an address without an
account.

Once listening it prints one line, "ludo-server listening on ADDR:PORT", with the actual
port. Every request is logged to standard error (method, path, status, time taken).
SIGTERM or SIGINT stops it: it stops accepting, answers the requests in hand and exits.
SIGHUP loads the certificate and key files again (after a renewal): new connections get the
new certificate, open ones stay; when the files cannot be used the old certificate stays.

Exit status: 0 after a stop, 1 when the data folder, the address or the certificate cannot be
used, 2 when an argument is missing or malformed.
)";

namespace {

// Letters, digits and dashes: a GUID or a shorter name.
bool isRealtimeAppId(std::string_view app) {
    // The characters are compared by range, so the answer does not depend on the locale and a
    // letter outside ASCII is refused. The 64 is repeated in appIdProblem's message.
    return !app.empty() && app.size() <= 64 && std::all_of(app.begin(), app.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '-';
    });
}

// Accepts digits in groups joined by single dots, at most 32 characters in all. digitBefore tells
// whether the last character was a digit: in "1..4" the second dot finds it false and is refused,
// as is the dot that opens ".4". "1." passes the loop but leaves it false, so the return refuses
// it, and the empty text the same way.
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

// Stricter than the application ids: no dashes, and 32 characters at most.
bool isTitleId(std::string_view title) {
    return !title.empty() && title.size() <= 32 &&
           std::all_of(title.begin(), title.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// A whole number from `lo` to `hi` into `value`, or what is wrong with it.
std::optional<std::string> readCount(std::string_view option, std::string_view text, int lo, int hi,
                                     int& value) {
    // Nothing comes back for text that is not wholly a number, such as "5s", and for a number out
    // of range, so both get the same message.
    const auto number = flag_values::parseInRange(text, lo, hi);
    if (number) {
        // Written only on success; after a problem the caller's value is as it was.
        value = *number;
        return std::nullopt;
    }
    return std::string(option) + " wants a number from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ", not " + flag_values::quoted(text);
}

// Shared by --realtime-app and --chat-app, whose ids follow the same form. A long id is cut to 40
// characters so that the message stays readable.
std::optional<std::string> appIdProblem(std::string_view option, const std::string& app) {
    if (isRealtimeAppId(app))
        return std::nullopt;
    return std::string(option) + " wants 1 to 64 letters, digits and dashes, not '" +
           app.substr(0, 40) + "'";
}

// Every entry takes a value, Kind::Value being the default. --help is missing because readFlags
// looks for it before the table. With no Kind::Version entry, the abort in readInto cannot be
// reached. A new option needs an entry here, or it is refused as an unknown argument, as well as
// its reading in serverFlags and its lines in kServerUsage.
constexpr flag_table::Flag kFlags[] = {{"--listen"},
                                       {"--data"},
                                       {"--title"},
                                       {"--realtime-app"},
                                       {"--chat-app"},
                                       {"--app-version"},
                                       {"--threads"},
                                       {"--heartbeat"},
                                       {"--hash-threads"},
                                       {"--account-failures"},
                                       {"--address-failures"},
                                       {"--new-accounts"},
                                       {"--max-connections-per-address"},
                                       {"--tls-cert"},
                                       {"--tls-key"},
                                       {"--social"},
                                       {"--social-client-id"},
                                       {"--social-client-secret-file"},
                                       {"--social-ca"}};

// The social network's settings, none when --social is left out, or what is wrong with them.
std::variant<std::optional<SocialSettings>, std::string>
socialSettings(const flag_table::GivenFlags& given) {
    // The result has three cases: a text is a refusal, an empty optional means no social sign-in,
    // and a filled one carries settings whose form was checked.
    const auto url = given.value("--social"), clientId = given.value("--social-client-id"),
               secretFile = given.value("--social-client-secret-file"),
               authorities = given.value("--social-ca");
    // The other social options mean nothing without the URL. They are refused rather than ignored,
    // so that an operator who forgot --social does not start a server that silently lacks social
    // sign-in.
    if (!url) {
        for (const char* needsIt :
             {"--social-client-id", "--social-client-secret-file", "--social-ca"})
            if (given.has(needsIt))
                return std::string(needsIt) +
                       " needs --social URL: it says how to reach the social network";
        // An empty optional is a valid outcome here, not a problem; main then sets no token check.
        return std::optional<SocialSettings>();
    }
    SocialSettings social;
    auto provider = social_check::parseProviderUrl(*url);
    if (const auto* problem = std::get_if<std::string>(&provider))
        return "--social wants the social network's base address such as "
               "https://social.example.org, not " +
               flag_values::quoted(*url) + ": " + *problem;
    social.provider = std::get<social_check::ProviderUrl>(std::move(provider));
    // When left out, the id keeps the default that SocialSettings gives it.
    if (clientId) {
        if (!backend::isSocialIdForm(*clientId))
            return "--social-client-id wants 1 to 64 letters, digits, '-', '_' or '.', not " +
                   flag_values::quoted(*clientId);
        social.clientId = std::string(*clientId);
    }
    // An empty name counts as missing. A script passing an unset variable in quotes gives exactly
    // that, and the message tells what to add.
    if (!secretFile || secretFile->empty())
        return std::string("--social URL needs --social-client-secret-file FILE: the backend "
                           "proves itself to the social network with the game's client secret");
    social.secretFile = std::string(*secretFile);
    // Optional, unlike the secret, but an empty name is refused here instead of failing later as a
    // file that cannot be read.
    if (authorities) {
        if (authorities->empty())
            return std::string("--social-ca wants a file name, not ''");
        social.authorities = std::string(*authorities);
    }
    return social;
}

// Checks the options in a fixed order, whatever their order on the command line: "--threads 99"
// without --data is told about --data only. Those that depend on each other, the TLS pair and the
// social group, come last.
ParsedFlags serverFlags(const flag_table::GivenFlags& given, const ServerFlags& defaults) {
    const auto listen = given.value("--listen"), data = given.value("--data"),
               title = given.value("--title"), realtimeApp = given.value("--realtime-app"),
               chatApp = given.value("--chat-app"), appVersion = given.value("--app-version"),
               threads = given.value("--threads"), heartbeat = given.value("--heartbeat"),
               hashThreads = given.value("--hash-threads"),
               accountFailures = given.value("--account-failures"),
               addressFailures = given.value("--address-failures"),
               newAccounts = given.value("--new-accounts"),
               perAddress = given.value("--max-connections-per-address"),
               tlsCert = given.value("--tls-cert"), tlsKey = given.value("--tls-key");
    // Options left out keep the caller's values from this copy, so the numeric ones below are
    // touched only when given.
    ServerFlags flags = defaults;
    // The one option that is always required. An empty value is treated as left out, since it
    // names no folder.
    if (!data || data->empty())
        return std::string("--data DIR is missing: say which folder holds the backend's data");
    flags.data = std::string(*data);
    // The default listens on loopback only, so serving other machines takes an explicit --listen.
    // The message below dereferences `listen`, which relies on this default being a form that
    // parseEndpoint accepts; keep that true when changing it.
    const auto endpoint = flag_values::parseEndpoint(listen.value_or("127.0.0.1:7350"));
    if (!endpoint)
        return "--listen wants ADDR:PORT such as 127.0.0.1:7350, not '" +
               std::string(listen->substr(0, 60)) + "'";
    flags.listen = *endpoint;
    // The default goes through the same check as a given value, so a build with a malformed title
    // id is refused at start, with a message naming --title. The two application ids and the
    // version below are handled alike.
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
        const auto value = flag_values::parseInRange(*threads, 1, 64);
        if (!value)
            return "--threads wants a number from 1 to 64, not " + flag_values::quoted(*threads);
        flags.threads = *value;
    }
    if (heartbeat) {
        // The lower bound is 6 because clients ping every 5 seconds: a timeout of 5 or less could
        // end a session that is merely waiting for its next ping.
        const auto value = flag_values::parseInRange(*heartbeat, 6, 600);
        if (!value)
            return "--heartbeat wants seconds from 6 to 600 (longer than the clients' 5 s pings), "
                   "not " +
                   flag_values::quoted(*heartbeat);
        flags.heartbeatSeconds = *value;
    }
    // readCount writes straight into flags.hashThreads and returns a text only on failure, so no
    // text means the value is in place.
    if (hashThreads)
        if (auto problem = readCount("--hash-threads", *hashThreads, 1, 16, flags.hashThreads))
            return *problem;
    // Bounds the three attempt limits: 1000000 is accepted and 1000001 refused. They start at 0,
    // unlike the other counts, because 0 stands for no limit.
    constexpr int kMostAttempts = 1000000;
    // Each tuple joins an option's name and its given text to the address of the field it sets, so
    // one loop serves all three. A further limit of this kind needs only another tuple, next to
    // its entry in kFlags.
    for (const auto& [option, text, value] :
         {std::tuple{"--account-failures", accountFailures, &flags.accountFailures},
          std::tuple{"--address-failures", addressFailures, &flags.addressFailures},
          std::tuple{"--new-accounts", newAccounts, &flags.newAccounts}})
        if (text)
            if (auto problem = readCount(option, *text, 0, kMostAttempts, *value))
                return *problem;
    // At least 1, with no 0 for "no limit" as in the options above.
    if (perAddress)
        if (auto problem = readCount("--max-connections-per-address", *perAddress, 1, 65535,
                                     flags.maxConnectionsPerAddress))
            return *problem;
    // True when exactly one of the two was given; the message then names the missing one. With
    // --tls-cert alone it asks for --tls-key FILE. Both together or neither pass.
    if (tlsCert.has_value() != tlsKey.has_value())
        return std::string(tlsCert ? "--tls-cert FILE needs --tls-key FILE"
                                   : "--tls-key FILE needs --tls-cert FILE") +
               ": TLS takes the certificate and its private key";
    // Looking at the certificate alone is enough, since the check above made sure that the key is
    // there too; that is also why *tlsKey may be dereferenced here.
    if (tlsCert) {
        if (tlsCert->empty() || tlsKey->empty())
            return std::string("--tls-cert and --tls-key want file names, not ''");
        // With neither option given, flags.tls stays as in the defaults; main's loadCertificate
        // serves plain when it is empty.
        flags.tls = TlsFiles{std::string(*tlsCert), std::string(*tlsKey)};
    }
    auto social = socialSettings(given);
    if (const auto* problem = std::get_if<std::string>(&social))
        return *problem;
    // Replaces the default even when --social was left out: the empty optional then turns social
    // sign-in off.
    flags.social = std::get<std::optional<SocialSettings>>(std::move(social));
    return flags;
}

} // namespace

ParsedFlags parseServerFlags(int argc, const char* const* argv, const ServerFlags& defaults) {
    // The lambda runs only for a line that readFlags accepted, so serverFlags can count on known
    // names, each given at most once and with a value. Help and refusals go to the caller without
    // it. Capturing by reference is fine because readInto calls the lambda before it returns.
    return flag_table::readInto<ParsedFlags>(
        argc, argv, kFlags,
        [&](const flag_table::GivenFlags& given) { return serverFlags(given, defaults); });
}
