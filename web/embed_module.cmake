# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Writes SCRIPT, a script that hands the WebAssembly module MODULE to the
# page as base64 text.
#   cmake -DBASE64=base64 -DMODULE=FILE.wasm -DSCRIPT=FILE.js -P embed_module.cmake
execute_process(
  COMMAND ${BASE64} -w 0 ${MODULE}
  OUTPUT_VARIABLE encoded
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "base64 failed on ${MODULE}")
endif()
# The generated script carries the same header; reuse must not read it
# here as this file's.
# REUSE-IgnoreStart
file(WRITE ${SCRIPT}
  "// SPDX-FileCopyrightText: 2026 the jokemsg authors\n"
  "// SPDX-License-Identifier: MIT\n"
  "// Generated from the program's sources: the module jokemsg.js runs.\n"
  "var jokemsg_module = '${encoded}';\n")
# REUSE-IgnoreEnd
