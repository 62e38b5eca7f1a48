// Comparing screenshots with their reference pictures: reading and writing PNGs (libpng) and
// telling where two pictures differ by more than a per-pixel tolerance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picturetest {

// An 8-bit RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes

    bool operator==(const Picture&) const = default;
};

// The PNG at `path` as RGBA (any PNG colour type is converted). None, and `error` saying why
// (naming the file), when it cannot be read.
std::optional<Picture> readPng(const std::string& path, std::string& error);

// Writes `picture` as a PNG at zlib's best compression; opaque pictures are stored without their
// alpha channel. Returns false, and `error` saying why, when it cannot.
bool writePng(const std::string& path, const Picture& picture, std::string& error);

// The picture check's per-channel tolerance, in levels of 255 (tour_test.cpp says what it absorbs).
constexpr int kTolerance = 3;

struct Difference {
    bool sameSize = true;
    long long pixelsBeyond = 0;  // pixels with a channel differing by more than the tolerance
    int largest = 0;             // the largest channel difference anywhere (0..255)
    // Where the pictures differ (same size only): the reference in dark grey, each pixel beyond
    // the tolerance in pure red.
    Picture picture;

    bool within() const { return sameSize && pixelsBeyond == 0; }
};

// Compares `actual` with `reference`: a pixel matches when each of its four channels differs
// by at most `tolerance`.
Difference compare(const Picture& reference, const Picture& actual, int tolerance);

}  // namespace picturetest
