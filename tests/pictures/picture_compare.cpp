// picture_compare A.png B.png: whether two screenshots match within the picture check's
// tolerance. Prints one line (identical, within the tolerance and by how much, or how many
// pixels lie beyond it); exits 0 when they match, 1 when they do not, 2 when one cannot be read.
#include <cstdio>
#include <string>

#include "picture_diff.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_compare A.png B.png\n");
        return 2;
    }
    std::string error;
    const auto a = picturetest::readPng(argv[1], error);
    const auto b = a ? picturetest::readPng(argv[2], error) : std::nullopt;
    if (!b) {
        std::fprintf(stderr, "picture_compare: %s\n", error.c_str());
        return 2;
    }
    const picturetest::Difference d = picturetest::compare(*a, *b, picturetest::kTolerance);
    if (!d.sameSize) {
        std::printf("%s: %dx%d, %s: %dx%d\n", argv[1], a->width, a->height, argv[2], b->width, b->height);
        return 1;
    }
    if (!d.within()) {
        std::printf("%s: %lld pixels differ by more than %d (at most %d)\n", argv[2], d.pixelsBeyond,
                    picturetest::kTolerance, d.largest);
        return 1;
    }
    if (d.largest == 0)
        std::printf("%s: identical\n", argv[2]);
    else
        std::printf("%s: within %d (at most %d)\n", argv[2], picturetest::kTolerance, d.largest);
    return 0;
}
