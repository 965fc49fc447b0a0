# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Flags for a program that can be shipped: the same bytes from any build
# folder, and on Linux the hardening Debian's dpkg-buildflags gives every
# package.
include(CheckCXXCompilerFlag)

# Every flag is tried first: -fcf-protection exists only on x86, and an
# older compiler may lack one or another.
function(jokemsg_add_supported_flags kind)
  foreach(flag ${ARGN})
    string(MAKE_C_IDENTIFIER "jokemsg_has${flag}" known)
    if(kind STREQUAL LINK)
      set(CMAKE_REQUIRED_LINK_OPTIONS ${flag})
      check_cxx_compiler_flag("" ${known})
    else()
      check_cxx_compiler_flag(${flag} ${known})
    endif()
    if(${known} AND kind STREQUAL LINK)
      add_link_options(${flag})
    elseif(${known})
      add_compile_options(${flag})
    endif()
  endforeach()
endfunction()

# The folders of the sources and the build reach the objects through file
# names (assertions, debug information); so does the build ID computed
# over them, which stripping keeps.
jokemsg_add_supported_flags(COMPILE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

if(WIN32)
  # The linker would otherwise write the time of the build into the
  # program's header.
  jokemsg_add_supported_flags(LINK -Wl,--no-insert-timestamp)
  return()
endif()

option(JOKEMSG_HARDENING "Build with the hardening flags Debian uses" ON)
if(NOT JOKEMSG_HARDENING)
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
jokemsg_add_supported_flags(COMPILE
  -fstack-protector-strong -fstack-clash-protection -fcf-protection)
jokemsg_add_supported_flags(LINK -Wl,-z,relro -Wl,-z,now)

# _FORTIFY_SOURCE needs optimisation and warns without it. Some compilers
# define it already, hence -U first. The sanitizers check the same calls
# themselves, and see fewer of them through the checked versions.
if(NOT JOKEMSG_SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
