/*
 * Reads the client secret from its file, first making the file with a random secret when the
 * caller allows it. Failures are thrown as std::runtime_error with a text for the operator.
 */
#include "client_secret.h"

#include "social_network/oauth_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

std::string loadClientSecret(const std::filesystem::path& file, bool create) {
    if (create && !std::filesystem::exists(file)) {
        const std::string secret = social_network::oauth::newSecretValue() + "\n";
        // O_EXCL makes this fail rather than overwrite a file that appeared since the check above,
        // and the mode 0600 holds from the moment the file exists.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || ::write(fd, secret.data(), secret.size()) != ssize_t(secret.size())) {
            if (fd >= 0)
                ::close(fd);
            throw std::runtime_error("cannot write the client secret to " + file.string() + ": " +
                                     std::system_category().message(errno));
        }
        ::close(fd);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the client secret in " + file.string() +
                                 ": give --client-secret-file a file this user may read");
    // One more than the limit, so that an overlong line shows: a line of 300 characters leaves 257
    // here and is refused, not cut to 256.
    std::string secret(257, '\0');
    in.read(secret.data(), std::streamsize(secret.size()));
    secret.resize(std::size_t(in.gcount()));
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    if (secret.empty() || secret.size() > 256)
        throw std::runtime_error("the client secret in " + file.string() +
                                 " must be 1 to 256 characters on one line");
    return secret;
}
