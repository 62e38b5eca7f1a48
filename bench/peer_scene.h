// The scene both peer programs draw, and how they serve frames to the bench.
//
// A 768 x 1024 opaque background and 2,000 sprites of a 100 x 100 soft disc, each circling its
// own point, turning and fading, every frame. peer_engine draws it with our engine (director,
// sprites, SDL renderer in a window); peer_sfml draws the same with SFML. Both run under one X
// server on the same GL, so their frame times compare side by side.
//
// Protocol on standard input and output: the peer prints "ready" once it has built the scene;
// then for each line holding a count N it runs N frames and prints one line with each frame's
// time in microseconds (update, draw, and the wait until the device has finished the frame).
// A count of 0 or the end of input ends it.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace peer {

constexpr int kWidth = 768, kHeight = 1024;
constexpr int kSprites = 2000;
constexpr int kDisc = 100;

// RGBA rows from the top: an opaque gradient.
inline std::vector<std::uint8_t> backgroundPixels() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(y / 4);
            p[1] = static_cast<std::uint8_t>(x / 3);
            p[2] = 160;
            p[3] = 255;
        }
    return px;
}

// RGBA rows from the top: a disc with a soft edge, translucent but for its middle.
inline std::vector<std::uint8_t> discPixels() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kDisc) * kDisc * 4);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kDisc + x) * 4];
            const float d = std::hypot(static_cast<float>(x) - 49.5f, static_cast<float>(y) - 49.5f) / 50.0f;
            p[0] = 255;
            p[1] = static_cast<std::uint8_t>(120 + x);
            p[2] = static_cast<std::uint8_t>(80 + y);
            p[3] = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * (1 - d * d));
        }
    return px;
}

// Where sprite `i` is in frame `frame`: its centre (y up, origin bottom-left), its turn in
// degrees clockwise and its alpha.
struct SpriteState {
    float x, y, rotation;
    std::uint8_t alpha;
};

inline float unit(std::uint32_t i, std::uint32_t k) {
    std::uint32_t h = i * 2654435761u ^ (k + 1) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 10007u) / 10007.0f;
}

inline SpriteState spriteAt(int i, int frame) {
    const auto n = static_cast<std::uint32_t>(i);
    const float t = static_cast<float>(frame) / 60.0f;
    const float radius = 20 + 60 * unit(n, 2), speed = 0.5f + 2 * unit(n, 3), phase = 6.2832f * unit(n, 4);
    const float angle = speed * t + phase;
    const float spin = -180 + 360 * unit(n, 5), fade = 0.5f + 1.5f * unit(n, 6);
    return {kWidth * unit(n, 0) + radius * std::cos(angle), kHeight * unit(n, 1) + radius * std::sin(angle),
            std::fmod(spin * t, 360.0f),
            static_cast<std::uint8_t>(128 + 127 * std::sin(fade * t + phase))};
}

// Answers the bench's counts with frame times until told to stop (see the protocol above).
template <class Frame>
int serve(Frame&& frame) {
    std::printf("ready\n");
    std::fflush(stdout);
    int count = 0, next = 0;
    while (std::scanf("%d", &count) == 1 && count > 0) {
        for (int k = 0; k < count; ++k) {
            const auto start = std::chrono::steady_clock::now();
            frame(next++);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            std::printf(k ? " %.1f" : "%.1f", took.count());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace peer
