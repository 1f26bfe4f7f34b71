#!/bin/bash
# Runs some tests of a Windows test program as root without the capabilities that pass
# file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), in a Wine prefix
# and wineserver of their own inside <folder>: Wine keeps the read-only attribute as the
# Unix write permission, which root with those capabilities passes. Exit code 77
# (skipped) when not run as root: the ordinary run then obeys the permissions already.
#
#   tests/windows/run_without_overrides.sh <program.exe> <folder> <gtest filter>
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the ordinary run already obeys the file permissions" >&2
  exit 77
fi
program="$1"
folder="$2"
filter="$3"
here="$(cd "$(dirname "$0")" && pwd)"
drop=-dac_override,-dac_read_search,-fowner
without=(setpriv --inh-caps="$drop" --bounding-set="$drop")

# CapEff's bit 1 is CAP_DAC_OVERRIDE; without it the test below runs instead of skipping.
if ! effective="$("${without[@]}" sed -n 's/^CapEff:[[:space:]]*//p' /proc/self/status)"; then
  echo "setpriv cannot drop $drop here" >&2
  exit 77
fi
if (( (16#$effective & 2) != 0 )); then
  echo "CAP_DAC_OVERRIDE stays after setpriv (CapEff $effective)" >&2
  exit 1
fi
exec "${without[@]}" bash "$here/../../tools/windows/with-wine.sh" "$folder/wine" \
  wine "$program" --gtest_filter="$filter"
