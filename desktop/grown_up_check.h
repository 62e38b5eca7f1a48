// The question the desktop asks before it opens a web page the game asked for: a sum a small
// child cannot work out and a grown-up answers at once, with three answers to choose from.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "dialog.h"

namespace desktop {

struct GrownUpQuestion {
    int first = 0, second = 0;     // the sum asked: first + second
    std::array<int, 3> answers{};  // as the buttons show them, left to right
    int right = 0;                 // the index of the right answer

    DialogContent dialog() const;
};

// The source of the questions of a run with `seed`: apart from the game's own random sources,
// so that asking leaves the game's run as it is.
std::mt19937 grownUpQuestionSource(std::uint32_t seed);

// The next question: two numbers from 12 to 49, the right sum among two near misses (one or two
// off, or ten off as a slip in the tens), placed at random.
GrownUpQuestion nextGrownUpQuestion(std::mt19937& source);

}  // namespace desktop
