/*
 * Runs the openssl command to make P-256 keys and certificates as files in one temporary folder.
 * The constructor makes the authority "ca" first and then a server pair signed by it, because
 * issue() needs the authority's key and certificate on disk. The public makers differ only in the
 * authority, alternative names and days they pass to issue(). File names come from `name` alone,
 * so using a name again overwrites the earlier pair.
 */
#include "tests/support/test_certificates.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

constexpr const char* kAltNames = "DNS:localhost,IP:127.0.0.1";

// Runs openssl with `arguments`, its output discarded; throws when it fails.
void openssl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "openssl");
    // These pointers lead into the strings of `arguments`, so the vector must not change once they
    // are taken.
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(word.data());
    // execvp finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // This runs in the child only, so the test program's own output is untouched.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execvp("openssl", argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A child that cannot start openssl exits with 127, so a missing program is reported in the
    // same way as a failing one.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("openssl " + arguments[1] + " failed (is openssl installed?)");
}

std::string keyOf(const std::filesystem::path& folder, const std::string& name) {
    return (folder / (name + ".key")).string();
}

std::string certificateOf(const std::filesystem::path& folder, const std::string& name) {
    return (folder / (name + ".pem")).string();
}

} // namespace

TestCertificates::TestCertificates() {
    makeAuthority("ca");
    authority_ = certificateOf(folder(), "ca");
    good_ = issue("server", "ca", kAltNames, 2);
}

void TestCertificates::makeAuthority(const std::string& name) {
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-keyout", keyOf(folder(), name), "-out", certificateOf(folder(), name), "-days", "2",
             "-subj", "/CN=Ludo Zorvi test authority " + name});
}

// Makes a key and a signing request, then has the authority sign the request. The alternative
// names go into a file of their own, which the signing step reads through -extfile.
TestCertificates::Pair TestCertificates::issue(const std::string& name,
                                               const std::string& authorityName,
                                               const std::string& altNames, int days) {
    const std::string request = (folder() / (name + ".csr")).string();
    const std::string extensions = (folder() / (name + ".ext")).string();
    openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
             keyOf(folder(), name), "-out", request, "-subj", "/CN=" + name});
    if (FILE* out = std::fopen(extensions.c_str(), "w")) {
        std::fprintf(out, "subjectAltName=%s\n", altNames.c_str());
        std::fclose(out);
    }
    // A negative number of days gives a certificate that expired before it was made.
    openssl({"x509", "-req", "-in", request, "-CA", certificateOf(folder(), authorityName),
             "-CAkey", keyOf(folder(), authorityName), "-CAcreateserial", "-out",
             certificateOf(folder(), name), "-days", std::to_string(days), "-extfile", extensions});
    ::chmod(keyOf(folder(), name).c_str(), 0600);
    return {certificateOf(folder(), name), keyOf(folder(), name)};
}

TestCertificates::Pair TestCertificates::expired(const std::string& name) {
    return issue(name, "ca", kAltNames, -1);
}

TestCertificates::Pair TestCertificates::forHost(const std::string& dnsName,
                                                 const std::string& name) {
    return issue(name, "ca", "DNS:" + dnsName, 2);
}

TestCertificates::Pair TestCertificates::fromUnknownAuthority(const std::string& name) {
    // The suffix keeps the authority's files apart from those of the pair:
    // "unknown-ca-authority.key" beside "unknown-ca.key".
    makeAuthority(name + "-authority");
    return issue(name, name + "-authority", kAltNames, 2);
}

TestCertificates::Pair TestCertificates::renewed(const std::string& name) {
    return issue(name, "ca", kAltNames, 2);
}

} // namespace testing_support
