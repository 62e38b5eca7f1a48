// Text conversions between Java's UTF-16 and the engine's UTF-8 (internal to the host module).
#pragma once

#include <string>
#include <string_view>

namespace engine::jni {

// UTF-8 of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::jni
