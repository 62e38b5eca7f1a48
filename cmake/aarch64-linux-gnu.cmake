# Cross build for arm64 Linux (tools/arm64.sh): Debian's cross compiler, and the libraries from
# a folder into which Debian's :arm64 packages were unpacked (GLIMMER_ARM64_SYSROOT). The C
# library and libstdc++ are the cross compiler's own; programs run under qemu-aarch64 with that
# folder as their root, through CMake's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT GLIMMER_ARM64_SYSROOT)
  set(GLIMMER_ARM64_SYSROOT "$ENV{GLIMMER_ARM64_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${GLIMMER_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "GLIMMER_ARM64_SYSROOT (${GLIMMER_ARM64_SYSROOT}) is no arm64 sysroot: tools/arm64.sh makes one")
endif()
# Seen again by try_compile's own projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLIMMER_ARM64_SYSROOT)
set(_root "${GLIMMER_ARM64_SYSROOT}")
set(_libs "${_root}/usr/lib/aarch64-linux-gnu")

# Headers before the compiler's fallback /usr/include (which holds the host's); the sysroot has
# no C library headers of its own, so nothing there shadows the cross compiler's. The linker
# resolves the libraries' own dependencies in the sysroot too (libpulse finds its private
# library through a run path, which names the folder as it lies on an arm64 system).
# -Wno-psabi: GCC notes where passing a pair of floats changed in GCC 10.1, which concerns only
# code mixed with objects of older compilers (none here).
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_INIT "-isystem ${_root}/usr/include/aarch64-linux-gnu -isystem ${_root}/usr/include -Wno-psabi")
endforeach()
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-L${_libs} -Wl,-rpath-link,${_libs}:${_root}/lib/aarch64-linux-gnu:${_libs}/pulseaudio")
endforeach()

# Libraries, headers and packages from the sysroot only; programs (javac, the host's tools) from
# this machine.
set(CMAKE_FIND_ROOT_PATH "${_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_root}")
set(ENV{PKG_CONFIG_LIBDIR} "${_libs}/pkgconfig:${_root}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${_root}")
