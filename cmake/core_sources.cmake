# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The core, compiled unchanged by every platform's build, and the language
# and warnings every one of those builds holds it to.
set(JOKEMSG_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/message_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/random_source.cpp)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(JOKEMSG_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(JOKEMSG_WERROR)
  add_compile_options(-Werror)
endif()
