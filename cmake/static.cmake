# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# A program for any Linux on its processor: linked statically, so that it
# needs no loader and no C library on the machine, and stripped. Where the
# C library ships the start file of a static PIE (rcrt1.o), it is one, and
# its address space is randomised as a dynamic PIE's would be.
#
# GCC's flags undo one another silently: -pie -static gives a plain static
# program, -static-pie -pie a dynamic one with an interpreter, and the
# last of -static-pie and -no-pie wins. So the link option CMake gives a
# position-independent program is replaced, not added to; with no tests,
# the program is this build's only one.
if(BUILD_TESTING)
  message(FATAL_ERROR "A static program cannot take the test clock, which "
                      "is preloaded: configure it with -DBUILD_TESTING=OFF")
endif()
# Debian's policy wants its packages linked against the shared C library.
if(JOKEMSG_DEBIAN_LAYOUT)
  message(FATAL_ERROR "The Debian packages are linked dynamically: "
                      "JOKEMSG_STATIC and JOKEMSG_DEBIAN_LAYOUT exclude each other")
endif()

execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=rcrt1.o
  OUTPUT_VARIABLE jokemsg_rcrt1 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(IS_ABSOLUTE "${jokemsg_rcrt1}" AND CMAKE_POSITION_INDEPENDENT_CODE)
  set(CMAKE_CXX_LINK_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIE} -static-pie)
  message(STATUS "The program is a static PIE")
else()
  set_property(TARGET jokemsg jokemsg_core
               PROPERTY POSITION_INDEPENDENT_CODE OFF)
  set(CMAKE_CXX_LINK_OPTIONS_NO_PIE)
  target_link_options(jokemsg PRIVATE -static)
  message(STATUS "The program is static, not position-independent")
endif()

# Linked statically, the C library's name service (getpwnam and the like),
# iconv and locales would still load its shared libraries at run time, so
# the linker's warning that a function needs them stops the build.
target_link_options(jokemsg PRIVATE -Wl,--fatal-warnings -s)
