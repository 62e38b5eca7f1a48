// Encoding an opaque frame as a PNG fast: the rows are cut into a fixed number of horizontal
// stripes, each deflated on its own thread, and the pieces joined into one zlib stream. The
// stripes do not depend on the machine, so a frame gives the same bytes everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngEncoder {
public:
    // The image data is deflated in this many stripes of (nearly) equal height; fewer when
    // the image has fewer rows.
    static constexpr int kStripes = 16;

    // `rgba` (width × height × 4 bytes, rows top to bottom) as an 8-bit RGB PNG, not
    // interlaced, in `out` (its old content is replaced, its capacity kept). The alpha bytes
    // are ignored: the picture is taken as opaque. Deflated at zlib's fastest level without
    // row filters on up to min(kStripes, usable cores) threads. False with the reason in
    // `problem` (a size out of range, zlib failing, no memory); `out` is then unspecified.
    bool encode(const std::uint8_t* rgba, int width, int height, std::string& out, std::string& problem);

private:
    struct Stripe {
        int firstRow = 0, rows = 0;
        std::vector<std::uint8_t> deflated;  // raw deflate, ends byte-aligned; its first `bytes` hold it
        std::size_t bytes = 0;
        unsigned long adler = 1;             // of the stripe's filtered rows
        unsigned long crc = 0;               // of `deflated`
        std::string problem;                 // empty unless the stripe failed
    };
    void deflateStripe(const std::uint8_t* rgba, int width, Stripe& stripe, bool last);

    std::vector<Stripe> stripes_;  // kept between images, with their buffers
};

}  // namespace engine
