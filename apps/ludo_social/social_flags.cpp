/*
 * Turns the command line of ludo-social into a SocialFlags value or a message about the first
 * option that is wrong. parseSocialFlags passes the flag table and interpret to the shared reader,
 * and interpret checks the values and fills the fields. Files and folders are not opened here;
 * that is left to start-up. What start-up may rely on afterwards is that a data folder is named
 * and that the certificate and key come together or not at all.
 */
#include "social_flags.h"

#include "apps/endpoint_value.h"
#include "apps/flag_values.h"

const char* const kSocialUsage =
    R"(Usage: ludo-social --data DIR [--listen ADDR:PORT] [--demo] [--client-id ID]
                   [--client-secret-file FILE] [--public-url URL]
                   [--tls-cert FILE --tls-key FILE]
       ludo-social --help

The social network the game signs in with: people sign up, log in and befriend each other on
its web pages; the game signs them in through OAuth 2.0 and asks the graph for their name,
picture and friends, sends app requests and shares links.

  --data DIR                 the folder of its database (made when missing)
  --listen ADDR:PORT         where to listen (default 127.0.0.1:7360); port 0 lets the system
                             choose
  --demo                     adds, when missing, three befriended people to try it with:
                             ada@example.org, bob@example.org and cy@example.org, each with the
                             password demo-password (Ada is friends with Bob and Cy)
  --client-id ID             the game's client id (default ludo-zorvi)
  --client-secret-file FILE  the client's secret, which the player backend gives when it
                             introspects tokens; default DIR/client-secret, made with a random
                             secret when missing. Only its digest is kept in memory.
  --public-url URL           where players reach this provider (default http://ADDR:PORT)
  --tls-cert FILE --tls-key FILE
                             serve HTTPS with this certificate chain and key (PEM)
  --help                     show this text

Endpoints: /oauth/authorize, /oauth/token, /oauth/introspect, /oauth/userinfo,
/.well-known/openid-configuration, the graph at /me, /me/invitable_friends, /me/apprequests,
/me/feed, and the pictures at /picture/ID.png.

Once listening it prints one line, "ludo-social listening on ADDR:PORT". SIGTERM or SIGINT stop
it cleanly. Exit status: 0 after a stop, 1 when the data folder, the address or the certificate
cannot be used, 2 when an argument is missing or malformed.
)";

namespace {

// Each name must be spelled as interpret looks it up. --demo is a switch with no value; the others
// take one.
constexpr flag_table::Flag kFlags[] = {{"--listen"},
                                       {"--data"},
                                       {"--demo", flag_table::Kind::Switch},
                                       {"--client-id"},
                                       {"--client-secret-file"},
                                       {"--public-url"},
                                       {"--tls-cert"},
                                       {"--tls-key"}};

// 1 to 64 ASCII letters, digits, '-', '_' or '.'. These characters need no escaping in a URL, and
// the ranges are spelled out so that the locale has no say in what counts as a letter.
bool isClientId(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

SocialParsed interpret(const flag_table::GivenFlags& given) {
    SocialFlags flags;
    const auto data = given.value("--data");
    // The one option without a default. An empty value, as from an unset shell variable in quotes,
    // counts as missing.
    if (!data || data->empty())
        return std::string("--data DIR is required: the folder of the provider's database");
    flags.data = std::string(*data);
    // The default goes through the same parser as a given address, so both take one path to
    // flags.listen.
    const auto listen = given.value("--listen").value_or("127.0.0.1:7360");
    const auto endpoint = flag_values::parseEndpoint(listen);
    if (!endpoint)
        return "--listen wants ADDR:PORT such as 127.0.0.1:7360, not " +
               flag_values::quoted(listen);
    flags.listen = *endpoint;
    flags.demo = given.has("--demo");
    if (const auto id = given.value("--client-id")) {
        if (!isClientId(*id))
            return "--client-id wants 1 to 64 letters, digits, '-', '_' or '.', not " +
                   flag_values::quoted(*id);
        flags.clientId = std::string(*id);
    }
    // Taken as it stands: an unreadable or empty file is reported by loadClientSecret. Leaving
    // this unset also tells main that it may make the default file.
    if (const auto file = given.value("--client-secret-file"))
        flags.clientSecretFile = std::string(*file);
    if (const auto url = given.value("--public-url")) {
        if (!(url->rfind("http://", 0) == 0 || url->rfind("https://", 0) == 0) ||
            url->size() > 200 || url->back() == '/')
            return "--public-url wants an http:// or https:// address without a final '/', "
                   "not " +
                   flag_values::quoted(*url);
        flags.publicUrl = std::string(*url);
    }
    const auto cert = given.value("--tls-cert");
    const auto key = given.value("--tls-key");
    // Both or neither. The certificate loader tests only tlsCertificate before it reads both, so
    // letting one through alone would have it read an empty optional.
    if (cert.has_value() != key.has_value())
        return std::string(cert ? "--tls-cert FILE needs --tls-key FILE"
                                : "--tls-key FILE needs --tls-cert FILE");
    if (cert) {
        flags.tlsCertificate = std::string(*cert);
        flags.tlsKey = std::string(*key);
    }
    return flags;
}

} // namespace

// The reader splits argv by kFlags and lets interpret judge the values; help, a message or the
// finished flags come back in one variant.
SocialParsed parseSocialFlags(int argc, const char* const* argv) {
    return flag_table::readInto<SocialParsed>(argc, argv, kFlags, interpret);
}
