/*
 * Builds the server's TLS context from a certificate chain and a key file, and lets it be replaced
 * while the server runs. Both load and reload go through makeContext, which returns either a
 * complete context or a reason, so a half-configured one is never published. The mutex guards just
 * the shared pointer. Callers of current() get shared ownership, which keeps a context alive after
 * a reload has replaced it.
 */
#include "transport/server_tls.h"

#include "transport/private_file.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/buffer.hpp>

namespace transport {

namespace {

// A private key is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxKeyFile = 64 * 1024;

// The certificate is loaded before the key, so that OpenSSL can compare the key with it.
std::variant<std::shared_ptr<TlsContext>, std::string>
makeContext(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    auto key = readPrivateFile(keyFile, "The TLS key", "replace the certificate", kMaxKeyFile);
    if (const auto* problem = std::get_if<std::string>(&key))
        return *problem;
    // A reference, not a copy, so that the cleansing below wipes the buffer the key was read into.
    std::string& keyText = std::get<PrivateFileText>(key).text;
    auto context = std::make_shared<TlsContext>(TlsContext::tls_server);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    context->set_options(TlsContext::default_workarounds | TlsContext::no_compression |
                         TlsContext::single_dh_use);
    boost::beast::error_code error;
    context->use_certificate_chain_file(certificateFile.string(), error);
    if (error)
        return "The TLS certificate " + certificateFile.string() + " cannot be used (" +
               error.message() + "): give the server's certificate chain as a PEM file.";
    context->use_private_key(boost::asio::buffer(keyText), TlsContext::pem, error);
    // The key's text is not kept around in this process's memory any longer than needed.
    OPENSSL_cleanse(keyText.data(), keyText.size());
    // A key of another certificate can show up in two ways: loading it fails with this reason
    // inside the packed error code, or loading succeeds and the explicit check fails.
    const bool mismatched = error ? ERR_GET_REASON(static_cast<unsigned long>(error.value())) ==
                                        X509_R_KEY_VALUES_MISMATCH
                                  : SSL_CTX_check_private_key(context->native_handle()) != 1;
    // OpenSSL keeps a queue of errors for each thread; entries left here could be taken for the
    // failure of a later TLS operation on this thread.
    ERR_clear_error();
    // Tested before the general error, since a mismatch may have set that too and this message is
    // the more exact one.
    if (mismatched)
        return "The TLS key " + keyFile.string() + " does not belong to the certificate " +
               certificateFile.string() + ": give the key the certificate was made for.";
    if (error)
        return "The TLS key " + keyFile.string() + " cannot be used (" + error.message() +
               "): give the certificate's private key as an unencrypted PEM file.";
    return context;
}

std::string printed(const ASN1_TIME* time) {
    BIO* out = BIO_new(BIO_s_mem());
    if (!out)
        return "?";
    ASN1_TIME_print(out, time);
    char* text = nullptr;
    const long size = BIO_get_mem_data(out, &text);
    // The text belongs to the BIO and has no terminator, so it is copied by length before the BIO
    // is freed.
    std::string result(text, static_cast<std::size_t>(size));
    BIO_free(out);
    return result;
}

} // namespace

std::variant<std::unique_ptr<ServerTls>, std::string>
ServerTls::load(const std::filesystem::path& certificateFile,
                const std::filesystem::path& keyFile) {
    auto made = makeContext(certificateFile, keyFile);
    if (const auto* problem = std::get_if<std::string>(&made))
        return *problem;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ServerTls>(new ServerTls(
        certificateFile, keyFile, std::get<std::shared_ptr<TlsContext>>(std::move(made))));
}

ServerTls::ServerTls(std::filesystem::path certificateFile, std::filesystem::path keyFile,
                     std::shared_ptr<TlsContext> context)
    : certificateFile_(std::move(certificateFile)), keyFile_(std::move(keyFile)),
      context_(std::move(context)) {}

std::shared_ptr<TlsContext> ServerTls::current() const {
    std::lock_guard lock(mutex_);
    return context_;
}

std::optional<std::string> ServerTls::reload() {
    // The files are read and parsed before the lock is taken, so new connections calling current()
    // do not wait for the disk. A failure returns before context_ is touched.
    auto made = makeContext(certificateFile_, keyFile_);
    if (const auto* problem = std::get_if<std::string>(&made))
        return *problem;
    std::lock_guard lock(mutex_);
    context_ = std::get<std::shared_ptr<TlsContext>>(std::move(made));
    return std::nullopt;
}

std::string ServerTls::describe() const {
    // Holding the context here keeps the borrowed certificate pointer valid even if a reload swaps
    // the context meanwhile.
    const std::shared_ptr<TlsContext> context = current();
    const X509* certificate = SSL_CTX_get0_certificate(context->native_handle());
    if (!certificate)
        return "no certificate";
    char subject[256];
    // A subject too long for the buffer is cut to fit, terminator included.
    X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
    return std::string(subject) + ", valid until " + printed(X509_get0_notAfter(certificate));
}

} // namespace transport
