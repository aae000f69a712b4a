#!/usr/bin/env bash
# The engine keeps Qt to itself: its public headers (src/ui/*.h) include no Qt
# header and name no Qt type, and only the engine and its own tests include
# its internal headers (src/ui/impl/).
set -uo pipefail
root=${1:?usage: public_headers_check.sh SOURCE_DIR}
cd "$root"
status=0
if grep -nE '#include <Q|\bQ[A-Z][a-z][A-Za-z]*\b' src/ui/*.h; then
    echo "Qt in a public engine header" >&2
    status=1
fi
if grep -rnE '#include "(ui/)?impl/' src tests bench fuzz --include='*.h' --include='*.cpp' |
    grep -vE '^(src/ui|tests/ui)/'; then
    echo "engine internals included outside the engine" >&2
    status=1
fi
exit $status
