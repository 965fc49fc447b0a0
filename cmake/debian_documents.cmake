# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The two documents every Debian package carries in
# /usr/share/doc/PACKAGE: the copyright file, in Debian's machine-readable
# format and never compressed, and for a native package the changelog,
# compressed (Policy 12.5 and 12.7).
set(jokemsg_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/jokemsg)

if(NOT GZIP_EXECUTABLE)
  message(FATAL_ERROR "The Debian layout needs gzip for the changelog")
endif()

# A package whose changelog does not begin with its own version would
# describe another release.
set(jokemsg_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
file(STRINGS ${jokemsg_changelog} jokemsg_changelog_head LIMIT_COUNT 1)
string(FIND "${jokemsg_changelog_head}" "jokemsg (${PROJECT_VERSION}) "
       jokemsg_changelog_at)
if(NOT jokemsg_changelog_at EQUAL 0)
  message(FATAL_ERROR "packaging/debian/changelog begins with\n"
    "  ${jokemsg_changelog_head}\nnot with an entry for ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${jokemsg_changelog} ${PROJECT_SOURCE_DIR}/LICENSE)
jokemsg_install_gzipped(${jokemsg_changelog} changelog ${jokemsg_doc_dir})
jokemsg_install_gzipped(${PROJECT_SOURCE_DIR}/NEWS NEWS ${jokemsg_doc_dir})

# The notice and the license text are LICENSE's, the text from its first
# paragraph on, laid out as the format wants: each line indented by a
# space, an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE jokemsg_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" jokemsg_notice "${jokemsg_license}")
set(jokemsg_notice ${CMAKE_MATCH_1})
string(FIND "${jokemsg_license}" "Permission is hereby granted" jokemsg_at)
string(SUBSTRING "${jokemsg_license}" ${jokemsg_at} -1 jokemsg_license)
string(STRIP "${jokemsg_license}" jokemsg_license)
string(REPLACE "\n\n" "\n.\n" jokemsg_license "${jokemsg_license}")
string(REPLACE "\n" "\n " jokemsg_license " ${jokemsg_license}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: jokemsg

Files: *
Copyright: ${jokemsg_notice}
License: MIT
${jokemsg_license}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${jokemsg_doc_dir})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME jokemsg)

# Debian's own packaging strips the compiler's version note (.comment)
# too, which strip alone keeps.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/jokemsg\"
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"objcopy could not remove .comment\")
    endif()
  endif()")
