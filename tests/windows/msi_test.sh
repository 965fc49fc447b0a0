#!/bin/bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The Windows installers under wine. For each processor's build, the
# installer scripts/build-msi makes of its jokemsg.exe, and a scratch one
# of an earlier version: their tables and codes as msiinfo shows them;
# then, each in a prefix of its own (the 64-bit one in a 64-bit prefix, the
# 32-bit one in a 32-bit one and in a 64-bit one, where it goes into
# Program Files (x86)), a quiet install that puts jokemsg on the PATH, the
# same install again, the uninstall, and an upgrade from the earlier
# version. Usage:
#   tests/windows/msi_test.sh BUILD-DIR...
# Each BUILD-DIR holds a cross build made with cmake/mingw-w64-ARCH.cmake.
# Needs wine (wine32 for i686) and the tools of t_msi_packages; without
# lnkinfo (package liblnk-utils) the shortcut's checks are skipped. Exits
# 1 when a check fails.
set -uo pipefail
exec </dev/null
export LC_ALL=C

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/core.sh"
source "$root/scripts/lib/jobs.sh"
source "$root/scripts/lib/platforms.sh"

# Fixed for good: a new one would install a later version beside an
# earlier one instead of over it.
declare -A upgrade_codes=([x86_64]='{D574B404-CF13-4E2C-A58D-3D19403875CE}'
    [i686]='{3E96E8B7-EC8B-4320-A8FB-F8A73E4FD04E}')
declare -A templates=([x86_64]='x64;1033' [i686]='Intel;1033')
declare -A program_files_ids=([x86_64]=ProgramFiles64Folder [i686]=ProgramFilesFolder)

