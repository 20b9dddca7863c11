#pragma once

#include "fuzz/fuzz_check.h"
#include "wire/answer_envelope.h"
#include "wire/backend_operations.h"
#include "wire/json_codec.h"

#include <optional>
#include <string_view>
#include <type_traits>

// The backend's answers as the game reads them: the envelope, then the operation's data.
namespace fuzz {

// Calls `visit` with a null pointer to the answer type of the operation named `name`; false
// when no operation has that name.
template <typename Visit> bool withAnswerType(std::string_view name, Visit visit) {
    using namespace backend::wire::ops;
    const auto one = [&](const auto& operation) {
        if (operation.name != name)
            return false;
        visit(static_cast<typename std::decay_t<decltype(operation)>::Answer*>(nullptr));
        return true;
    };
    return one(LoginWithCustomID) || one(LoginWithEmailAddress) || one(RegisterPlayFabUser) ||
           one(LoginWithFacebook) || one(LinkFacebookAccount) || one(SendAccountRecoveryEmail) ||
           one(ResetPassword) || one(UpdateUserTitleDisplayName) || one(GetUserData) ||
           one(UpdateUserData) || one(GetFriendsList) || one(AddFriend) || one(RemoveFriend) ||
           one(GetPhotonAuthenticationToken);
}

// The answer the game reads from `data`, or none when it refuses it with a reason; what it
// reads, written as the server writes answers, reads back the same.
template <typename Answer> std::optional<Answer> readAnswerData(const nlohmann::json& data) {
    namespace wire = backend::wire;
    std::optional<Answer> answer;
    try {
        answer = wire::read<Answer>(data);
    } catch (const wire::WireError& refused) {
        check(*refused.what() != '\0', "a refused answer is told why", data.dump());
        return std::nullopt;
    }
    const nlohmann::json written = wire::write(*answer);
    const std::string text = wire::dataAnswerText(written);
    try {
        const auto again = wire::readAnswer(text);
        check(again.index() == 0, "data is read as data", text);
        check(wire::write(wire::read<Answer>(std::get<nlohmann::json>(again))) == written,
              "an answer written and read again is unchanged", text);
    } catch (const wire::WireError& refused) {
        fail("the game reads every answer the server writes", text + "\n" + refused.what());
    }
    return answer;
}

} // namespace fuzz
