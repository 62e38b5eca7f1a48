/*
 * Holds the chosen item numbers as plain globals, with a pointer table that reaches the makeup
 * ones by category number.
 */
#include "app/LookSelection.h"

int Hair = 1;
int Eye_ball = 1;
int Eyeshadow = 1;
int EyeLash = 1;
int blushes = 1;
int Lipstic = 1;
int Earing = 1;
int Neckless = 1;
int Headwear = 1;

int DressSelected = 1;
int DressSelected1 = 1;
int purse = 1;
int Shouse = 1;

namespace {
// The null at index 0 lets category numbers index directly: 2 gives &Eye_ball.
int* const kMakeupCategories[] = {
    nullptr, &Hair, &Eye_ball, &Eyeshadow, &EyeLash, &blushes, &Lipstic, &Earing, &Neckless, &Headwear,
};
}  // namespace

int* lookSelectionOf(int category) {
    return category >= 1 && category <= 9 ? kMakeupCategories[category] : nullptr;
}

void resetLookSelection() {
    for (int category = 1; category <= 9; ++category) *lookSelectionOf(category) = 1;
    DressSelected = DressSelected1 = purse = Shouse = 1;
}