[ $# -gt 0 ] || t_usage "msi_test.sh BUILD-DIR..."
declare -A builds=()
arches=()
for given in "$@"; do
    folder=$(cd "$given" && pwd) || t_die "no build folder $given"
    arch=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
        "$folder"/CMakeFiles/*/CMakeSystem.cmake)
    [ -n "${upgrade_codes[$arch]:-}" ] || t_die "$folder is not a build for i686 or x86_64"
    builds[$arch]=$folder
    arches+=("$arch")
done

work=$t_work
export WINEDEBUG=-all WINEDLLOVERRIDES='winedbg.exe=d'
t_job_logs=$work
cleanup() {
    local prefix
    wait
    for prefix in "$work"/prefix-*; do
        [ ! -d "$prefix" ] || WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    done
}
t_on_exit cleanup

version=$(t_project_version)
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo "$version")
# The earlier version: one less in the last place that is not 0.
earlier=$(awk -F . '{ for (i = NF; i > 0 && $i == 0; i--) {}
    if (i == 0) exit 1; $i--; print $1 "." $2 "." $3 }' OFS=. <<<"$version") ||
    t_die "no version before $version"

# The installers of each processor, of this version and the earlier one,
# each with a README of its own, so that the one installed tells them apart.
make_msi() { # arch version
    local files=$work/files-$1-$2
    mkdir "$files"
    cp "${builds[$1]}/jokemsg.exe" "$files/"
    printf 'jokemsg %s for %s, as installed\r\n' "$2" "$1" >"$files/README.txt"
    cp "$root/LICENSE" "$files/LICENSE.txt"
    printf 'the notices of jokemsg %s for %s\r\n' "$2" "$1" >"$files/NOTICES.txt"
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s) \
        "$root/scripts/build-msi" "$1" "$2" "$commit $2" "$files" "$work/jokemsg-$2-$1.msi"
}
# The codes are derived as scripts/build-msi says: a name under the
# processor's upgrade code.
derived_code() { # arch name
    local code=${upgrade_codes[$1]}
    code=${code#\{}
    echo "{$(uuidgen --sha1 --namespace "${code%\}}" --name "$2" | tr a-f A-F)}"
}

# A table as msiinfo exports it, its three header lines left out.
table() { # msi table
    msiinfo export "$1" "$2" | tr -d '\r' | sed 1,3d
}
property() { # msi name
    table "$1" Property | name=$2 awk -F '\t' '$1 == ENVIRON["name"] { print $2 }'
}

tables_case() { # arch
    local arch=$1 msi=$work/jokemsg-$version-$1.msi old=$work/jokemsg-$earlier-$1.msi
    local label="$1: msiinfo" sequence write remove
    t_check "$label: the Environment table appends INSTALLDIR to the system PATH" \
        $'PATH\t=-*PATH\t[~];[INSTALLDIR]\tProgram' "$(table "$msi" Environment)"
    sequence=$(table "$msi" InstallExecuteSequence)
    # Written once the files are, and removed before they are.
    write=$(awk -F '\t' '$1 == "WriteEnvironmentStrings" { w = $3 } $1 == "InstallFiles" { f = $3 }
        END { print (w > f && f > 0) ? "after InstallFiles" : "at " w ", InstallFiles at " f }' <<<"$sequence")
    remove=$(awk -F '\t' '$1 == "RemoveEnvironmentStrings" { r = $3 } $1 == "RemoveFiles" { f = $3 }
        $1 == "InstallInitialize" { i = $3 }
        END { print (r > i && r < f) ? "before RemoveFiles" : "at " r ", RemoveFiles at " f }' <<<"$sequence")
    t_check "$label: WriteEnvironmentStrings in InstallExecuteSequence" "after InstallFiles" "$write"
    t_check "$label: RemoveEnvironmentStrings in InstallExecuteSequence" "before RemoveFiles" "$remove"
    t_check "$label: per machine (ALLUSERS)" 1 "$(property "$msi" ALLUSERS)"
    t_check "$label: into jokemsg in ${program_files_ids[$arch]}" "INSTALLDIR ${program_files_ids[$arch]} jokemsg" \
        "$(table "$msi" Directory | awk -F '\t' '$1 == "INSTALLDIR" { print $1, $2, $3 }')"
    t_check "$label: jokemsg.exe, README.txt, LICENSE.txt and NOTICES.txt" \
        "LICENSE.txt NOTICES.txt README.txt jokemsg.exe" \
        "$(table "$msi" File | cut -f 3 | LC_ALL=C sort | paste -sd ' ')"
    t_check "$label: the processor's UpgradeCode, for both versions" \
        "${upgrade_codes[$arch]} ${upgrade_codes[$arch]}" \
        "$(property "$msi" UpgradeCode) $(property "$old" UpgradeCode)"
    t_check "$label: a ProductCode of the version and processor, for both" \
        "$(derived_code "$arch" "version $version") $(derived_code "$arch" "version $earlier")" \
        "$(property "$msi" ProductCode) $(property "$old" ProductCode)"
    t_check "$label: ProductVersion" "$version $earlier" \
        "$(property "$msi" ProductVersion) $(property "$old" ProductVersion)"
    t_check "$label: the summary's template and package code, of the commit" \
        "${templates[$arch]} $(derived_code "$arch" "commit $commit $version")" \
        "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p; s/^Revision number (UUID): //p' | paste -sd ' ')"
    t_check "$label: the Upgrade table replaces any earlier version" \
        "${upgrade_codes[$arch]}  $version 1 WIX_UPGRADE_DETECTED" \
        "$(table "$msi" Upgrade | awk -F '\t' '$NF == "WIX_UPGRADE_DETECTED" { print $1, $2, $3, $5, $7 }')"
}

# --- Under wine, in a prefix of its own; the variables are those of the
# scenario: the processor, the prefix, the folder the program goes to.

# An install takes about a second, a prefix under 20 s on a loaded
# machine; these bounds, ten times that, only catch a hang.
on_wine() { # command...
    local status=0
    timeout 120 wine "$@" || status=$?
    [ "$status" != 124 ] || echo "# wine $* hangs: no end after 120 s"
    return "$status"
}
reg_query() { # key [option...]
    on_wine reg query "$@" "${reg_view[@]}" 2>/dev/null | tr -d '\r'
}
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The system PATH as the registry holds it, and its entries, one a line:
# wine's uninstall leaves the separator behind where it removed an entry,
# and an empty entry is nothing.
system_path() {
    reg_query "$environment_key" /v PATH | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}
path_entries() {
    system_path | tr ';' '\n' | sed '/^$/d'
}
# How often the install folder is on it.
on_path() {
    path_entries | dir=$install_dir awk 'BEGIN { dir = tolower(ENVIRON["dir"]) }
        tolower($0) == dir || tolower($0) == dir "\\" { n++ }
        END { print n + 0 }'
}
# The versions registered as installed, of the two product codes.
registered() {
    local code registered=
    for code in "$(derived_code "$arch" "version $earlier")" "$(derived_code "$arch" "version $version")"; do
        registered+=$(reg_query "$uninstall_key\\$code" /v DisplayVersion |
            sed -n 's/^ *DisplayVersion *REG_SZ *//p')" "
    done
    echo "${registered% }" | xargs
}
# What a new Command Prompt finds by the name jokemsg, from a folder that
# holds nothing: the first line of --version, or of the error. Wine's cmd
# stops looking at an empty entry of the PATH, where Windows skips it, so
# where wine's uninstall has left one (an upgrade leaves one), cmd is given
# the PATH of the registry's entries without it.
by_name() {
    local command='jokemsg --version' entries
    entries=$(path_entries | paste -sd ';')
    [ "$(system_path)" = "$entries" ] || command="set PATH=$entries&& $command"
    (cd "$work/empty-$scenario" && on_wine cmd /c "$command" 2>&1 | sed -n 1p | tr -d '\r')
}
by_name_how() {
    if [ "$(system_path)" = "$(path_entries | paste -sd ';')" ]; then
        echo "a new cmd /c jokemsg --version runs it by name"
    else
        echo "a new cmd, the empty PATH entry wine left dropped, runs jokemsg --version by name"
    fi
}
found_by_name() {
    if [ "$(by_name)" = "jokemsg $version" ]; then echo yes; else echo no; fi
}
# The folder's files, or "none".
installed_files() {
    if [ -d "$unix_dir" ]; then (cd "$unix_dir" && find . -type f -printf '%P\n' | LC_ALL=C sort | paste -sd ' '); else echo none; fi
}
# The Start-menu shortcut, where wine puts it even for a per-machine
# install (the user's menu), as lnkinfo reads it: what it starts, with
# which arguments (none or 1: one message), or "none". Windows puts it in
# the common menu instead.
start_menu_link() {
    local links link info
    links=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/jokemsg.lnk' 2>/dev/null)
    [ -n "$links" ] || {
        echo none
        return
    }
    [ "$(wc -l <<<"$links")" = 1 ] || {
        echo "more than one: $links"
        return
    }
    info=$(lnkinfo "$links" 2>&1) || {
        echo "lnkinfo fails: $info"
        return
    }
    link=$(sed -n 's/^\tLocal path\t*: //p' <<<"$info")
    link+=$(sed -n 's/^\tCommand line arguments\t*: \(.*\)/ \1/p' <<<"$info")
    echo "${link% 1}"
}
# The state after an install of VERSION: its files, the README of that
# version, one PATH entry, that version alone registered, and jokemsg
# found by name.
check_installed() { # label version
    local label=$1 files=$work/files-$arch-$2
    t_check "$label: the files in $install_dir" "LICENSE.txt NOTICES.txt README.txt jokemsg.exe" "$(installed_files)"
    if cmp -s "$files/jokemsg.exe" "$unix_dir/jokemsg.exe" && cmp -s "$files/README.txt" "$unix_dir/README.txt"; then
        t_passed "$label: jokemsg.exe and the README of $2, byte for byte"
    else
        t_failed "$label: jokemsg.exe or README.txt is not that of the installer of $2"
        shows "$unix_dir/README.txt" 2>/dev/null
    fi
    t_check "$label: the folder on the system PATH once" 1 "$(on_path)"
    t_check "$label: installed, of the two versions" "$2" "$(registered)"
    t_check "$label: $(by_name_how)" "jokemsg $version" "$(by_name)"
    if command -v lnkinfo >/dev/null; then
        t_check "$label: the Start-menu shortcut jokemsg starts it" "$install_dir\\jokemsg.exe" "$(start_menu_link)"
    else
        t_skipped "$label: the Start-menu shortcut" "no lnkinfo (package liblnk-utils)"
    fi
    echo "#   PATH: $(system_path)"
}
check_removed() { # label
    t_check "$1: no file left" none "$(installed_files)"
    t_check "$1: the system PATH's entries as before" "$before" "$(path_entries)"
    t_check "$1: no version installed" "" "$(registered)"
    echo "#   PATH: $(system_path)"
    t_check "$1: cmd /c jokemsg finds none" no "$(found_by_name)"
    t_check "$1: no Start-menu shortcut" none "$(start_menu_link)"
}
msiexec() { # label /i|/x msi
    local status=0
    on_wine msiexec "$2" "$(printf 'Z:%s' "${3//\//\\}")" /qn || status=$?
    t_check "$1: msiexec $2 $(basename "$3") /qn exits" 0 "$status"
}

# Scenario: ARCH in a prefix of WINEARCH, whose Program Files folder the
# installer takes.
scenario() { # arch winearch program-files
    arch=$1 scenario=$1-$2
    local label="$arch in a $2 prefix" msi=$work/jokemsg-$version-$1.msi old=$work/jokemsg-$earlier-$1.msi
    export WINEPREFIX=$work/prefix-$scenario WINEARCH=$2
    # The installer registers itself in the registry of its processor,
    # which reg, a 32-bit program, reads unless told otherwise.
    reg_view=()
    [ "$arch" != x86_64 ] || reg_view=(/reg:64)
    install_dir="C:\\$3\\jokemsg"
    unix_dir="$WINEPREFIX/drive_c/$3/jokemsg"
    mkdir "$work/empty-$scenario"
    if ! timeout 300 wineboot -i >"$work/wineboot-$scenario.log" 2>&1; then
        t_failed "$label: wineboot -i makes no prefix (300 s: hangs?)"
        cat "$work/wineboot-$scenario.log"
        return
    fi
    before=$(path_entries)
    t_check "$label: before the install, cmd /c jokemsg finds none" no "$(found_by_name)"

    msiexec "$label, install" /i "$msi"
    check_installed "$label, install" "$version"
    msiexec "$label, the same again" /i "$msi"
    check_installed "$label, the same again" "$version"
    msiexec "$label, uninstall" /x "$msi"
    check_removed "$label, uninstall"

    msiexec "$label, $earlier" /i "$old"
    t_check "$label, $earlier: installed" "$earlier" "$(registered)"
    t_check "$label, $earlier: its README" "jokemsg $earlier for $arch, as installed" \
        "$(tr -d '\r' <"$unix_dir/README.txt" 2>/dev/null)"
    msiexec "$label, upgrade to $version" /i "$msi"
    check_installed "$label, upgrade to $version" "$version"
    msiexec "$label, upgrade and uninstall" /x "$msi"
    check_removed "$label, upgrade and uninstall"
}

t_step "the installers of ${arches[*]}, $version and $earlier"
for arch in "${arches[@]}"; do
    for v in "$version" "$earlier"; do
        make_msi "$arch" "$v" || t_die "scripts/build-msi $arch $v"
    done
done
for arch in "${arches[@]}"; do tables_case "$arch"; done

t_step "installed, again, removed and upgraded under $(wine --version)"
for arch in "${arches[@]}"; do
    if [ "$arch" = x86_64 ]; then
        t_job "x86_64, 64-bit prefix" scenario x86_64 win64 'Program Files'
    else
        t_job "i686, 32-bit prefix" scenario i686 win32 'Program Files'
        t_job "i686, 64-bit prefix" scenario i686 win64 'Program Files (x86)'
    fi
done
t_jobs_done checks
t_summary "Windows installers"
