#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The RPM packages as an RPM distribution takes them: each holds its files
# where those systems keep them and requires nothing but rpm itself; it
# installs into an empty root with a database of its own, its program runs
# there (in a chroot, or under qemu-user for another processor), rpm -V
# finds every file as packaged, and rpm -e leaves nothing behind but the
# database and the system's folders. rpmlint, with the project's configuration, finds nothing.
# Needs root, for the chroot.
# Usage: tests/rpm_test.sh RPM...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"
version=$(t_project_version) || exit 1
work=$t_work

files="/usr/bin/jokemsg
/usr/share/bash-completion
/usr/share/bash-completion/completions
/usr/share/bash-completion/completions/jokemsg
/usr/share/doc/jokemsg
/usr/share/doc/jokemsg/NEWS
/usr/share/doc/jokemsg/README.md
/usr/share/fish
/usr/share/fish/vendor_completions.d
/usr/share/fish/vendor_completions.d/jokemsg.fish
/usr/share/licenses/jokemsg
/usr/share/licenses/jokemsg/LICENSE
/usr/share/licenses/jokemsg/NOTICES
/usr/share/man/man6/jokemsg.6.gz
/usr/share/zsh
/usr/share/zsh/site-functions
/usr/share/zsh/site-functions/_jokemsg"
db=/var/lib/rpm
left_folders=". ./usr ./usr/bin ./usr/share ./usr/share/doc ./usr/share/licenses ./usr/share/man
./usr/share/man/man6 ./var ./var/lib"
left_folders=$(tr ' ' '\n' <<<"$left_folders")

# Runs the installed program as the machine it is for would.
run_installed() { # arch root arguments...
    local arch=$1 at=$2
    shift 2
    if [ "$arch" = "$(uname -m)" ]; then
        chroot "$at" /usr/bin/jokemsg "$@"
    else
        "qemu-$arch" "$at/usr/bin/jokemsg" "$@"
    fi
}

for package in "$@"; do
    name=$(basename "$package")
    arch=${name#"jokemsg-$version-1."}
    arch=${arch%.rpm}
    t_check "$name: its name" "jokemsg-$version-1.$arch.rpm" "$name"
    t_check "$name: its files" "$files" "$(rpm -qpl "$package" | sort)"
    t_check "$name: it requires only rpm's own features" "" \
        "$(rpm -qpR "$package" | grep -v '^rpmlib(')"
    report=$(rpmlint -c "$root/packaging/rpm/rpmlint.toml" "$package" 2>&1)
    t_check "$name: rpmlint: status" 0 "$?"
    t_check "$name: rpmlint finds nothing" yes \
        "$(grep -q ' 0 errors, 0 warnings, 0 badness' <<<"$report" && echo yes || echo "$report")"

    # The rpm that Debian ships warns that alien exists; that is all it
    # writes, and no failure.
    at=$work/$arch
    mkdir "$at"
    rpmdb --root "$at" --dbpath "$db" --initdb
    options=()
    [ "$arch" = "$(uname -m)" ] || options=(--ignorearch)
    rpm --root "$at" --dbpath "$db" -i "${options[@]}" "$package" 2>"$work/install.err"
    t_check "$name: rpm -i into an empty root: status" 0 "$?"
    sed 's/^/  rpm -i: /' "$work/install.err"
    said=$(run_installed "$arch" "$at" --version)
    t_check "$name: the installed program's version" "jokemsg $version" "${said%%$'\n'*}"
    t_check "$name: the installed program prints one message" yes \
        "$(out=$(run_installed "$arch" "$at" 1) && [ "$(wc -l <<<"$out")" = 2 ] &&
            [ -z "$(head -n 1 <<<"$out")" ] && echo yes)"
    t_check "$name: rpm -V finds nothing changed" "" \
        "$(rpm --root "$at" --dbpath "$db" -V jokemsg 2>&1)"
    rpm --root "$at" --dbpath "$db" -e jokemsg 2>"$work/erase.err"
    t_check "$name: rpm -e: status" 0 "$?"
    t_check "$name: rpm -e leaves no file but the database" "" \
        "$(find "$at" -path "$at$db" -prune -o ! -type d -print)"
    # rpm made the folders above the package's files, which belong to the
    # system's own packages; every folder of the package's own is gone.
    t_check "$name: rpm -e leaves only the system's folders" "$left_folders" \
        "$(cd "$at" && find . -path ".$db" -prune -o -type d -print | sort)"
done

t_summary "RPM packages"
