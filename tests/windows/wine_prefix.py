"""Wine prefixes for the tests of the installed Windows program (gui_test.py).

Each test gets a fresh prefix: a copy of one made once for the run (wineboot takes
seconds, a copy a fraction of one). That prefix reports Windows 10, keeps Documents and
Desktop as folders of its own (Wine links them to the Unix home) and has a fixed set of
fonts, as a Windows has its own: Wine's stand-ins for Windows' fonts (fonts-wine: Tahoma,
which Wine's dialogs, title bars and NSIS's pages use, MS Sans Serif, Courier, Symbol,
Marlett for the frames' buttons...) in C:\windows\Fonts, where Wine reads them itself,
and none of the host's: Debian's Wine finds every other font through fontconfig, and
every Wine process runs with a font configuration of no fonts
(tests/ui/no_system_fonts.conf). Without a font at all, a dialog measured in dialog
units is 1 by 1 pixels and Qt measures every text in a stand-in.

    template = make_template(scratch)
    with WinePrefix(template, folder) as wine:
        wine.run("installer.exe", "/S")
        wine.registry_key(r"HKCU\\Software\\...")
"""

import getpass
import os
import shutil
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
NO_FONTS = os.path.join(HERE, "..", "ui", "no_system_fonts.conf")
# Wine's own fonts (package fonts-wine), the prefix's whole set.
WINE_FONTS = "/usr/share/wine/fonts"
USER_FOLDERS = ("Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos")


def wine_env(prefix, home):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=",
               FONTCONFIG_FILE=os.path.abspath(NO_FONTS))
    return env


def _run(args, env, log, timeout=300):
    """Runs a Wine tool with its output in a log file: the wineserver that a tool starts
    outlives it and would hold a pipe open."""
    with open(log, "ab") as out:
        done = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                              timeout=timeout)
    if done.returncode != 0:
        with open(log, "rb") as f:
            said = f.read().decode(errors="replace")[-4000:]
        raise RuntimeError(f"{' '.join(args)} failed ({done.returncode}): {said}")


def make_template(folder):
    """A new prefix in folder/prefix, made once for the run; returns its path."""
    prefix, home = os.path.join(folder, "prefix"), os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env, log = wine_env(prefix, home), os.path.join(folder, "wine.log")
    _run(["wineboot", "--init"], env, log)
    _run(["wine", "reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/t", "REG_SZ", "/d", "win10", "/f"], env, log)
    _run(["wineserver", "-w"], env, log)
    install_fonts(prefix)
    users = os.path.join(prefix, "drive_c", "users", getpass.getuser())
    for name in USER_FOLDERS:
        path = os.path.join(users, name)
        if os.path.islink(path):
            os.remove(path)
        os.makedirs(path, exist_ok=True)
    return prefix


def fonts_folder(prefix):
    return os.path.join(prefix, "drive_c", "windows", "Fonts")


def install_fonts(prefix):
    """Wine's own fonts into the prefix's Windows font folder, which wineboot leaves empty."""
    names = sorted(os.listdir(WINE_FONTS)) if os.path.isdir(WINE_FONTS) else []
    if not names:
        raise RuntimeError(f"no fonts in {WINE_FONTS}: install fonts-wine (make deps)")
    folder = fonts_folder(prefix)
    os.makedirs(folder, exist_ok=True)
    for name in names:
        shutil.copyfile(os.path.join(WINE_FONTS, name), os.path.join(folder, name))


class WinePrefix:
    """A copy of the template in folder/prefix, with its own HOME and a wineserver kept
    running while the block lasts."""

    def __init__(self, template, folder):
        self.folder = folder
        self.prefix = os.path.join(folder, "prefix")
        self.home = os.path.join(folder, "home")
        os.makedirs(self.home, exist_ok=True)
        shutil.copytree(template, self.prefix, symlinks=True)
        self.env = wine_env(self.prefix, self.home)
        self.user = getpass.getuser()

    def __enter__(self):
        _run(["wineserver", "-p"], self.env, os.path.join(self.folder, "wine.log"))
        # Wine's services start with the first program and keep what it inherited open.
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return False

    def run(self, *args, timeout=300, check=True, cwd=None):
        """A Windows program (a Unix path or a Windows one) and its arguments, started in
        cwd (a Unix path; this folder's by default); returns (exit code, output)."""
        done = subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=timeout, cwd=cwd or self.folder)
        output = done.stdout.decode("utf-8", "replace")
        if check and done.returncode != 0:
            raise AssertionError(f"wine {' '.join(args)} ended with {done.returncode}: {output}")
        return done.returncode, output

    # -- places ---------------------------------------------------------------------

    def windows_path(self, *parts):
        """A path under the user's profile, as Windows writes it."""
        return "\\".join(["C:\\users", self.user, *parts])

    def unix(self, windows_path):
        """The Unix path of a C: path."""
        drive, rest = windows_path[:2], windows_path[2:]
        if drive.upper() != "C:":
            raise ValueError(f"not on C: {windows_path}")
        return os.path.join(self.prefix, "drive_c", *[p for p in rest.split("\\") if p])

    def profile(self, *parts):
        return self.unix(self.windows_path(*parts))

    # -- the registry ---------------------------------------------------------------

    def registry_key(self, key):
        """The values of a registry key as {name: text or number}, or None when it is missing."""
        out = os.path.join(self.folder, "export.reg")
        code, _ = self.run("reg", "export", key, "Z:" + out.replace("/", "\\"), "/y", check=False)
        if code != 0:
            return None
        with open(out, "rb") as f:
            text = f.read().decode("utf-16")
        os.remove(out)
        values = {}
        for line in text.splitlines():
            if not line.startswith('"'):
                continue
            name, _, value = line.partition("=")
            name = name.strip('"')
            if value.startswith('"'):
                values[name] = value[1:-1].replace('\\\\', '\\').replace('\\"', '"')
            elif value.startswith("dword:"):
                values[name] = int(value[6:], 16)
            else:
                values[name] = value
        return values


def read_shortcut(path):
    """What a Windows shortcut (.lnk, the Shell Link format) starts: {"target",
    "working_dir", "arguments", "icon", "name"}; the working folder is the shortcut's
    "Iniciar en"."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x4c\x00\x00\x00":
        raise ValueError(f"{path} is no shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    pos, found = 76, {}
    if flags & 0x01:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & 0x02:  # HasLinkInfo: the target's local path
        size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, pos)
        if info_flags & 0x01:
            found["target"] = data[pos + base:data.index(b"\0", pos + base)].decode("cp1252")
        pos += size
    wide = flags & 0x80
    for bit, name in ((0x04, "name"), (0x08, "relative_path"), (0x10, "working_dir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            length = count * 2 if wide else count
            # Wine counts a closing NUL that Windows leaves out.
            found[name] = data[pos + 2:pos + 2 + length].decode("utf-16-le" if wide else "cp1252").rstrip("\0")
            pos += 2 + length
    return found
