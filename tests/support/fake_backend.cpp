/*
 * Plays the player backend in memory for tests, with answers and failures set beforehand. Each
 * request is first recorded, then checked by failed(), which delivers the error if one is set;
 * otherwise the request takes effect and its answer is delivered. Both outcomes go through
 * deliver(), which posts them to the App or keeps them while answers are held. Sign-ins set
 * signedIn_, which decides whose entry in users_ a later UpdateUserData changes.
 */
#include "tests/support/fake_backend.h"

#include <utility>

namespace testing_support {

void FakeBackend::setUserData(const std::string& playerId, UserData data) {
    users_[playerId] = std::move(data);
}

// Keeps one error per operation: a second call for the same operation replaces the first.
void FakeBackend::failWith(BackendOperation operation, BackendError error) {
    failures_[operation] = std::move(error);
}

// Affects later requests only. Errors already posted or held carry their own copy and still
// arrive.
void FakeBackend::stopFailing() {
    failAll_.reset();
    failures_.clear();
}

UserData FakeBackend::userDataOf(const std::string& playerId) const {
    // Uses find rather than operator[], so asking about an unknown player adds no entry.
    const auto found = users_.find(playerId);
    return found == users_.end() ? UserData{} : found->second;
}

bool FakeBackend::failed(BackendOperation operation, const OnError& onError) {
    const auto own = failures_.find(operation);
    // An error set for this operation wins over the one set for all operations; with neither, the
    // result is empty and the caller goes on to succeed.
    const std::optional<BackendError> error = own != failures_.end() ? own->second : failAll_;
    if (!error)
        return false;
    // Copies the callback and the error, because the call runs after this method has returned and
    // the set failures may have changed by then.
    deliver([onError, error = *error] { onError(error); });
    return true;
}

void FakeBackend::signedIn(const LoginResult& result, OnResult<LoginResult> onResult) {
    // Takes effect at the request, not when the answer arrives: an update made while the sign-in
    // answer is still held already goes to this player.
    signedIn_ = result.PlayFabId;
    answer(std::move(onResult), result);
}

void FakeBackend::LoginWithCustomID(const std::string& customId, bool createAccount,
                                    OnResult<LoginResult> onResult, OnError onError) {
    // Recorded before the failure check, so the list also holds requests that failed. The other
    // operations keep the same order.
    customIdLogins_.push_back({customId, createAccount});
    if (!failed(BackendOperation::LoginWithCustomID, onError))
        signedIn(customIdLogin_, std::move(onResult));
}

void FakeBackend::LoginWithEmailAddress(const std::string& email, const std::string& password,
                                        OnResult<LoginResult> onResult, OnError onError) {
    // The credentials are only recorded; any pair gets the answer set by setEmailLogin.
    emailLogins_.push_back({email, password});
    if (!failed(BackendOperation::LoginWithEmailAddress, onError))
        signedIn(emailLogin_, std::move(onResult));
}

void FakeBackend::RegisterPlayFabUser(const std::string& email, const std::string& password,
                                      OnResult<LoginResult> onResult, OnError onError) {
    // A registration that succeeds also signs the new player in, through the same path as the
    // logins.
    registrations_.push_back({email, password});
    if (!failed(BackendOperation::RegisterPlayFabUser, onError))
        signedIn(registration_, std::move(onResult));
}

void FakeBackend::LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                    OnResult<LoginResult> onResult, OnError onError) {
    socialLogins_.push_back({accessToken, createAccount});
    if (!failed(BackendOperation::LoginWithFacebook, onError))
        signedIn(socialLogin_, std::move(onResult));
}

void FakeBackend::LinkFacebookAccount(const std::string& accessToken, bool forceLink, OnDone onDone,
                                      OnError onError) {
    // Linking leaves signedIn_ and the stored data as they are.
    socialLinks_.push_back({accessToken, forceLink});
    if (!failed(BackendOperation::LinkFacebookAccount, onError))
        deliver(std::move(onDone));
}

