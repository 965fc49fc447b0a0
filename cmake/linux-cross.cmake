# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Cross-compiles for Linux on another processor with Debian's cross
# compiler for it, and runs what it builds under qemu-user. The one
# setting is the Debian name of the architecture, for instance
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DJOKEMSG_CROSS_ARCH=armhf
# which needs the package g++-arm-linux-gnueabihf (g++-TRIPLET), and
# googletest and qemu-user for the tests. The architectures, with their
# triplets and emulators, are the table in scripts/lib/platforms.sh, which
# the stage scripts read as well.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT JOKEMSG_CROSS_ARCH)
  message(FATAL_ERROR "No architecture to build for: "
                      "add -DJOKEMSG_CROSS_ARCH=ARCH (armhf, s390x, ...)")
endif()
# CMake reads this file again in each of its test builds, which see only
# the settings named here; they take the row's words with them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
     JOKEMSG_CROSS_ARCH cross_triplet cross_qemu)

# A row is four words from the first column: Debian name, triplet,
# qemu-user, release name.
if(NOT cross_triplet)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/platforms.sh rows
       REGEX "^[a-z0-9]+ +[a-z0-9_]+-linux-[a-z0-9]+ +qemu-[a-z0-9_]+ +[a-z0-9_]+$")
  set(known)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE " +" ";" row "${row}")
    list(GET row 0 name)
    list(APPEND known ${name})
    if(name STREQUAL JOKEMSG_CROSS_ARCH)
      list(GET row 1 cross_triplet)
      list(GET row 2 cross_qemu)
    endif()
  endforeach()
  if(NOT cross_triplet)
    list(JOIN known ", " known)
    message(FATAL_ERROR "No architecture ${JOKEMSG_CROSS_ARCH} in the table "
                        "of scripts/lib/platforms.sh, which has ${known}")
  endif()
endif()
string(REGEX REPLACE "-.*" "" cross_cpu ${cross_triplet})
set(CMAKE_SYSTEM_PROCESSOR ${cross_cpu})

set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets ctest run the test programs; -L finds the target's loader and C
# library. Cached, so that scripts can run the program the same way.
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} -L /usr/${cross_triplet}
    CACHE STRING "How to run a program built for the target")
