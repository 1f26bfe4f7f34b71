# Sourced by build-qt.sh and build-libpq.sh, which build into a prefix of the cache once
# and print it on descriptor 3 (their standard output).
#
#   take_or_wait_for_prefix <prefix>
#
# A prefix that is complete is printed and the script ends there. Otherwise the script
# holds the lock beside the prefix (descriptor 9) until it ends: two worktrees or make
# targets that ask at once would share the work folder, so the one that waits builds
# nothing and finds the finished prefix when its turn comes.
take_or_wait_for_prefix() {
  local prefix="$1"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix" >&3
    exit 0
  fi
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix" >&3
    exit 0
  fi
}
