# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64). Use with
#   cmake -S . -B build-windows-x86_64 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
