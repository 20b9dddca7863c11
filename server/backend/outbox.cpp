/*
 * Delivers a mail by writing it as a text file in two stages: a draft whose name starts with a dot
 * is written and synced, then renamed to its .eml name. The address and subject are checked before
 * the disk is touched. A draft that cannot be finished is unlinked, and the failure is thrown as
 * OutboxFailure.
 */
#include "server/backend/outbox.h"

#include "server/backend/secrets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace backend {

namespace {

std::string cause(const std::string& doing, const std::filesystem::path& path, int error) {
    return doing + " " + path.string() + ": " + std::system_category().message(error);
}

// Header fields end at a line break, so none may hold one.
void refuseLineBreaks(const std::string& field, const char* name) {
    if (field.find_first_of("\r\n") != std::string::npos)
        throw OutboxFailure(std::string("a mail's ") + name + " holds a line break");
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw OutboxFailure(cause("cannot create", path, errno));
    std::size_t written = 0;
    int error = 0;
    while (written < content.size() && error == 0) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // write may take fewer bytes than offered, so the loop goes on from `written`; a call
        // interrupted by a signal is repeated.
        if (n >= 0)
            written += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after a failure, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(path.c_str());
        throw OutboxFailure(cause("cannot write", path, error));
    }
}

} // namespace

void Outbox::send(const Mail& mail) const {
    refuseLineBreaks(mail.to, "address");
    refuseLineBreaks(mail.subject, "subject");
    std::error_code error;
    // True only when the folder was made here, so the permissions of an existing folder are left
    // alone.
    if (std::filesystem::create_directories(dir_, error))
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, error);
    if (error)
        throw OutboxFailure("cannot make the mail folder " + dir_.string() + ": " +
                            error.message());

    const std::string name = "mail-" + secrets::toHex(secrets::randomBytes(16));
    const std::filesystem::path draft = dir_ / ("." + name + ".tmp");
    const std::filesystem::path ready = dir_ / (name + ".eml");
    writeFile(draft, "To: " + mail.to + "\nSubject: " + mail.subject +
                         "\nContent-Type: text/plain; charset=utf-8\n\n" + mail.body);
    // Both names are in one folder, hence on one file system, where rename is a single step.
    if (::rename(draft.c_str(), ready.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int renameError = errno;
        ::unlink(draft.c_str());
        throw OutboxFailure(cause("cannot move the mail to", ready, renameError));
    }
}

} // namespace backend
