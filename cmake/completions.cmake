# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Each shell loads a command's completions, by the command's name, from a
# folder of its own under share/ when the command is first completed.
# Debian's zsh looks in vendor-completions, and leaves site-functions to
# the machine's administrator.
if(JOKEMSG_DEBIAN_LAYOUT)
  set(jokemsg_zsh_dir zsh/vendor-completions)
else()
  set(jokemsg_zsh_dir zsh/site-functions)
endif()
set(jokemsg_completions ${PROJECT_SOURCE_DIR}/packaging/completions)
install(FILES ${jokemsg_completions}/jokemsg.bash
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME jokemsg)
install(FILES ${jokemsg_completions}/_jokemsg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${jokemsg_zsh_dir})
install(FILES ${jokemsg_completions}/jokemsg.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
