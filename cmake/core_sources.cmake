# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The core, compiled unchanged by every platform's build.
set(JOKEMSG_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/message_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/random_source.cpp)
