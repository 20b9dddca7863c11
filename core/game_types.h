#pragma once

#include <string_view>

enum class MyGameType { TwoPlayer = 0, FourPlayer = 1, Private = 2 };

// Master and Quick add the capture-before-home rule; Quick also ends a seat's game at its
// first pawn home.
enum class MyGameMode { Classic = 0, Master = 1, Quick = 2 };

// Places at which an advertisement may be shown.
enum class AdLocation {
    GameStart = 0,
    GameOver = 1,
    LevelComplete = 2,
    Pause = 3,
    FacebookFriends = 4,
    GameFinishWindow = 5,
    StoreWindow = 6,
    GamePropertiesWindow = 7,
};

// The member names as text: they make up the room property that matchmaking searches by.
constexpr std::string_view gameTypeName(MyGameType type) {
    switch (type) {
    case MyGameType::TwoPlayer:
        return "TwoPlayer";
    case MyGameType::FourPlayer:
        return "FourPlayer";
    case MyGameType::Private:
        return "Private";
    }
    return {};
}

constexpr std::string_view gameModeName(MyGameMode mode) {
    switch (mode) {
    case MyGameMode::Classic:
        return "Classic";
    case MyGameMode::Master:
        return "Master";
    case MyGameMode::Quick:
        return "Quick";
    }
    return {};
}
