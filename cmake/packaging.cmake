# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Installation, the manual page, the completions and the Debian package.

include(GNUInstallDirs)

# Debian keeps games in /usr/games (Policy 11.11) and gives every package
# its copyright file and changelog; the package build asks for that layout.
# A plain install puts the program in bin/.
option(JOKEMSG_DEBIAN_LAYOUT
  "Install as the Debian package does: games/ and share/doc/jokemsg/" OFF)
if(JOKEMSG_DEBIAN_LAYOUT)
  install(TARGETS jokemsg RUNTIME DESTINATION games)
else()
  install(TARGETS jokemsg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Debian ships manual pages and changelogs compressed; man reads them
# either way, so the page is installed compressed wherever gzip is at
# hand. -n leaves the name and time stamp out, so the same file always
# gives the same bytes.
find_program(GZIP_EXECUTABLE gzip)
function(jokemsg_install_gzipped source name destination)
  set(compressed ${PROJECT_BINARY_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${GZIP_EXECUTABLE} -9nc ${source} > ${compressed}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${name}_gz ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake)
if(GZIP_EXECUTABLE)
  jokemsg_install_gzipped(${jokemsg_manual_page} jokemsg.6
                          ${CMAKE_INSTALL_MANDIR}/man6)
else()
  install(FILES ${jokemsg_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/completions.cmake)

# What changed for users, where each layout keeps a package's documents;
# Debian's beside its changelog, compressed as its changelog is.
if(JOKEMSG_DEBIAN_LAYOUT)
  include(${CMAKE_CURRENT_LIST_DIR}/debian_documents.cmake)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# groff reports problems in the page on standard error but still exits 0,
# so any output at all is the failure.
if(BUILD_TESTING)
  jokemsg_add_tool_test(manual_page_lint TOOLS groff
    COMMAND groff -ww -z -man ${jokemsg_manual_page})
  set_tests_properties(manual_page_lint PROPERTIES FAIL_REGULAR_EXPRESSION ".")
endif()

set(CPACK_PACKAGE_NAME jokemsg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "jokemsg maintainers <maintainers@users.noreply.c-seed-3b52ca7e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints joke system and error messages")
set(CPACK_PACKAGE_DESCRIPTION
  "jokemsg prints randomly chosen joke messages dressed up as system and
error messages, mock prompts and quips, with a pause of 2 to 11
seconds between two of them. Its argument is the number of messages;
jokemsg --help and the manual page jokemsg(6) tell the options. It
reads no files and no input, and writes only to standard output.

Some of the messages are crude, sexual or about self-harm. They are part
of a fixed table; --clean leaves out the sexual ones, those about
suicide or self-harm, threats of violence and slurs on a group.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A cross build's package is for its target, where CPack would take the
# build machine's architecture from dpkg.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL Linux)
  find_program(DPKG_ARCHITECTURE_EXECUTABLE dpkg-architecture)
  if(DPKG_ARCHITECTURE_EXECUTABLE)
    execute_process(
      COMMAND ${DPKG_ARCHITECTURE_EXECUTABLE} -t ${CMAKE_LIBRARY_ARCHITECTURE}
              -qDEB_HOST_ARCH
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/cross_shlibdeps.cmake)
endif()

if(JOKEMSG_STATIC)
  include(${CMAKE_CURRENT_LIST_DIR}/rpm_package.cmake)
endif()

include(CPack)
