// The screenshot encoder: what it writes decodes (with libpng, checksums checked) to exactly the
// frame's colours, whatever the size, and the same frame always gives the same bytes.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/png_encode.h"

using engine::PngEncoder;

namespace {

struct Frame {
    int width, height;
    std::vector<std::uint8_t> rgba;
};

// A frame like a screen's: a flat band, gradients, and a band of noise that deflate cannot
// shrink; every row differs from the one above, and the alpha bytes are noise to be ignored.
Frame paint(int width, int height) {
    Frame f{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    std::uint32_t noise = 12345;
    const auto next = [&] { return static_cast<std::uint8_t>((noise = noise * 1103515245u + 12345u) >> 24); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            if (y % 7 < 2) {
                p[0] = 200, p[1] = 40, p[2] = static_cast<std::uint8_t>(y);
            } else if (y % 7 < 5) {
                p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(x + y),
                p[2] = static_cast<std::uint8_t>(y * 3);
            } else {
                p[0] = next(), p[1] = next(), p[2] = next();
            }
            p[3] = next();
        }
    return f;
}

// The PNG's pixels as RGB, or the decoder's complaint.
std::vector<std::uint8_t> decodeRgb(const std::string& png, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "not a PNG libpng reads: " << image.message;
        return {};
    }
    EXPECT_EQ(static_cast<int>(image.width), width);
    EXPECT_EQ(static_cast<int>(image.height), height);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "the screenshot should have no alpha";
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng cannot decode it: " << image.message;
        return {};
    }
    return rgb;
}

std::vector<std::uint8_t> rgbOf(const Frame& f) {
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < f.rgba.size(); i += 4) rgb.insert(rgb.end(), &f.rgba[i], &f.rgba[i + 3]);
    return rgb;
}

}  // namespace

TEST(PngEncode, EveryFrameSizeDecodesToExactlyItsColours) {
    // One encoder for all, as a renderer keeps one: a large frame first, so the smaller ones
    // reuse buffers longer than what they write.
    PngEncoder encoder;
    const struct {
        int width, height;
    } sizes[] = {
        {769, 1025},                         // odd, stripes of unequal height
        {1, 1},                              // a single stripe of one pixel
        {3, 5},                              // fewer rows than stripes
        {2, PngEncoder::kStripes},           // one row a stripe
        {5, PngEncoder::kStripes * 3 + 1},  // one stripe a row taller
        {30000, 3},                          // rows longer than a batch of conversion
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const Frame frame = paint(size.width, size.height);
        std::string png, problem;
        ASSERT_TRUE(encoder.encode(frame.rgba.data(), frame.width, frame.height, png, problem)) << problem;
        EXPECT_TRUE(decodeRgb(png, frame.width, frame.height) == rgbOf(frame));
    }
}

TEST(PngEncode, TheSameFrameGivesTheSameBytes) {
    const Frame frame = paint(768, 1024);
    PngEncoder first, second;
    std::string a, b, again, problem;
    ASSERT_TRUE(first.encode(frame.rgba.data(), frame.width, frame.height, a, problem)) << problem;
    ASSERT_TRUE(first.encode(frame.rgba.data(), frame.width, frame.height, again, problem)) << problem;
    ASSERT_TRUE(second.encode(frame.rgba.data(), frame.width, frame.height, b, problem)) << problem;
    EXPECT_TRUE(a == again);
    EXPECT_TRUE(a == b);
    // Deflated, not stored: far smaller than the 2.36 MB of RGB rows.
    EXPECT_LT(a.size(), 768u * 1024 * 3 / 2);
}

TEST(PngEncode, NoImageOrANonPositiveSizeIsRefusedWithAReason) {
    PngEncoder encoder;
    const std::uint8_t pixel[4] = {1, 2, 3, 255};
    const struct {
        const std::uint8_t* rgba;
        int width, height;
    } cases[] = {{pixel, 0, 1}, {pixel, 1, 0}, {pixel, -1, 1}, {nullptr, 1, 1}};
    for (const auto& c : cases) {
        std::string png, problem;
        EXPECT_FALSE(encoder.encode(c.rgba, c.width, c.height, png, problem));
        EXPECT_FALSE(problem.empty());
    }
}
