#pragma once

#include "server/backend/secrets.h"
#include "social_network/provider_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace social_network {

// A provider store in a folder of its own, with a way to open it again as a restart would.
class ProviderFixture : public testing::Test {
  protected:
    ProviderFixture() {
        backend::secrets::initialise();
        reopen();
    }

    void reopen() {
        store_.reset();
        auto opened = ProviderStore::open(folder_.path());
        if (auto* problem = std::get_if<std::string>(&opened))
            throw std::runtime_error(*problem);
        store_ = std::move(std::get<std::unique_ptr<ProviderStore>>(opened));
    }

    std::int64_t addPerson(const std::string& name) {
        const std::string email = name + "@example.org";
        return *store().addPerson(name, email, "hash-of-" + name, "png-of-" + name, 1000);
    }

    ProviderStore& store() { return *store_; }

  private:
    testing_support::TempDir folder_;
    std::unique_ptr<ProviderStore> store_;
};

} // namespace social_network
