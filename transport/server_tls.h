#pragma once

#include "transport/stream.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace transport {

// The server's certificate and private key (PEM files), as TLS contexts for new connections:
// TLS 1.2 or newer, the library's default ciphers. The key file must be its owner's alone
// (its group may read it, as Debian's ssl-cert group does); a key readable by every user is
// refused. Loading again (on SIGHUP) replaces the context for connections made from then on;
// open connections keep the one they were made with.
class ServerTls {
  public:
    // The certificate, or why it cannot be served, saying what to do.
    static std::variant<std::unique_ptr<ServerTls>, std::string>
    load(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile);

    // Any thread.
    std::shared_ptr<TlsContext> current() const;
    // Reads both files again; on failure the certificate in use stays and the reason is
    // returned. Any thread.
    std::optional<std::string> reload();
    // Whom the certificate names and until when it is valid, for the log.
    std::string describe() const;

  private:
    ServerTls(std::filesystem::path certificateFile, std::filesystem::path keyFile,
              std::shared_ptr<TlsContext> context);

    const std::filesystem::path certificateFile_;
    const std::filesystem::path keyFile_;
    mutable std::mutex mutex_;
    std::shared_ptr<TlsContext> context_;
};

} // namespace transport
