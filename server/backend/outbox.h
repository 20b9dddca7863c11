#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

// Outgoing mail as files, one per mail, for a mail sender to pick up (or a person to read on a
// test server). A file appears whole, under its final name, or not at all.
namespace backend {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

class OutboxFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Outbox {
  public:
    explicit Outbox(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // Writes "<dir>/mail-<random>.eml", readable by its owner only; the folder is made (owner
    // only) when missing. Throws OutboxFailure naming the cause.
    void send(const Mail& mail) const;

  private:
    std::filesystem::path dir_;
};

} // namespace backend
