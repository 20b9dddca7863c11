#pragma once

#include <cstdint>

namespace engine {

// Time inside the engine is counted in whole microseconds so that virtual time adds up exactly.
using Micros = std::int64_t;

constexpr Micros toMicros(double seconds) {
    return static_cast<Micros>(seconds * 1'000'000.0 + (seconds >= 0 ? 0.5 : -0.5));
}
constexpr double toSeconds(Micros micros) {
    return static_cast<double>(micros) / 1'000'000.0;
}

struct Vec2 {
    float x = 0;
    float y = 0;
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 1;
    float y = 1;
    float z = 1;
    friend constexpr bool operator==(Vec3, Vec3) = default;
};

constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Colour channels from 0 to 1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    static constexpr Color rgb255(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    friend constexpr bool operator==(Color, Color) = default;
};

} // namespace engine
