# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# What the POSIX build asks of its C library.

# 32-bit glibc keeps a 32-bit time_t, which wraps in 2038, unless asked for
# 64 bits (and 64-bit time needs 64-bit file offsets). Elsewhere time_t is
# 64 bits already and these change nothing.
add_compile_definitions(_TIME_BITS=64 _FILE_OFFSET_BITS=64)

# The pause sleeps to an absolute time on the realtime clock where the C
# library can (clock_nanosleep); macOS cannot, and there it sleeps the time
# left, a second at most at a time.
include(CheckSymbolExists)
check_symbol_exists(clock_nanosleep time.h JOKEMSG_HAVE_CLOCK_NANOSLEEP)
option(JOKEMSG_RELATIVE_SLEEP
       "Sleep with nanosleep even where clock_nanosleep exists" OFF)
if(JOKEMSG_HAVE_CLOCK_NANOSLEEP AND NOT JOKEMSG_RELATIVE_SLEEP)
  set(JOKEMSG_SLEEP absolute)
else()
  set(JOKEMSG_SLEEP relative)
endif()
message(STATUS "The pause sleeps with ${JOKEMSG_SLEEP} times")
