// Entry points that hand arbitrary bytes to one of the game's readers: the particle property
// list (with its embedded picture), the settings file, the automation script and a picture.
//
// Each is a libFuzzer target (tests/fuzz/fuzzer.cpp, tools/fuzz.sh) and the replay test runs
// every kept input through it in the ordinary build. A reader may refuse the bytes, with its
// usual log line; it must never crash, hang, leak or break the promises checked here (which
// abort, so that the fuzzer keeps the input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

using Target = void (*)(const std::uint8_t* data, std::size_t size);

void propertyList(const std::uint8_t* data, std::size_t size);
void settings(const std::uint8_t* data, std::size_t size);
void script(const std::uint8_t* data, std::size_t size);
void picture(const std::uint8_t* data, std::size_t size);

// The target of that name ("property_list", "settings", "script", "picture"), or null.
Target targetNamed(std::string_view name);

}  // namespace fuzz
