// A session as the recording writes it down: the frames the input went into become waits and
// "+" lines, and every number reads back as the float the game was given.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "recording.h"
#include "step_clock.h"

namespace {

using desktop::Recording;
using engine::Size;
using engine::TouchPhase;

class RecordingTest : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    Recording recording{[this](std::string_view line) { lines.emplace_back(line); }, 42, Size(600, 800)};
};

TEST_F(RecordingTest, WritesFramesAsWaitsAndSharedFramesAsPlusLines) {
    const Size frame(600, 800);
    recording.touch(0, TouchPhase::Began, 0, {10, 20}, frame);        // the very first frame: no wait
    recording.touch(1, TouchPhase::Moved, 0, {11.5f, 20}, frame);     // the next frame: no wait either
    recording.touch(31, TouchPhase::Ended, 0, {12, 20}, frame);       // 29 frames between
    recording.touch(31, TouchPhase::Began, 3, {1, 2}, frame);
    recording.resetViewScale(31, -std::numeric_limits<float>::infinity());
    recording.output(32, "dump", "a dump.json");
    recording.backKey(32);
    recording.background(33);
    recording.foreground(93);
    recording.touch(200, TouchPhase::Began, 1, {5, 5}, frame);  // the window closed before frame 200
    recording.finish(200);
    EXPECT_EQ(lines, (std::vector<std::string>{"# --seed 42 --window 600x800",
                                               "down 0 10 20",
                                               "move 0 11.5 20",
                                               "wait 0.483",
                                               "up 0 12 20",
                                               "+ down 3 1 2",
                                               "+ host resetViewScale -inf",
                                               "dump a dump.json",
                                               "+ key back",
                                               "background",
                                               "wait 0.983",
                                               "foreground",
                                               "wait 1.767"}));
}

TEST_F(RecordingTest, PointsOfAResizedFrameAreWrittenForTheRecordedOne) {
    // Full screen doubled the frame: the same design point is half as many pixels in the replay.
    recording.touch(0, TouchPhase::Began, 0, {300, 1000}, Size(1200, 1600));
    recording.finish(1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "down 0 150 500");
}

// The script reader takes a word as a double and narrows it to a float.
float asTheScriptReadsIt(const std::string& word) {
    if (word == "nan" || word == "-nan") return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::strtod(word.c_str(), nullptr));
}

TEST(ScriptNumber, ReadsBackAsTheSameFloat) {
    float awkward = 0;  // its shortest text, read as a double and narrowed, is another float
    std::from_chars("7.038531e-26", "7.038531e-26" + 12, awkward);
    for (const float value : {0.0f, -0.0f, 1.0f, 0.1f, 133.33333f, 1e-45f, 3.4028235e38f, awkward, -awkward}) {
        const std::string text = desktop::scriptNumber(value);
        EXPECT_EQ(asTheScriptReadsIt(text), value) << text;
        EXPECT_EQ(std::signbit(asTheScriptReadsIt(text)), std::signbit(value)) << text;
    }
    EXPECT_EQ(desktop::scriptNumber(0.1f), "0.1");
    EXPECT_EQ(desktop::scriptNumber(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(desktop::scriptNumber(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_TRUE(std::isnan(asTheScriptReadsIt(desktop::scriptNumber(std::numeric_limits<float>::quiet_NaN()))));
}

// The window's clock: real time in, whole steps of 1/60 s out, never a partial one.
TEST(StepClock, RunsWholeStepsAndForgetsALongStall) {
    desktop::StepClock clock(60, 250'000'000);
    const std::int64_t start = 1'000'000'000'000;  // any monotonic clock, in nanoseconds
    auto stepsAt = [&](double seconds) {
        clock.advance(start + std::llround(seconds * 1e9));
        int n = 0;
        for (; clock.due(); ++n) clock.take();
        return n;
    };
    EXPECT_EQ(stepsAt(0), 1);             // the first step at once
    EXPECT_EQ(stepsAt(0.008), 0);         // half a step: nothing yet
    EXPECT_EQ(stepsAt(1.0 / 60), 1);
    EXPECT_EQ(stepsAt(3.5 / 60), 2);      // a slow display: two steps, half a step left
    EXPECT_EQ(clock.untilDueNs(), 8'333'334);
    EXPECT_EQ(stepsAt(3.5 / 60 + 10), 16);  // after a 10 s stall: the step due and a quarter second
    EXPECT_EQ(stepsAt(3.5 / 60 + 70), 16);
    // A minute of real time is 3600 steps exactly, however it is sliced.
    int steps = 0;
    for (int ms = 1; ms <= 60'000; ++ms) steps += stepsAt(3.5 / 60 + 70 + ms / 1000.0);
    EXPECT_EQ(steps, 3600);
}

// In the background the clock counts every step slept through, forgets none of a long sleep,
// and on return has the first step due at once.
TEST(StepClock, CountsEveryStepOfTheBackgroundAndIsDueAtOnceOnReturn) {
    desktop::StepClock clock(60, 250'000'000);
    const std::int64_t start = 1'000'000'000'000;
    auto at = [&](double seconds) { return start + std::llround(seconds * 1e9); };
    clock.advance(at(0));
    clock.take();
    EXPECT_EQ(clock.takeAll(at(0.5 / 60)), 0);
    EXPECT_EQ(clock.takeAll(at(600.5 / 60)), 600);  // ten seconds asleep: every step of them
    EXPECT_EQ(clock.takeAll(at(601.0 / 60)), 1);    // the half step left carries on
    clock.restart();
    clock.advance(at(601.2 / 60));
    EXPECT_TRUE(clock.due());
}

}  // namespace
