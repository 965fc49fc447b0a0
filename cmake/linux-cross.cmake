# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Cross-compiles for Linux on another processor with Debian's cross
# compiler for it, and runs what it builds under qemu-user. The one
# setting is the Debian name of the architecture, for instance
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DJOKEMSG_CROSS_ARCH=armhf
# which needs the package g++-arm-linux-gnueabihf (g++-TRIPLET, TRIPLET
# being what dpkg-architecture calls DEB_HOST_GNU_TYPE), and googletest
# and qemu-user for the tests.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT JOKEMSG_CROSS_ARCH)
  message(FATAL_ERROR "No architecture to build for: "
                      "add -DJOKEMSG_CROSS_ARCH=ARCH (armhf, s390x, ...)")
endif()
# CMake reads this file again in each of its test builds, which see only
# the settings named here; they take dpkg's answers with them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
     JOKEMSG_CROSS_ARCH cross_GNU_TYPE cross_GNU_CPU)

# dpkg knows every architecture's GNU names; asking it keeps one list.
foreach(name GNU_TYPE GNU_CPU)
  if(cross_${name})
    continue()
  endif()
  execute_process(
    COMMAND dpkg-architecture -a${JOKEMSG_CROSS_ARCH} -qDEB_HOST_${name}
    OUTPUT_VARIABLE cross_${name} OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT cross_${name})
    message(FATAL_ERROR "dpkg-architecture (package dpkg-dev) knows no "
                        "architecture ${JOKEMSG_CROSS_ARCH}")
  endif()
endforeach()
set(CMAKE_SYSTEM_PROCESSOR ${cross_GNU_CPU})

set(CMAKE_C_COMPILER ${cross_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${cross_GNU_TYPE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_GNU_TYPE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user names its emulators after the GNU processor, but for these.
set(qemu ${cross_GNU_CPU})
if(qemu MATCHES "^i[3-6]86$")
  set(qemu i386)
elseif(qemu STREQUAL powerpc64le)
  set(qemu ppc64le)
endif()
# Lets ctest run the test programs; -L finds the target's loader and C
# library. Cached, so that scripts can run the program the same way.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu} -L /usr/${cross_GNU_TYPE}
    CACHE STRING "How to run a program built for the target")
