/*
 * Runs real handshakes between a client and a server on loopback, and checks what the client reads
 * or the reason it gives for failing. exchange() plays both ends in one io_context, with contexts
 * loaded from the files that certificates() makes. The ServerTls tests also look at what load()
 * and reload() return. The certificate folder is shared by the tests, so one that changes files on
 * disk first makes a pair under a name of its own.
 */
#include "tests/support/test_certificates.h"
#include "transport/client_tls.h"
#include "transport/server_tls.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using testing_support::TestCertificates;

// Made at the first call and kept until the program ends, since every pair costs two runs of
// openssl. If the constructor throws, the next call tries again.
TestCertificates& certificates() {
    static TestCertificates made;
    return made;
}

std::shared_ptr<transport::TlsContext> serverContext(const TestCertificates::Pair& pair) {
    auto loaded = transport::ServerTls::load(pair.certificate, pair.key);
    // The string alternative carries the reason for a failure. Throwing it ends the test with that
    // text.
    if (const auto* problem = std::get_if<std::string>(&loaded))
        throw std::runtime_error(*problem);
    // The returned pointer shares ownership of the context, which therefore outlives the local
    // `loaded`.
    return std::get<0>(loaded)->current();
}

std::shared_ptr<transport::TlsContext> clientContext(bool trustTestAuthority) {
    // With no authority given, the test certificates have nothing to vouch for them on the
    // client's side.
    auto made = transport::makeClientTls(
        trustTestAuthority ? std::optional(certificates().authority()) : std::nullopt);
    if (const auto* problem = std::get_if<std::string>(&made))
        throw std::runtime_error(*problem);
    return std::get<0>(made);
}

// One connection from a client to a server on loopback: the server (TLS with `served`, or plain
// without) sends "hello" once the handshake is done. What the client read, or why it failed.
std::string exchange(std::shared_ptr<transport::TlsContext> served,
                     std::shared_ptr<transport::TlsContext> trusted, const std::string& host) {
    net::io_context io;
    // Port 0 lets the system pick a free port, which the client then reads from local_endpoint().
    tcp::acceptor acceptor(io, {net::ip::make_address("127.0.0.1"), 0});
    // Empty until a connection is accepted. It is declared out here so that the stream outlives
    // the accept handler, as the handshake and the write go on after it returns.
    std::optional<transport::Stream> server;
    acceptor.async_accept([&](beast::error_code error, tcp::socket socket) {
        if (error)
            return;
        server.emplace(served ? transport::Stream(beast::tcp_stream(std::move(socket)), served)
                              : transport::Stream(beast::tcp_stream(std::move(socket))));
        server->async_handshake(net::ssl::stream_base::server, [&](beast::error_code shaken) {
            if (shaken)
                return server->close();
            // The buffer points at a string literal, which still exists when the write completes
            // after this handler has returned.
            net::async_write(*server, net::buffer("hello", 5),
                             [](beast::error_code, std::size_t) {});
        });
    });
    transport::Stream client = transport::clientStream(beast::tcp_stream(io), trusted, host);
    std::string outcome;
    // Exactly the length of "hello": async_read completes when the array is full or on an error.
    char read[5];
    client.tcp().async_connect(acceptor.local_endpoint(), [&](beast::error_code connected) {
        if (connected) {
            outcome = "connect: " + connected.message();
            return;
        }
        client.async_handshake(net::ssl::stream_base::client, [&](beast::error_code shaken) {
            if (shaken) {
                // A plain stream has no TLS part to ask for the reason, so only the error's own
                // text is left.
                outcome = client.tls() ? transport::handshakeFailure(*client.tls(), shaken, host)
                                       : shaken.message();
                client.close();
                return;
            }
            net::async_read(
                client, net::buffer(read), [&](beast::error_code error, std::size_t size) {
                    outcome = error ? "read: " + error.message() : std::string(read, size);
                    client.close();
                });
        });
    });
    // Returns as soon as no work is left. The ten seconds bound a handshake that hangs, in which
    // case `outcome` stays empty and the caller's check fails. The handlers run only inside this
    // call, while the locals they refer to are alive.
    io.run_for(std::chrono::seconds(10));
    return outcome;
}

TEST(Tls, AVerifiedServerIsReachedByAddressAndByName) {
    const auto served = serverContext(certificates().good());
    // The address is matched by the certificate's IP entry, the name on the next line by its DNS
    // entry.
    EXPECT_EQ(exchange(served, clientContext(true), "127.0.0.1"), "hello");
    EXPECT_EQ(exchange(served, clientContext(true), "localhost"), "hello");
    // No TLS at either end: the same stream type, plain.
    EXPECT_EQ(exchange(nullptr, nullptr, "127.0.0.1"), "hello");
}

