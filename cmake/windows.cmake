# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The oldest Windows each program starts on, as the version Windows gives
# itself: XP (5.1) for i686, Vista (6.0) for x86-64. Windows refuses a
# program whose subsystem version is newer than itself. The headers hide
# some of what came later, mingw-w64's not all of it (the precise clock,
# say): the Windows stage checks every import against the Windows that
# documents it (tests/windows/imports.tsv). The Windows stage reads these
# two lines as they stand, to hold each program to its own.
set(JOKEMSG_OLDEST_WINDOWS_i686 5.1)
set(JOKEMSG_OLDEST_WINDOWS_x86_64 6.0)
set(JOKEMSG_OLDEST_WINDOWS ${JOKEMSG_OLDEST_WINDOWS_${CMAKE_SYSTEM_PROCESSOR}})
if(NOT JOKEMSG_OLDEST_WINDOWS)
  message(FATAL_ERROR "No oldest Windows for ${CMAKE_SYSTEM_PROCESSOR}")
endif()
string(REPLACE . ";" version ${JOKEMSG_OLDEST_WINDOWS})
list(GET version 0 major)
list(GET version 1 minor)
add_compile_definitions(_WIN32_WINNT=0x0${major}0${minor})
add_link_options(-Wl,--major-subsystem-version,${major}
                 -Wl,--minor-subsystem-version,${minor})

# A program whose entry point is the platform file's wmain, which takes the
# command line as Windows holds it (src/platform_windows.cpp says why).
function(jokemsg_wide_entry target)
  target_link_options(${target} PRIVATE -municode)
endfunction()