void FakeBackend::SendAccountRecoveryEmail(const std::string& email, OnDone onDone,
                                           OnError onError) {
    recoveryEmails_.push_back(email);
    if (!failed(BackendOperation::SendAccountRecoveryEmail, onError))
        deliver(std::move(onDone));
}

void FakeBackend::ResetPassword(const std::string& code, const std::string& newPassword,
                                OnDone onDone, OnError onError) {
    passwordResets_.push_back({code, newPassword});
    if (!failed(BackendOperation::ResetPassword, onError))
        deliver(std::move(onDone));
}

void FakeBackend::UpdateUserTitleDisplayName(const std::string& displayName, OnDone onDone,
                                             OnError onError) {
    // The name is only recorded; it does not appear in the player's user data.
    displayNameUpdates_.push_back(displayName);
    if (!failed(BackendOperation::UpdateUserTitleDisplayName, onError))
        deliver(std::move(onDone));
}

void FakeBackend::GetUserData(const std::string& playerId, OnResult<UserData> onResult,
                              OnError onError) {
    userDataRequests_.push_back(playerId);
    if (!failed(BackendOperation::GetUserData, onError))
        answer(std::move(onResult), userDataOf(playerId));
}

void FakeBackend::UpdateUserData(const std::map<std::string, std::string>& data,
                                 DataPermission permission, OnDone onDone, OnError onError) {
    dataUpdates_.push_back({data, permission});
    if (failed(BackendOperation::UpdateUserData, onError))
        return;
    // Without a signed-in player there is no entry to write to, yet the request still succeeds.
    if (!signedIn_.empty()) {
        UserData& stored = users_[signedIn_];
        // Overwrites the given keys and keeps the rest: {A:1, B:2} updated with {B:3} becomes
        // {A:1, B:3}. Permission and time change only on the keys written.
        for (const auto& [key, value] : data)
            stored[key] = UserDataRecord{value, app_.now() / 1000, permission};
    }
    deliver(std::move(onDone));
}

void FakeBackend::GetFriendsList(OnResult<std::vector<FriendInfo>> onResult, OnError onError) {
    ++friendsListRequests_;
    if (!failed(BackendOperation::GetFriendsList, onError))
        answer(std::move(onResult), friends_);
}

void FakeBackend::AddFriend(const std::string& friendPlayFabId, OnDone onDone, OnError onError) {
    // Adding or removing a friend does not touch friends_; GetFriendsList keeps answering what
    // setFriendsList gave.
    addedFriends_.push_back(friendPlayFabId);
    if (!failed(BackendOperation::AddFriend, onError))
        deliver(std::move(onDone));
}

void FakeBackend::RemoveFriend(const std::string& friendPlayFabId, OnDone onDone, OnError onError) {
    removedFriends_.push_back(friendPlayFabId);
    if (!failed(BackendOperation::RemoveFriend, onError))
        deliver(std::move(onDone));
}

void FakeBackend::GetPhotonAuthenticationToken(const std::string& appId,
                                               OnResult<std::string> onResult, OnError onError) {
    photonTokenRequests_.push_back(appId);
    if (!failed(BackendOperation::GetPhotonAuthenticationToken, onError))
        answer(std::move(onResult), photonToken_);
}

void FakeBackend::deliver(std::function<void()> call) {
    // Whether an answer waits is decided at the request. Calling holdAnswers() later does not hold
    // back answers already posted.
    if (holding_)
        held_.push_back(std::move(call));
    else
        app_.post(std::move(call));
}

void FakeBackend::releaseAnswers() {
    holding_ = false;
    // Empties held_ while taking its calls, so none is posted twice, and posts them in request
    // order.
    for (auto& call : std::exchange(held_, {}))
        app_.post(std::move(call));
}

UserData userData(std::initializer_list<std::pair<const std::string, std::string>> values) {
    UserData data;
    // A key given twice keeps its last value. Each record is public with time 0, unlike those
    // UpdateUserData stamps from the App's clock.
    for (const auto& [key, value] : values)
        data[key] = UserDataRecord{value, 0, DataPermission::Public};
    return data;
}

} // namespace testing_support
