/*
 * Makes sums with three possible answers from a random source the caller owns and lays them out as
 * a dialog.
 */
#include "grown_up_check.h"

#include <algorithm>

namespace desktop {

DialogContent GrownUpQuestion::dialog() const {
    DialogContent d;
    d.title = "A question for a grown-up";
    d.message = "To open a web page: what is " + std::to_string(first) + " + " + std::to_string(second) + "?";
    for (const int answer : answers) d.buttons.push_back(std::to_string(answer));
    return d;
}

std::mt19937 grownUpQuestionSource(std::uint32_t seed) {
    std::seed_seq sequence{seed, 0x67726f77u /* "grow" */};
    return std::mt19937(sequence);
}

GrownUpQuestion nextGrownUpQuestion(std::mt19937& source) {
    GrownUpQuestion q;
    std::uniform_int_distribution<int> number(12, 49);
    q.first = number(source);
    q.second = number(source);
    const int sum = q.first + q.second;
    std::array<int, 6> misses{-10, -2, -1, 1, 2, 10};
    std::shuffle(misses.begin(), misses.end(), source);
    q.right = std::uniform_int_distribution<int>(0, 2)(source);
    // Only the wrong answers use up a miss. For 23 + 31 with right = 1 and misses starting -1, 10,
    // the answers are 53, 54, 64. The misses are distinct and not zero, so no answer appears
    // twice.
    for (int i = 0, miss = 0; i < 3; ++i) q.answers[static_cast<std::size_t>(i)] = i == q.right ? sum : sum + misses[static_cast<std::size_t>(miss++)];
    return q;
}

}  // namespace desktop
