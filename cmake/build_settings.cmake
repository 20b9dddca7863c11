# Service identifiers and the coin cheat phrase are settings of the build. A malformed one would
# only show up on a phone as a sign-in or connection failure, so each is checked while configuring.

set(LUDO_ANDROID_PACKAGE_NAME "com.ludozorvi.game"
    CACHE STRING "Application package name in reverse-domain form (store links)")
set(LUDO_PLAYFAB_TITLE_ID "4A7E1"
    CACHE STRING "Player backend title id: 5 upper-case hexadecimal characters")
set(LUDO_PHOTON_APP_ID "3f1c2b7a-9d4e-4c6b-8a15-2e7f90b4d6c3"
    CACHE STRING "Realtime room service application id (36-character GUID)")
set(LUDO_PHOTON_CHAT_ID "b82d5e14-6a37-4f09-9c2e-71d4a8f3b05e"
    CACHE STRING "Chat service application id (36-character GUID)")
set(LUDO_APP_VERSION "1.4"
    CACHE STRING "Game version the room and chat services must serve: numbers joined by dots")
set(LUDO_SOCIAL_CLIENT_ID "ludo-zorvi"
    CACHE STRING "The game's client id at the social network: 1 to 64 letters, digits, '-', '_', '.'")
set(LUDO_ADD_COINS_PHRASE "Trick:PlusGold"
    CACHE STRING "Display name that adds coins instead of renaming the player")

# CMake regular expressions have no {n} repetition, so fixed-length parts are spelled out.
string(REPEAT "[0-9A-F]" 5 _ludo_title_id)
string(REPEAT "[0-9a-fA-F]" 4 _ludo_hex4)
set(_ludo_guid "${_ludo_hex4}${_ludo_hex4}-${_ludo_hex4}-${_ludo_hex4}-${_ludo_hex4}-${_ludo_hex4}${_ludo_hex4}${_ludo_hex4}")
set(_ludo_package_part "[a-zA-Z][a-zA-Z0-9_]*")

function(ludo_require_match variable pattern expected)
    if(NOT "${${variable}}" MATCHES "${pattern}")
        message(FATAL_ERROR "${variable} is \"${${variable}}\"; it must be ${expected}.")
    endif()
endfunction()

ludo_require_match(LUDO_ANDROID_PACKAGE_NAME "^${_ludo_package_part}(\\.${_ludo_package_part})+$"
    "a reverse-domain package name such as com.ludozorvi.game")
ludo_require_match(LUDO_PLAYFAB_TITLE_ID "^${_ludo_title_id}$"
    "exactly 5 upper-case hexadecimal characters such as 4A7E1")
ludo_require_match(LUDO_PHOTON_APP_ID "^${_ludo_guid}$"
    "a 36-character GUID such as 3f1c2b7a-9d4e-4c6b-8a15-2e7f90b4d6c3")
ludo_require_match(LUDO_PHOTON_CHAT_ID "^${_ludo_guid}$"
    "a 36-character GUID such as b82d5e14-6a37-4f09-9c2e-71d4a8f3b05e")
ludo_require_match(LUDO_APP_VERSION "^[0-9]+(\\.[0-9]+)*$"
    "numbers joined by dots such as 1.4")
ludo_require_match(LUDO_SOCIAL_CLIENT_ID "^[A-Za-z0-9._-]+$"
    "letters, digits, '-', '_' or '.' such as ludo-zorvi")
string(LENGTH "${LUDO_SOCIAL_CLIENT_ID}" _ludo_client_id_length)
if(_ludo_client_id_length GREATER 64)
    message(FATAL_ERROR "LUDO_SOCIAL_CLIENT_ID is longer than 64 characters.")
endif()
# The phrase lands inside a C++ string literal, so quotes, backslashes and line breaks are refused.
ludo_require_match(LUDO_ADD_COINS_PHRASE "^[^\"\\\\\r\n]+$"
    "a non-empty phrase without quotes, backslashes or line breaks")

set(LUDO_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/../core/build_settings.h.in"
    "${LUDO_GENERATED_INCLUDE_DIR}/core/build_settings.h" @ONLY)
