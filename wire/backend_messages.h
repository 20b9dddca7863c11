/*
 * Defines the message bodies and ties each C++ member to its name in JSON. A Fields specialization
 * has one visit function that hands a visitor the JSON name and the member; visitor and message
 * are both template parameters, so one listing serves reading and writing alike. Renaming a C++
 * member changes nothing on the wire, while changing a quoted name breaks the other end. A
 * specialization must be declared before the first code that instantiates Fields for its type.
 */
#pragma once

#include "wire/backend_results.h"
#include "wire/fields.h"

#include <map>
#include <string>
#include <vector>

// The body of every request and of every answer's "data", with the JSON name of each field
// (docs/PROTOCOL.md lists the same). Answers reuse the service's own result types.
namespace backend::wire {

struct CustomIdSignIn {
    std::string titleId;
    std::string customId;
    // False unless the caller sets it, so a new account has to be asked for.
    bool createAccount = false;
};

// LoginWithEmailAddress and RegisterPlayFabUser carry the same fields.
struct EmailSignIn {
    std::string titleId;
    std::string email;
    std::string password;
};

struct SocialSignIn {
    std::string titleId;
    std::string accessToken;
    bool createAccount = false;
};

struct SocialLink {
    std::string accessToken;
    // When false, a login already bound elsewhere is the case that ErrorCode::SocialLinkConflict
    // stands for.
    bool forceLink = false;
};

struct RecoveryRequest {
    std::string titleId;
    std::string email;
};

struct PasswordReset {
    std::string titleId;
    // Kept as text, so leading zeros would survive.
    std::string code;
    std::string password;
};

struct DisplayNameChange {
    std::string displayName;
};

struct UserDataQuery {
    std::string playerId;
};

struct UserDataChange {
    std::map<std::string, std::string> data;
    // One flag for the whole map: entries that need different visibility take separate requests.
    // In answers each DataEntry carries its own flag.
    bool publicRead = false;
};

// A request with nothing to say beyond its session ticket.
struct NoFields {};

// AddFriend and RemoveFriend carry the same field.
struct FriendChange {
    std::string friendId;
};

struct RealtimeTokenQuery {
    std::string appId;
};

// The one answer body defined here rather than among the backend's results.
struct RealtimeTokenAnswer {
    std::string token;
};

template <> struct Fields<CustomIdSignIn> {
    static void visit(auto& s, auto& m) {
        s("TitleId", m.titleId);
        s("CustomId", m.customId);
        s("CreateAccount", m.createAccount);
    }
};

template <> struct Fields<EmailSignIn> {
    static void visit(auto& s, auto& m) {
        s("TitleId", m.titleId);
        s("Email", m.email);
        s("Password", m.password);
    }
};

template <> struct Fields<SocialSignIn> {
    static void visit(auto& s, auto& m) {
        s("TitleId", m.titleId);
        s("AccessToken", m.accessToken);
        s("CreateAccount", m.createAccount);
    }
};

template <> struct Fields<SocialLink> {
    static void visit(auto& s, auto& m) {
        s("AccessToken", m.accessToken);
        s("ForceLink", m.forceLink);
    }
};

template <> struct Fields<RecoveryRequest> {
    static void visit(auto& s, auto& m) {
        s("TitleId", m.titleId);
        s("Email", m.email);
    }
};

template <> struct Fields<PasswordReset> {
    static void visit(auto& s, auto& m) {
        s("TitleId", m.titleId);
        s("Code", m.code);
        s("Password", m.password);
    }
};

template <> struct Fields<DisplayNameChange> {
    static void visit(auto& s, auto& m) { s("DisplayName", m.displayName); }
};

template <> struct Fields<UserDataQuery> {
    // The JSON name depends on the message: a player id is "PlayFabId" here and in Login, but
    // "FriendPlayFabId" in FriendChange and Friend.
    static void visit(auto& s, auto& m) { s("PlayFabId", m.playerId); }
};

template <> struct Fields<UserDataChange> {
    static void visit(auto& s, auto& m) {
        s("Data", m.data);
        // The flag travels as a word: false is "Private" and true is "Public". Swapping the two
        // texts would publish private data.
        s.choice("Permission", m.publicRead, "Private", "Public");
    }
};

template <> struct Fields<NoFields> {
    // Empty, but still needed so that a request without fields goes through the same templates as
    // the others.
    static void visit(auto&, auto&) {}
};

template <> struct Fields<FriendChange> {
    static void visit(auto& s, auto& m) { s("FriendPlayFabId", m.friendId); }
};

template <> struct Fields<RealtimeTokenQuery> {
    static void visit(auto& s, auto& m) { s("PhotonApplicationId", m.appId); }
};

template <> struct Fields<Login> {
    static void visit(auto& s, auto& m) {
        s("PlayFabId", m.playerId);
        s("NewlyCreated", m.newlyCreated);
        s("SessionTicket", m.sessionTicket);
    }
};

template <> struct Fields<DataEntry> {
    static void visit(auto& s, auto& m) {
        s("Value", m.value);
        // Milliseconds, though the JSON name does not carry the unit.
        s("LastUpdated", m.lastUpdatedMs);
        s.choice("Permission", m.publicRead, "Private", "Public");
    }
};

template <> struct Fields<PlayerData> {
    // PlayerData is an alias of a map, so there is no member to name and the map itself goes under
    // "Data". Inside the envelope this gives {"data": {"Data": {"someKey": {"Value": ...}}}}. The
    // visitor has to take the map as a plain map at this point; applying this specialization to it
    // again would nest without end.
    static void visit(auto& s, auto& m) { s("Data", m); }
};

template <> struct Fields<Friend> {
    static void visit(auto& s, auto& m) {
        s("FriendPlayFabId", m.playerId);
        s("TitleDisplayName", m.displayName);
    }
};

template <> struct Fields<std::vector<Friend>> {
    // The list itself is the value, as with PlayerData: the wrapper keeps the answer's "data" an
    // object rather than a bare array.
    static void visit(auto& s, auto& m) { s("Friends", m); }
};

// The answer of operations that only succeed or fail.
template <> struct Fields<Done> {
    static void visit(auto&, auto&) {}
};

template <> struct Fields<RealtimeTokenAnswer> {
    // The JSON name differs from the request's, which sends its application id as
    // "PhotonApplicationId".
    static void visit(auto& s, auto& m) { s("PhotonCustomAuthenticationToken", m.token); }
};

} // namespace backend::wire
