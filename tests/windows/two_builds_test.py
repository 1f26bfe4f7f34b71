#!/usr/bin/python3
"""Two builds of one tree give the same Windows folder, zip and installer, byte for byte.

Compares a build folder made the usual way (make windows-installer: build-windows-app/)
with a second build of the same files made now, somewhere else: a copy of the tree's
files (those that git tracks and the new ones that it does not ignore) in a scratch
folder, so with new file times and another path, built there from an empty build folder
under another umask and time zone, on a file system in memory where there is room (whose
folders list their files in another order than a disk's). The copy is no git checkout, so it is given the
SOURCE_DATE_EPOCH that the first build took from the commit
(tools/with-source-date-epoch.sh). Qt and libpq come from the same caches
(tools/windows/); with --own-caches they are built again, into caches of the scratch
folder, which takes some minutes more.

    tests/windows/two_builds_test.py --first build-windows-app [--own-caches] [--keep]

Prints how long each step took and, when the two differ, which files differ and where.
The scratch folder is removed unless the builds differ or --keep is given.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pe_file import PeFile  # noqa: E402

CHECKOUT = os.path.normpath(os.path.join(HERE, "..", ".."))
PRESET = "windows-app"
BUILD_FOLDER = "build-windows-app"  # the preset's binaryDir, under the tree
# Other than the first build's, most likely: a umask that takes rights away, and a time
# zone far from UTC (Chatham Islands, UTC+12:45 or +13:45).
UMASK = 0o027
TIME_ZONE = "Pacific/Chatham"
# tmpfs lists a folder's files in the order they were made, ext4 in the order of their
# names' hashes: a build that took the file system's order would show it.
MEMORY = "/dev/shm"
ROOM_NEEDED = 2 << 30  # the tree, a build folder, and caches of Qt and libpq with --own-caches


def step(what, started):
    print(f"  {what}: {time.monotonic() - started:.1f} s", flush=True)


def run(args, **options):
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          **options)
    if done.returncode != 0:
        sys.stdout.write(done.stdout.decode(errors="replace")[-6000:])
        raise SystemExit(f"{' '.join(args)} failed ({done.returncode})")
    return done.stdout.decode(errors="replace")


def scratch_folder():
    try:
        room = os.statvfs(MEMORY)
        place = MEMORY if room.f_bavail * room.f_frsize >= ROOM_NEEDED and os.access(MEMORY, os.W_OK) else None
    except OSError:
        place = None
    return tempfile.mkdtemp(prefix="quelvaro-second-build-", dir=place)


def commit_date():
    return run([os.path.join(CHECKOUT, "tools", "with-source-date-epoch.sh"), "printenv", "SOURCE_DATE_EPOCH"]).strip()


def copy_tree(target):
    """The tree's files into target, made anew (new times), in reverse order (so that
    each folder lists them in another order where the file system keeps the order of
    making), keeping only whether a file is executable."""
    listed = run(["git", "-C", CHECKOUT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"])
    for name in sorted(filter(None, listed.split("\0")), reverse=True):
        source = os.path.join(CHECKOUT, name)
        if not os.path.isfile(source):  # deleted, not yet committed
            continue
        copy = os.path.join(target, name)
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copyfile(source, copy)
        if os.access(source, os.X_OK):
            os.chmod(copy, 0o755)


def differences(first, second):
    """A line for each way in which two files differ."""
    with open(first, "rb") as f:
        a = f.read()
    with open(second, "rb") as f:
        b = f.read()
    if a == b:
        return []
    if len(a) != len(b):
        return [f"{first}: {len(a)} bytes, {second}: {len(b)} bytes"]
    offsets = [i for i in range(len(a)) if a[i] != b[i]]
    try:
        place = PeFile(a).place
    except ValueError:
        place = lambda offset: ""  # noqa: E731
    shown = ", ".join(f"{o:#x} {place(o)}".strip() for o in offsets[:8])
    return [f"{os.path.basename(first)}: {len(offsets)} bytes differ, at {shown}{' ...' if len(offsets) > 8 else ''}"]


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def compare(first, second):
    """The lines that tell how the second build's folder, zip and installer differ from the first's."""
    found = []
    for name in sorted(os.listdir(first)):
        if not (name.startswith("quelvaro-") and name.endswith(("-windows", "-windows.zip", "-instalador.exe"))):
            continue
        a, b = os.path.join(first, name), os.path.join(second, name)
        if not os.path.exists(b):
            found.append(f"{name}: only in the first build")
        elif os.path.isdir(a):
            names_a, names_b = files_under(a), files_under(b)
            if names_a != names_b:
                found.append(f"{name}: other files: {sorted(set(names_a) ^ set(names_b))}")
            for inside in sorted(set(names_a) & set(names_b)):
                found += [f"{name}/{line}" for line in differences(os.path.join(a, inside), os.path.join(b, inside))]
        else:
            found += differences(a, b)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--first", required=True, help="the build folder of make windows-installer")
    parser.add_argument("--own-caches", action="store_true", help="build Qt and libpq again, in the scratch folder")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    options = parser.parse_args()
    first = os.path.abspath(options.first)
    if not any(name.endswith("-instalador.exe") for name in os.listdir(first)):
        raise SystemExit(f"no installer in {first}: make windows-installer first")

    scratch = scratch_folder()
    tree = os.path.join(scratch, "tree")
    env = dict(os.environ, SOURCE_DATE_EPOCH=commit_date(), TZ=TIME_ZONE)
    if options.own_caches:
        env["XDG_CACHE_HOME"] = os.path.join(scratch, "cache")
    print(f"A second build of {CHECKOUT} in {tree} (SOURCE_DATE_EPOCH={env['SOURCE_DATE_EPOCH']}, "
          f"umask {UMASK:04o}, TZ={TIME_ZONE}{', its own Qt and libpq' if options.own_caches else ''}):", flush=True)
    os.umask(UMASK)

    started = time.monotonic()
    copy_tree(tree)
    step("the copy of the tree", started)
    for tool, variable in (("build-qt.sh", "QUELVARO_QT_PREFIX"), ("build-libpq.sh", "QUELVARO_LIBPQ_PREFIX")):
        started = time.monotonic()
        env[variable] = subprocess.run([os.path.join(tree, "tools", "windows", tool)], env=env, check=True,
                                       stdout=subprocess.PIPE, text=True).stdout.strip()
        step(f"{tool} ({env[variable]})", started)
    started = time.monotonic()
    run(["cmake", "--preset", PRESET], cwd=tree, env=env)
    step("configuring", started)
    started = time.monotonic()
    run(["cmake", "--build", os.path.join(tree, BUILD_FOLDER), "--target", "windows_installer"], env=env)
    step("building the folder, the zip and the installer", started)

    found = compare(first, os.path.join(tree, BUILD_FOLDER))
    if found:
        print(f"The second build differs from {first} (kept in {scratch}):")
        print("\n".join("  " + line for line in found))
        return 1
    print(f"The second build's folder, zip and installer are those of {first}, byte for byte.")
    if options.keep:
        print(f"Kept in {scratch}")
    else:
        shutil.rmtree(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
