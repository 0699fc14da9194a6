#!/usr/bin/env bash
# Style gates: every C++ file as .clang-format has it, every QML document clean for qmllint.
# Prints each offence and exits non-zero when there is any.
set -euo pipefail
cd "$(dirname "$0")/../.."

status=0
mapfile -t cpp < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
echo "clang-format: ${#cpp[@]} C++ files"
clang-format --dry-run --Werror "${cpp[@]}" || status=1

mapfile -t qml < <(find qml tests/qml -name '*.qml' | sort)
echo "qmllint: ${#qml[@]} QML documents"
/usr/lib/qt5/bin/qmllint "${qml[@]}" || status=1

exit $status
