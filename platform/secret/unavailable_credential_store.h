#pragma once

#include "platform/credential_store.h"

#include <string>

// Where no Secret Service can be reached: nothing is remembered (a password is never written
// anywhere else), and every request to keep one answers with the reason given at creation.
// Whoever creates it logs that reason once.
class UnavailableCredentialStore : public CredentialStore {
  public:
    explicit UnavailableCredentialStore(std::string reason) : reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    RememberResult store(const std::string&, const std::string&) override {
        return {false, reason_};
    }
    std::optional<std::string> lookup(const std::string&) override { return std::nullopt; }
    void clear(const std::string&) override {}
    void clearAll() override {}

    std::string reason_;
};
