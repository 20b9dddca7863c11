/*
 * Loads a secret of fixed size, or makes one when the name is absent. Reading comes first; if
 * creating then finds that another process was quicker, that process's file is read instead. The
 * checks are made on the open descriptor, and a new secret is linked into place from a finished
 * draft. Failures end in an exception worded for whoever runs the server.
 */
#include "server/backend/secret_file.h"

#include "server/backend/secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace backend {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error("The server secret " + file.string() + " " + what);
}

[[noreturn]] void refuseErrno(const std::filesystem::path& file, const char* doing, int error) {
    refuse(file, std::string(doing) + ": " + std::system_category().message(error));
}

// A file descriptor closed on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // A copy would close the same number twice, the second time perhaps a descriptor opened since.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// False when `file` does not exist; then nothing is written.
bool readSecret(const std::filesystem::path& file, std::string& secret) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return false;
        refuseErrno(file, "cannot be opened", errno);
    }
    struct stat info {};
    // Asking about the descriptor, not the path, means that the kind, mode and size tested belong
    // to the file read below, even if the name is given to another file meanwhile.
    if (::fstat(fd.get(), &info) != 0)
        refuseErrno(file, "cannot be examined", errno);
    if (!S_ISREG(info.st_mode))
        refuse(file, "is not a regular file. Put the secret file there, or remove what is there "
                     "to have a new secret made.");
    // The mask holds all bits of group and others, not just the read bits: 0600 and 0400 pass,
    // while 0640 and 0620 are refused.
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        refuse(file, std::string("may be read by other users (mode ") + mode +
                         "). Make it its owner's alone (chmod 600), and replace it if others may "
                         "have read it.");
    }
    if (info.st_size != static_cast<off_t>(kSecretFileBytes))
        refuse(file, "holds " + std::to_string(info.st_size) + " bytes, not " +
                         std::to_string(kSecretFileBytes) +
                         ": it is no secret this server made. Remove it to have a new one made "
                         "(realtime tokens issued before then stop working).");
    secret.assign(kSecretFileBytes, '\0');
    std::size_t done = 0;
    while (done < secret.size()) {
        const ssize_t n = ::read(fd.get(), secret.data() + done, secret.size() - done);
        // The size was right at fstat, so an early end means the file was cut since; without this
        // test the loop would not end.
        if (n == 0)
            refuse(file, "became shorter while it was read.");
        if (n < 0 && errno != EINTR)
            refuseErrno(file, "cannot be read", errno);
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    return true;
}

// Throws a plain system_error instead of calling refuseErrno, so that createSecret can remove the
// draft before it reports the failure.
void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            throw std::system_error(errno, std::system_category());
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
}

// False when another process made the file first. The secret is written whole to a file of
// its own and then linked under the name, which fails if the name exists: the name never
// shows a file still being written, and of servers starting together one wins, the others
// read its secret.
bool createSecret(const std::filesystem::path& file, const std::string& secret) {
    // The draft is in the secret's own folder because a hard link cannot cross file systems; the
    // random part keeps the drafts of servers starting together apart.
    const std::filesystem::path draft =
        file.parent_path() /
        ("." + file.filename().string() + "." + secrets::toHex(secrets::randomBytes(8)) + ".tmp");
    {
        Descriptor fd(
            ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            refuseErrno(draft, "cannot be created", errno);
        try {
            writeAll(fd.get(), secret);
            // Synced before the link, so that the name is not given to contents still waiting to
            // be stored.
            if (::fsync(fd.get()) != 0)
                throw std::system_error(errno, std::system_category());
        } catch (const std::system_error& e) {
            ::unlink(draft.c_str());
            refuseErrno(draft, "cannot be written", e.code().value());
        }
    }
    const int linked = ::link(draft.c_str(), file.c_str());
    // Kept before unlink can change errno. The draft's name goes in either case; after a
    // successful link the contents live on under `file`.
    const int linkError = errno;
    ::unlink(draft.c_str());
    if (linked == 0)
        return true;
    if (linkError == EEXIST)
        return false;
    refuseErrno(file, "cannot be made", linkError);
}

} // namespace

std::string loadOrCreateSecret(const std::filesystem::path& file) {
    std::string secret;
    if (readSecret(file, secret))
        return secret;
    // Must come before randomBytes, which is used for the secret and again for the draft's name.
    if (!secrets::initialise())
        refuse(file, "cannot be made: libsodium has no source of randomness.");
    secret = secrets::randomBytes(kSecretFileBytes);
    if (createSecret(file, secret))
        return secret;
    // Another process linked its file first: its secret replaces the one made here, so that both
    // servers end up with the same one.
    if (readSecret(file, secret))
        return secret;
    refuse(file, "appeared and vanished while it was made. Start the server again.");
}

} // namespace backend
