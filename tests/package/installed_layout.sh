#!/usr/bin/env bash
# Installs a built tree (BUILD_DIR, the first argument) under a scratch
# prefix and runs the installed viewer as a user would: it finds its files in
# share/oscview from its own location, opens a record whose path holds blanks
# and non-ASCII letters, and a snapshot run writes no settings.
set -euo pipefail
build=$1
examples=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# What the programs put in the temporary folder goes with the scratch folder.
export TMPDIR=$scratch
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
check() { if ! eval "$1"; then echo "failed: $1"; fail=1; fi; }

check '[ -f "$prefix/share/oscview/Paneles.uir" ] && [ ! -e "$prefix/bin/Config" ]'
records="$scratch/Registros de línea ñ"
mkdir -p "$records"
cp "$examples/falla_fase_tierra.cfg" "$records/falla fase–tierra.cfg"
cp "$examples/falla_fase_tierra.dat" "$records/falla fase–tierra.dat"
before=$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)

export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
cd "$scratch"
check '"$prefix/bin/oscview" --snapshot shot.png "$records/falla fase–tierra.cfg" >out.txt 2>err.txt'
check '[ -s shot.png ] && grep -qx shot.png out.txt && ! grep -q "^oscview:" err.txt'
# A record that cannot be read is reported on standard error and fails the run.
set +e
"$prefix/bin/oscview" --snapshot shot2.png "$records/missing.cfg" >/dev/null 2>err.txt
status=$?
set -e
check '[ $status -ne 0 ] && grep -q "^oscview: Error: .*missing.cfg" err.txt'
check '[ -z "$(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1)" ]'
check '[ "$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)" = "$before" ]'

# Command-line manners: help and version on standard output with status 0,
# a wrong command line on standard error with status 2.
check '"$prefix/bin/oscview" --help | grep -q "^Usage: oscview"'
check '"$prefix/bin/oscview" --version | grep -qx "oscview [0-9.]*"'
check '"$prefix/bin/osctool" --version | grep -qx "osctool [0-9.]*"'
set +e
"$prefix/bin/oscview" --no-such-option >out.txt 2>err.txt
status=$?
set -e
check '[ $status -eq 2 ] && [ ! -s out.txt ] && grep -q "no-such-option" err.txt'
exit $fail
