#!/usr/bin/env bash
# Builds jokemsg as a user or a distribution would, checks where its files
# land, then builds the Debian package, installs it on this machine, runs
# what it installed and removes it again. Needs root for dpkg. Exits
# non-zero at the first thing that is wrong.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-package
page=usr/share/man/man6/jokemsg.6.gz

step() { printf '\n== %s\n' "$*"; }
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# groff-base is the part of groff that man uses, and it holds the groff
# command and the man macros; the rest of groff is not needed here.
step "tools"
packages=(cmake g++ dpkg-dev groff-base man-db)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Leaves the machine as it was if a check fails while the package is in.
installed_here=no
cleanup() {
    if [ "$installed_here" = yes ]; then
        dpkg -r jokemsg >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

# The files an install must produce under DESTDIR and the prefix, and no
# others anywhere under DESTDIR (or the prefix, without one).
expect_tree() { # destdir prefix
    local at=$1$2 expected actual
    expected=$(printf '%s\n' "$at/bin/jokemsg" "$at/share/man/man6/jokemsg.6.gz")
    actual=$(find "${1:-$2}" \( -type f -o -type l \) | sort)
    [ "$actual" = "$expected" ] ||
        fail "the install gave"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
    [ -x "$at/bin/jokemsg" ] || fail "$at/bin/jokemsg is not executable"
    zcat "$at/share/man/man6/jokemsg.6.gz" | cmp -s - man/jokemsg.6 ||
        fail "the installed page under $at is not man/jokemsg.6"
    echo "ok: $at/bin/jokemsg and $at/share/man/man6/jokemsg.6.gz, nothing else"
}

step "build"
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

step "install: DESTDIR, default prefix"
DESTDIR=$build/stage cmake --install "$build" >/dev/null
expect_tree "$build/stage" /usr/local

step "install: CMAKE_INSTALL_PREFIX"
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX="$build/prefix" >/dev/null
cmake --install "$build" >/dev/null
expect_tree "" "$build/prefix"
"$build/prefix/bin/jokemsg" 1 >/dev/null || fail "the program installed under the prefix does not run"
[ "$(man -M "$build/prefix/share/man" -w jokemsg)" = "$build/prefix/share/man/man6/jokemsg.6.gz" ] ||
    fail "man does not find the page under the prefix"
echo "ok: the prefix install runs and man finds its page"

step "install: DESTDIR and CMAKE_INSTALL_PREFIX together"
DESTDIR=$build/both cmake --install "$build" >/dev/null
expect_tree "$build/both" "$build/prefix"

step "install: --prefix at install time"
cmake --install "$build" --prefix "$build/late" >/dev/null
expect_tree "" "$build/late"

step "Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
deb=$(find "$build" -maxdepth 1 -name "jokemsg_${version}_*.deb")
[ -f "$deb" ] || fail "cpack made no jokemsg_${version}_*.deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = jokemsg ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 2 ] || fail "no long description"
field Depends | grep -q '^libc6 (>= [0-9.]*)' ||
    fail "Depends is '$(field Depends)', not what dpkg-shlibdeps gives"
# The package must not take the prefix this build was configured with.
expected=$(printf '%s\n' ./usr/bin/jokemsg "./$page")
actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
[ "$actual" = "$expected" ] || fail "the package holds"$'\n'"$actual"
dpkg-deb --contents "$deb" | awk '$2 != "root/root" { exit 1 }' ||
    fail "the package has files not owned by root"
echo "ok: the package metadata and contents"

step "dpkg -i"
if dpkg-query -W -f='${db:Status-Status}' jokemsg 2>/dev/null | grep -qx installed; then
    echo "removing the jokemsg package an earlier run left installed"
    dpkg -r jokemsg >/dev/null
fi
for f in /usr/bin/jokemsg "/$page"; do
    [ ! -e "$f" ] || fail "$f exists but belongs to no jokemsg package; not overwriting it"
done

# Slim Debian images tell dpkg to drop manual pages as it installs them. If
# this one does, the page is let through for this install only, and said so.
excluded() { # path: whether dpkg's own filters would leave it out
    local line verdict=kept
    # The patterns are dpkg's globs, so they are matched unquoted.
    # shellcheck disable=SC2053
    while read -r line; do
        case $line in
        path-exclude=*) [[ $1 == ${line#path-exclude=} ]] && verdict=excluded ;;
        path-include=*) [[ $1 == ${line#path-include=} ]] && verdict=kept ;;
        esac
    done < <(cat /etc/dpkg/dpkg.cfg.d/* /etc/dpkg/dpkg.cfg 2>/dev/null | grep -E '^path-(ex|in)clude=')
    [ "$verdict" = excluded ]
}
dpkg_options=()
excluded /usr/bin/jokemsg && fail "dpkg is configured to leave out /usr/bin/jokemsg"
if excluded "/$page"; then
    echo "note: dpkg's configuration excludes /$page; installing it with --path-include"
    dpkg_options+=(--path-include="/usr/share/man/man6/jokemsg.6*")
else
    echo "dpkg's configuration keeps manual pages"
fi
installed_here=yes
dpkg -i "${dpkg_options[@]}" "$deb"
[ "$(dpkg-query -W -f='${db:Status-Status}' jokemsg)" = installed ] || fail "dpkg does not list jokemsg as installed"
dpkg --verify jokemsg || fail "the installed files differ from the package"
echo "ok: installed"

step "the installed program"
[ "$(command -v jokemsg)" = /usr/bin/jokemsg ] || fail "jokemsg on PATH is '$(command -v jokemsg)'"
out=$build/out
status=0
jokemsg 1 >"$out" 2>"$out.err" || status=$?
[ "$status" = 0 ] || fail "jokemsg 1 exited $status"
[ ! -s "$out.err" ] || fail "jokemsg 1 wrote to standard error: $(cat "$out.err")"
# One message: an empty line, then the text and its line break.
if [ "$(wc -l <"$out")" != 2 ] || [ -n "$(head -n 1 "$out")" ] || [ -n "$(tail -c 1 "$out")" ]; then
    fail "jokemsg 1 printed $(od -c "$out")"
fi
message=$(sed -n 2p "$out")
if [ -z "$message" ] || ! grep -qaF -- "$message" /usr/bin/jokemsg; then
    fail "jokemsg 1 printed '$message', which is none of its messages"
fi
echo "ok: jokemsg 1 printed '$message'"
status=0
jokemsg 0 >"$out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "jokemsg 0 exited $status"
[ ! -s "$out" ] || fail "jokemsg 0 printed $(od -c "$out")"
echo "ok: jokemsg 0 printed nothing"

step "the installed manual page"
[ "$(man -w jokemsg)" = "/$page" ] || fail "man -w jokemsg gives '$(man -w jokemsg)'"
MANWIDTH=80 man --warnings 6 jokemsg >"$out" 2>"$out.err" || fail "man 6 jokemsg failed: $(cat "$out.err")"
[ ! -s "$out.err" ] || fail "man 6 jokemsg warned: $(cat "$out.err")"
if ! grep -q '^JOKEMSG(6)' "$out" || ! grep -q '^EXIT STATUS' "$out"; then
    fail "man 6 jokemsg rendered $(head "$out")"
fi
echo "ok: man finds /$page and renders it"

step "dpkg -r"
dpkg -r jokemsg
installed_here=no
state=$(dpkg-query -W -f='${db:Status-Status}' jokemsg 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "after dpkg -r, jokemsg is '$state'"
for f in /usr/bin/jokemsg "/$page"; do
    [ ! -e "$f" ] || fail "$f is still there after dpkg -r"
done
echo "ok: removed, and its files are gone"

step "package checks passed: $(basename "$deb")"
