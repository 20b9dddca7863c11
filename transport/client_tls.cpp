/*
 * Sets up the client's side of a connection, with or without TLS, and explains failed handshakes.
 * A context from makeClientTls goes to clientStream, which ties the new stream to the expected
 * host before the caller starts the handshake. If that handshake fails, handshakeFailure needs the
 * same stream, because the certificate verdict is kept in its SSL object. isLoopbackHost stands
 * apart and works on the host text alone.
 */
#include "transport/client_tls.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <stdexcept>

namespace transport {

namespace ssl = boost::asio::ssl;

std::variant<std::shared_ptr<TlsContext>, std::string>
makeClientTls(const std::optional<std::filesystem::path>& extraAuthorities) {
    auto context = std::make_shared<TlsContext>(TlsContext::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    boost::beast::error_code error;
    context->set_default_verify_paths(error);
    if (error)
        return "cannot read the system's certificate authorities (" + error.message() +
               "); install the ca-certificates package.";
    if (extraAuthorities) {
        // This adds to the system's authorities already set up above and does not replace them.
        context->load_verify_file(extraAuthorities->string(), error);
        if (error)
            return "cannot use " + extraAuthorities->string() + " as certificate authorities (" +
                   error.message() + "); give a PEM file of CA certificates.";
    }
    // Without this an OpenSSL client completes the handshake even when the certificate fails
    // verification. Streams copy the mode from the context when they are made, so it must be set
    // before the context is handed out.
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

namespace {

// Must run before the handshake, as the SNI name travels in the client's first message. False
// means OpenSSL did not accept one of the settings.
bool expectPeer(TlsStream& stream, const std::string& host) {
    SSL* connection = stream.native_handle();
    boost::beast::error_code notAddress;
    // Parsing decides the kind of check: "::1" parses and is matched against the certificate's IP
    // addresses, while "localhost" does not and is matched as a name.
    boost::asio::ip::make_address(host, notAddress);
    if (!notAddress)
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(connection), host.c_str()) == 1;
    // Names only: SNI carries no addresses.
    return SSL_set_tlsext_host_name(connection, host.c_str()) == 1 &&
           SSL_set1_host(connection, host.c_str()) == 1;
}

} // namespace

std::string handshakeFailure(TlsStream& stream, const boost::beast::error_code& error,
                             const std::string& peer) {
    const long verdict = SSL_get_verify_result(stream.native_handle());
    // Both conditions matter. The verdict is also X509_V_OK when no certificate was received, and
    // an error from outside the SSL category, such as a timeout, is not the certificate's fault.
    if (error.category() == boost::asio::error::get_ssl_category() && verdict != X509_V_OK) {
        const std::string said = X509_verify_cert_error_string(verdict);
        switch (verdict) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "The certificate of " + peer + " has expired (" + said +
                   "). Its operator must renew it.";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "The certificate of " + peer + " is not valid yet (" + said +
                   "). Check this computer's clock.";
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return "The certificate of " + peer + " is made out to another server (" + said +
                   "). Check the server address.";
        // An issuer that cannot be found and a self-signed certificate, alone or at the end of a
        // chain, share one remedy: adding the authority.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return "The certificate of " + peer +
                   " is signed by an authority this game does "
                   "not trust (" +
                   said + "). Give that authority's certificate with --ca FILE.";
        default:
            return "The certificate of " + peer + " was refused: " + said + ".";
        }
    }
    // A server that does not speak TLS may simply hang up, which arrives here as a truncated
    // stream or an end of file.
    if (error == ssl::error::stream_truncated || error == boost::asio::error::eof)
        return "The connection to " + peer +
               " ended during the TLS handshake. Check that the "
               "server serves TLS (https://) at that address.";
    if (error.category() == boost::asio::error::get_ssl_category())
        return "The TLS handshake with " + peer + " failed (" + error.message() +
               "). Check that the server serves TLS (https://) at that address.";
    if (error == boost::beast::error::timeout)
        return "The TLS handshake with " + peer + " did not finish in time. Check the network.";
    return "The TLS handshake with " + peer + " failed: " + error.message() + ".";
}

Stream clientStream(boost::beast::tcp_stream tcp, const std::shared_ptr<TlsContext>& context,
                    const std::string& host) {
    if (!context)
        return Stream(std::move(tcp));
    Stream stream(std::move(tcp), context);
    // tls() is not null here, as the stream was just made with a context. On the throw the local
    // stream is destroyed, and the connection with it.
    if (!expectPeer(*stream.tls(), host))
        throw std::runtime_error("cannot make TLS check the server's name " + host);
    return stream;
}

bool isLoopbackHost(std::string_view host) {
    if (boost::algorithm::iequals(host, "localhost"))
        return true;
    boost::system::error_code notAddress;
    const auto address = boost::asio::ip::make_address(std::string(host), notAddress);
    // No name is looked up: one other than localhost gives false even if it would resolve to this
    // computer.
    if (notAddress)
        return false;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6())
            .is_loopback();
    return address.is_loopback();
}

} // namespace transport
