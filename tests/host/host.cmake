# The Java host facility against a real JVM. HostProbe stands in for the host activity; HiddenHost
# sits in a jar of its own, off the class path, so that only a class loader of its own sees it.
if(CMAKE_CROSSCOMPILING)
  glimmer_not_emulated(engine_host_test "a JVM: no arm64 JDK is part of the cross build")
  # Its UTF-8 decoding needs no JVM, and byte handling is where arm64's unsigned char would show.
  glimmer_test(engine_utf8_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp LIBS engine_host)
  return()
endif()
include(UseJava)
add_jar(host_probe_jar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/org/glimmerparlor/test/HostProbe.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/host)
add_jar(host_hidden_jar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/org/glimmerparlor/hidden/HiddenHost.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/host)
get_target_property(_host_probe_jar host_probe_jar JAR_FILE)
get_target_property(_host_hidden_jar host_hidden_jar JAR_FILE)

glimmer_test(engine_host_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/jvm.cpp
  LIBS engine_host ${GLIMMER_LIBJVM})
add_dependencies(engine_host_test host_probe_jar host_hidden_jar)
target_compile_definitions(engine_host_test PRIVATE
  HOST_PROBE_JAR="${_host_probe_jar}"
  HIDDEN_HOST_JAR="${_host_hidden_jar}")
set_target_properties(engine_host_test PROPERTIES BUILD_RPATH "${GLIMMER_LIBJVM_DIR}")
