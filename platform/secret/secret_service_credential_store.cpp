/*
 * Stores, reads and deletes passwords through libsecret's blocking calls. Each call gets a
 * CallDeadline of its own, whose cancellable is handed to libsecret, and its GError comes back
 * through describeFailure as text, empty when nothing failed. The schema and a table of attributes
 * choose the items, so storing, looking up and deleting have to build both alike to meet the same
 * item. A failed read or delete ends as a warning in the log, while a failed store is told to the
 * caller.
 */
#include "platform/secret/secret_service_credential_store.h"

#include "platform/secret/call_deadline.h"

#include <libsecret/secret.h>

#include <memory>

namespace {

constexpr const char* kAccountAttribute = "account";
constexpr const char* kItemLabel = "Ludo Zorvi sign-in";

const SecretSchema* schema() {
    // Filled field by field: the struct has reserved members that must stay zero.
    static const SecretSchema kSchema = [] {
        SecretSchema schema{};
        schema.name = "com.ludozorvi.game.SignIn";
        // Without flags the schema's name is part of the match, so items kept under another schema
        // name stay untouched, even by clearAll with its empty attribute table.
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return &kSchema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// secret_password_free wipes the text before releasing it, which a plain g_free would not do.
struct PasswordFree {
    void operator()(gchar* password) const { secret_password_free(password); }
};
using PasswordPtr = std::unique_ptr<gchar, PasswordFree>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

// Whole seconds are shown as seconds: 3000 ms gives "3 s", while 1500 ms gives "1500 ms".
std::string describeLimit(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// What went wrong, in the service's words without the D-Bus error name; a call cut short by its
// deadline says so. Empty when nothing went wrong.
std::string describeFailure(GError* raw, const CallDeadline& deadline,
                            std::chrono::milliseconds limit) {
    // Takes ownership of the error, so it is freed on each return below.
    ErrorPtr error(raw);
    if (!error) {
        return {};
    }
    // Asked before the error's own text is used, since a cancelled call reports only that it was
    // cancelled, not that time ran out.
    if (deadline.expired()) {
        return "the Secret Service did not answer within " + describeLimit(limit);
    }
    g_dbus_error_strip_remote_error(error.get());
    return error->message;
}

// The attributes that pick the items to look up or delete; none picks every item of the schema.
AttributesPtr attributesFor(const std::string* account) {
    // Made without free functions, the table only borrows the key and the account's characters:
    // `account` must outlive it.
    AttributesPtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
    if (account != nullptr) {
        g_hash_table_insert(attributes.get(), const_cast<char*>(kAccountAttribute),
                            const_cast<char*>(account->c_str()));
    }
    return attributes;
}

// With both members empty, the service answered and has no item for the account.
struct Lookup {
    PasswordPtr password;
    std::string failure;
};

Lookup lookupPassword(const std::string& account, std::chrono::milliseconds limit) {
    // The clock starts here, and the deadline has to live until describeFailure has asked it
    // whether it expired.
    CallDeadline deadline(limit);
    GError* error = nullptr;
    PasswordPtr password(secret_password_lookupv_sync(schema(), attributesFor(&account).get(),
                                                      deadline.cancellable(), &error));
    return {std::move(password), describeFailure(error, deadline, limit)};
}

std::string clearPasswords(const std::string* account, std::chrono::milliseconds limit) {
    CallDeadline deadline(limit);
    GError* error = nullptr;
    // The result is left unused because it is also false when there was nothing to delete; only
    // the error tells a failure.
    secret_password_clearv_sync(schema(), attributesFor(account).get(), deadline.cancellable(),
                                &error);
    return describeFailure(error, deadline, limit);
}

} // namespace

SecretServiceCredentialStore::SecretServiceCredentialStore(engine::Log& log,
                                                           SecretServiceLimits limits)
    : log_(log), limits_(limits) {}

std::string SecretServiceCredentialStore::unreachableReason(std::chrono::milliseconds limit) {
    // No account is ever empty, so this finds nothing and unlocks nothing.
    return lookupPassword("", limit).failure;
}

RememberResult SecretServiceCredentialStore::store(const std::string& account,
                                                   const std::string& password) {
    CallDeadline deadline(limits_.call);
    GError* error = nullptr;
    // An item with the same attributes is updated rather than doubled, so a changed password
    // replaces the account's old one.
    const bool stored = secret_password_storev_sync(
        schema(), attributesFor(&account).get(), SECRET_COLLECTION_DEFAULT, kItemLabel,
        password.c_str(), deadline.cancellable(), &error);
    std::string failure = describeFailure(error, deadline, limits_.call);
    if (stored) {
        return {true, {}};
    }
    // A call can return false without setting an error, hence the fallback text.
    return {false, "the Secret Service did not keep it: " +
                       (failure.empty() ? std::string("it gave no reason") : failure)};
}

std::optional<std::string> SecretServiceCredentialStore::lookup(const std::string& account) {
    Lookup found = lookupPassword(account, limits_.call);
    if (!found.failure.empty()) {
        log_.warning("The remembered password could not be read: " + found.failure +
                     ". The player has to type it.");
        return std::nullopt;
    }
    // No item is the ordinary case of an account never remembered, so nothing is logged, unlike a
    // failed call.
    if (!found.password) {
        return std::nullopt;
    }
    // Any program of the session may have written this item: only usable text is taken.
    std::string password(found.password.get());
    if (const std::string problem = credential_text::passwordProblem(password); !problem.empty()) {
        log_.warning("The remembered password is ignored: " + problem +
                     ". The player has to type it.");
        return std::nullopt;
    }
    return password;
}

void SecretServiceCredentialStore::clear(const std::string& account) {
    if (const std::string failure = clearPasswords(&account, limits_.call); !failure.empty()) {
        log_.warning("The remembered password could not be deleted: " + failure +
                     ". Delete the \"" + kItemLabel +
                     "\" entry with the system's password manager.");
    }
}

void SecretServiceCredentialStore::clearAll() {
    if (const std::string failure = clearPasswords(nullptr, limits_.call); !failure.empty()) {
        log_.warning("The remembered passwords could not be deleted: " + failure +
                     ". Delete the \"" + kItemLabel +
                     "\" entries with the system's password manager.");
    }
}
