#!/usr/bin/env bash
# Checks that every C++ file under src/, servers/, tools/, tests/ and bench/ is formatted as the
# repository's .clang-format says. Names each file that differs and exits 1; `clang-format -i FILE`
# mends one. Usage: scripts/check-format.sh [ROOT] (default: this repository).
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
style=$(cd "$(dirname "$0")/.." && pwd)/.clang-format
cd "$root"
if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
folders=()
for d in src servers tools tests bench; do
    [ -d "$d" ] && folders+=("$d")
done
differ=()
while IFS= read -r -d '' file; do
    clang-format --style="file:$style" --dry-run -Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#differ[@]} -gt 0 ]; then
    echo "check-format: these files differ from .clang-format (run clang-format -i on them):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "check-format: every file under src/ servers/ tools/ tests/ bench/ is formatted"
