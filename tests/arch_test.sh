#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The Arch package, from a folder that holds a PKGBUILD, its .SRCINFO and
# the source tarball it names, as an AUR user has them: the PKGBUILD is
# for this version and shellcheck clean, the .SRCINFO is what makepkg
# gives for it, and makepkg, as a user other than root, builds, tests
# (check(), with no dpkg to ask) and packs the program, and checkdepends
# names every tool its tests look for. pacman installs the package into an empty root, where
# every file is as packaged and the program runs, and removes it again,
# leaving nothing but its database. Debian's pacman knows no Arch
# package, so no dependency is installed or checked. Needs root, to become
# another user.
# Usage: tests/arch_test.sh FOLDER
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"
version=$(t_project_version) || exit 1
work=$t_work
cp -r "$1" "$work/build"
chmod 755 "$work"
chown -R nobody: "$work/build"
mkdir "$work/home"
chown nobody: "$work/home"
# nobody's login shell is nologin, which tmux, in the suite, would run
# its commands with; a user who builds packages has a shell.
as_user() {
    (cd "$work/build" && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 SHELL=/bin/bash "$@")
}

t_check "PKGBUILD: shellcheck" "" "$(shellcheck "$work/build/PKGBUILD" 2>&1)"
t_check "PKGBUILD: pkgver is the project's version" "$version" \
    "$(bash -c 'source "$0" && echo "$pkgver"' "$work/build/PKGBUILD")"
srcinfo=$(as_user makepkg --printsrcinfo)
t_check ".SRCINFO: what makepkg --printsrcinfo gives" "$srcinfo" "$(cat "$work/build/.SRCINFO")"

# Debian's makepkg.conf packs .pkg.tar.gz; Arch's own packs zstd. The
# build may use every processor. Arch has no dpkg, which the suite must
# not need to find its tools: here dpkg and dpkg-query are not found.
mkdir "$work/no-dpkg"
for command in dpkg dpkg-query; do
    printf '#!/bin/sh\necho "$0: command not found" >&2\nexit 127\n' >"$work/no-dpkg/$command"
    chmod 755 "$work/no-dpkg/$command"
done
as_user PATH="$work/no-dpkg:/usr/bin:/bin" MAKEFLAGS="-j$(nproc)" PKGEXT=.pkg.tar.zst \
    makepkg -d --check --noconfirm >"$work/makepkg.log" 2>&1
status=$?
t_check "makepkg -d --check as a user: status" 0 "$status"
[ "$status" = 0 ] || tail -n 60 "$work/makepkg.log"
t_check "check() ran the suite" yes \
    "$(grep -q '^100% tests passed' "$work/makepkg.log" && echo yes || echo no)"
# check() requires every tool of its tests, so each is in checkdepends,
# by its Arch package's name: the build's cache holds the tools it looked
# for. makepkg -d installed none of them here.
arch_package() { # tool
    case $1 in
    faketime) echo libfaketime ;;
    *) echo "$1" ;;
    esac
}
tools=$(sed -n 's/^JOKEMSG_TOOL_\([^:]*\):.*/\1/p' "$work/build/src/build/CMakeCache.txt")
checkdepends=" $(bash -c 'source "$0" && echo "${checkdepends[*]}"' "$work/build/PKGBUILD") "
wanted='' listed=''
for tool in $tools; do
    package=$(arch_package "$tool")
    wanted+=" $package"
    [[ $checkdepends != *" $package "* ]] || listed+=" $package"
done
if [ -n "$tools" ]; then
    t_check "PKGBUILD: checkdepends holds the package of each tool the tests need" \
        "${wanted# }" "${listed# }"
else
    t_failed "PKGBUILD: the build's cache names the tools the tests need"
fi
package=$work/build/jokemsg-$version-1-$(uname -m).pkg.tar.zst
t_check "the package: its name" "$(basename "$package")" \
    "$(cd "$work/build" && ls -- *.pkg.tar* 2>&1)"
files="usr/
usr/bin/
usr/bin/jokemsg
usr/share/
usr/share/bash-completion/
usr/share/bash-completion/completions/
usr/share/bash-completion/completions/jokemsg
usr/share/doc/
usr/share/doc/jokemsg/
usr/share/doc/jokemsg/NEWS
usr/share/fish/
usr/share/fish/vendor_completions.d/
usr/share/fish/vendor_completions.d/jokemsg.fish
usr/share/licenses/
usr/share/licenses/jokemsg/
usr/share/licenses/jokemsg/LICENSE
usr/share/man/
usr/share/man/man6/
usr/share/man/man6/jokemsg.6.gz
usr/share/zsh/
usr/share/zsh/site-functions/
usr/share/zsh/site-functions/_jokemsg"
t_check "the package: its files" "$files" "$(bsdtar -tf "$package" | grep -v '^\.' | sort)"

# An empty root, with its own database, log and cache; -dd: the root has
# no glibc, which the package depends on.
at=$work/root
mkdir -p "$at/db" "$at/cache"
pacman_in() { pacman --root "$at" --dbpath "$at/db" --cachedir "$at/cache" --logfile "$at/log" "$@"; }
pacman_in -U -dd --noconfirm "$package" >"$work/pacman.log" 2>&1
t_check "pacman -U into an empty root: status" 0 "$?"
said=$("$at/usr/bin/jokemsg" --version)
t_check "the installed program's version" "jokemsg $version" "${said%%$'\n'*}"
t_check "pacman -Qkk: every file as packaged" \
    "jokemsg: $(wc -l <<<"$files") total files, 0 altered files" \
    "$(pacman_in -Qkk jokemsg 2>&1)"
pacman_in -R -dd --noconfirm jokemsg >>"$work/pacman.log" 2>&1
t_check "pacman -R: status" 0 "$?"
t_check "pacman -R leaves nothing but the database, log and cache" "" \
    "$(find "$at" -mindepth 1 \( -path "$at/db" -o -path "$at/cache" -o -path "$at/log" \) -prune -o -print)"
[ "$t_failures" = 0 ] || cat "$work/pacman.log"

t_summary "Arch package"
