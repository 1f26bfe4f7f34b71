"""The few fields of a Windows program or DLL (the PE format) that the Windows tests read:
the header's time, the export table's time, and which part of the file an offset is in.

    pe = PeFile(data)
    pe.timestamp, pe.export_timestamp (None without exports), pe.place(offset)
"""

import struct


class PeFile:
    def __init__(self, data):
        if data[:2] != b"MZ":
            raise ValueError("not a PE file")
        self.data = data
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self._header = header
        count, optional_size = struct.unpack_from("<H", data, header + 6)[0], struct.unpack_from("<H", data, header + 20)[0]
        self.timestamp = struct.unpack_from("<I", data, header + 8)[0]
        optional = header + 24
        # PE32+ (64 bits) keeps its data directories 112 bytes into the optional header.
        directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
        self._exports = struct.unpack_from("<I", data, directories)[0]  # the first directory, its address
        table = optional + optional_size
        self.headers_end = table + 40 * count
        self.sections = []  # (name, virtual address, virtual size, file offset, size in the file)
        for i in range(count):
            entry = table + 40 * i
            name = data[entry:entry + 8].rstrip(b"\0").decode(errors="replace")
            virtual_size, address, size, start = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((name, address, virtual_size, start, size))

    def offset_of(self, address):
        for _, start, virtual_size, raw, size in self.sections:
            if start <= address < start + max(virtual_size, size):
                return raw + address - start
        raise ValueError(f"no section holds the address {address:#x}")

    @property
    def export_timestamp(self):
        """The export table's time, or None for a file that exports nothing."""
        if not self._exports:
            return None
        return struct.unpack_from("<I", self.data, self.offset_of(self._exports) + 4)[0]

    def place(self, offset):
        """"header", or the section and the offset inside it."""
        if offset < self.headers_end:
            return "header"
        for name, _, _, raw, size in self.sections:
            if raw <= offset < raw + size:
                return f"{name}+{offset - raw:#x}"
        return "past the sections"
