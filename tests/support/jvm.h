// One real JVM for a whole test program (a JVM cannot be created twice in a process), with
// -Xcheck:jni on and everything the JVM prints kept, so a test can demand that nothing misused
// JNI (a -Xcheck:jni warning alone fails nothing).
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

namespace testjvm {

// Registers a gtest environment that creates the JVM with `classPath` before the first test and
// hands it to the engine (engine::jni::setJavaVM). Call it once, at namespace scope:
//   [[maybe_unused]] auto* const jvm = testjvm::addEnvironment(SOME_JAR);
::testing::Environment* addEnvironment(std::string classPath);

// What the JVM printed since the last call.
std::string takeOutput();

}  // namespace testjvm