TEST(Tls, ACertificateThatFailsVerificationIsRefusedWithItsReason) {
    // `what` labels a failing case, and `reason` is a piece of the text that the client must
    // report.
    struct Case {
        const char* what;
        TestCertificates::Pair served;
        bool trustTestAuthority;
        const char* host;
        const char* reason;
    };
    TestCertificates& made = certificates();
    // Both forHost() calls write the same "other-host" files, so the second pair replaces the
    // first. This does no harm, as both name elsewhere.example and the files are loaded only in
    // the loop below.
    const Case cases[] = {
        {"expired", made.expired(), true, "127.0.0.1", "has expired"},
        {"another host's", made.forHost("elsewhere.example"), true, "localhost",
         "made out to another server"},
        {"another address's", made.forHost("elsewhere.example"), true, "127.0.0.1",
         "made out to another server"},
        {"unknown authority", made.fromUnknownAuthority(), true, "127.0.0.1", "does not trust"},
        {"private authority not given", made.good(), false, "127.0.0.1", "--ca FILE"},
    };
    for (const Case& refused : cases) {
        const std::string outcome = exchange(
            serverContext(refused.served), clientContext(refused.trustTestAuthority), refused.host);
        EXPECT_NE(outcome.find(refused.reason), std::string::npos)
            << refused.what << ": " << outcome;
    }
}

TEST(Tls, APlainServerIsNotMistakenForATlsOne) {
    // The client starts a handshake and gets the plain "hello" in place of a TLS answer.
    const std::string outcome = exchange(nullptr, clientContext(true), "127.0.0.1");
    EXPECT_NE(outcome.find("serves TLS"), std::string::npos) << outcome;
}

TEST(Tls, AMissingAuthorityFileIsReported) {
    auto made = transport::makeClientTls(certificates().folder() / "absent.pem");
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    EXPECT_NE(std::get<std::string>(made).find("absent.pem"), std::string::npos);
}

TEST(ServerTls, AKeyOthersMayReadIsRefusedAndAGroupKeyIsNot) {
    // This pair is made for this test alone, because changing the mode of good()'s key would
    // disturb the tests that load it.
    const TestCertificates::Pair pair = certificates().renewed("permissions");
    ::chmod(pair.key.c_str(), 0644);
    auto refused = transport::ServerTls::load(pair.certificate, pair.key);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("may be read by other users (mode 0644)"),
              std::string::npos)
        << std::get<std::string>(refused);
    ::chmod(pair.key.c_str(), 0640);
    // Mode 0640 still lets the group read the key but takes away the read bit of others that 0644
    // had.
    EXPECT_FALSE(std::holds_alternative<std::string>(
        transport::ServerTls::load(pair.certificate, pair.key)));
}

TEST(ServerTls, AKeyOfAnotherCertificateIsRefused) {
    TestCertificates& made = certificates();
    // Each file is sound by itself, but they come from two issue() calls and so from two different
    // keys.
    auto refused =
        transport::ServerTls::load(made.good().certificate, made.expired("mismatch").key);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("does not belong"), std::string::npos);
}

TEST(ServerTls, AReloadServesTheNewFilesAndAFailedOneKeepsTheOld) {
    TestCertificates& made = certificates();
    const TestCertificates::Pair live = made.renewed("live");
    auto loaded = transport::ServerTls::load(live.certificate, live.key);
    ASSERT_FALSE(std::holds_alternative<std::string>(loaded));
    transport::ServerTls& tls = *std::get<0>(loaded);
    // Holding the old context keeps it from being freed, so a new one cannot get the same address
    // and the comparison after the reload means something.
    const auto before = tls.current();

    // The renewed pair overwrites the files in place, as certificate tools do.
    const TestCertificates::Pair next = made.renewed("next");
    // Both files are replaced before reload() is called, since a certificate with the key of
    // another pair is refused.
    std::filesystem::copy_file(next.certificate, live.certificate,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(next.key, live.key,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(tls.reload(), std::nullopt);
    EXPECT_NE(tls.current(), before);
    // A different pointer alone proves little, so the new context also has to complete a
    // handshake.
    EXPECT_EQ(exchange(tls.current(), clientContext(true), "127.0.0.1"), "hello");

    // With the key gone the reload must fail, and current() must still return the very same
    // context.
    std::filesystem::remove(live.key);
    const auto kept = tls.current();
    const std::optional<std::string> failed = tls.reload();
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->find("cannot be opened"), std::string::npos) << *failed;
    EXPECT_EQ(tls.current(), kept);
}

} // namespace
