"""Reads assets/icons.txt. Run as a program, writes the Icon enumeration: icon_table.py TABLE HEADER"""

import collections
import sys

from packing import GENERATED_NOTICE, write_if_changed

ICON_COUNT = 348

IconRow = collections.namedtuple("IconRow", "number name width height layers")


def read_icon_table(path):
    icons = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                number, name, size, *layers = line.split()
                icons.append(IconRow(int(number), name, *map(int, size.split("x")), layers))
    return icons


def enumeration(icons):
    enumerators = "".join(f"    {icon.name} = {icon.number},\n" for icon in icons)
    return (f"{GENERATED_NOTICE}#pragma once\n\n#include <cstdint>\n\n"
            f"inline constexpr int icon_count = {ICON_COUNT};\n\n"
            f"enum class Icon : int16_t {{\n    none = -1,\n{enumerators}}};\n")


if __name__ == "__main__":
    write_if_changed(sys.argv[2], enumeration(read_icon_table(sys.argv[1])))
