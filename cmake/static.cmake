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

# The C library's license (LGPL-2.1, section 6) asks that a program which
# shows copyright notices show the library's among them, and where its
# license is: the release's NOTICES beside the program, made from the map
# the linker writes here (scripts/link-contents, scripts/notices).
set(jokemsg_notice_file ${PROJECT_SOURCE_DIR}/packaging/notices/static-version.txt)
file(READ ${jokemsg_notice_file} jokemsg_notice)
string(REPLACE "\"" "\\\"" jokemsg_notice "${jokemsg_notice}")
string(REPLACE "\n" "\\n" jokemsg_notice "${jokemsg_notice}")
target_compile_definitions(jokemsg_core PRIVATE
                           "JOKEMSG_NOTICE=\"${jokemsg_notice}\"")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${jokemsg_notice_file})
target_link_options(jokemsg PRIVATE -Wl,-Map=${PROJECT_BINARY_DIR}/jokemsg.map)
