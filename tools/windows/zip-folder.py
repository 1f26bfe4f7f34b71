#!/usr/bin/python3
"""Zips the Windows folder of the program: the folder itself under its own name, its
entries in sorted order, each with the time SOURCE_DATE_EPOCH (which the environment
must give: tools/with-source-date-epoch.sh sets it to the commit's) and a fixed mode, and
nothing else of the machine or the moment that made it (no owner, no times of access or
change, no order of the file system's own), so that two builds of one commit give the
same zip byte for byte.

    SOURCE_DATE_EPOCH=<seconds> tools/windows/zip-folder.py <folder> <zip>
"""

import os
import sys
import time
import zipfile

UNIX = 3  # the zip's "made by" system, whose modes the entries carry
FOLDER_MODE, FILE_MODE, PROGRAM_MODE = 0o40755, 0o100644, 0o100755
MS_DOS_FOLDER = 0x10
# Zip times are MS-DOS ones, which begin in 1980 and know no time zone.
EARLIEST = (1980, 1, 1, 0, 0, 0)


def entries(folder):
    """(name in the zip, path or None for a folder), sorted by name."""
    top = os.path.basename(os.path.normpath(folder))
    found = []
    for parent, _, files in os.walk(folder):
        inside = os.path.relpath(parent, folder)
        prefix = top if inside == "." else f"{top}/{inside.replace(os.sep, '/')}"
        found.append((prefix + "/", None))
        found += [(f"{prefix}/{name}", os.path.join(parent, name)) for name in files]
    return sorted(found)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: SOURCE_DATE_EPOCH=<seconds> zip-folder.py <folder> <zip>")
    folder, output = sys.argv[1:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        sys.exit("zip-folder.py: SOURCE_DATE_EPOCH is not set (tools/with-source-date-epoch.sh sets it)")
    # The commit's time in UTC, so that builds in two time zones agree.
    stamp = max(time.gmtime(int(epoch))[:6], EARLIEST)
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as z:
        for name, path in entries(folder):
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = UNIX
            if path is None:
                info.external_attr = FOLDER_MODE << 16 | MS_DOS_FOLDER
                z.writestr(info, b"")
                continue
            info.external_attr = (PROGRAM_MODE if name.endswith((".exe", ".dll")) else FILE_MODE) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
