"""Merges the text areas into the built-in catalog.

usage: texts.py AREA_FOLDER OUTPUT_FOLDER

An area is a UTF-8 file AREA.txt of "number<TAB>name<TAB>wording" lines and "#" comments. In a wording \\n, \\t, \\e,
\\\\ and \\xHH are escapes, and \\s is a blank that an editor will not trim. Each area becomes a header AREA.h, so a
new text recompiles only its own area; built_in.inc holds all wordings in order of number.
"""
import re
import sys
from collections import namedtuple
from pathlib import Path

Text = namedtuple("Text", "number name wording place")

ESCAPES = {"n": "\n", "t": "\t", "e": "\x1b", "s": " ", "\\": "\\"}


def unescape(match):
    return chr(int(match[1][1:], 16)) if len(match[1]) == 3 else ESCAPES[match[1]]


def read_area(path, problems):
    for line_number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        place = f"{path.name}:{line_number}"
        fields = re.fullmatch(r"(\d{1,4})\t([a-z][a-z0-9_]*)\t(.*)", line)
        if not fields:
            problems.append(f"{place}: expected number<TAB>name<TAB>wording")
            continue
        try:
            wording = re.sub(r"\\(x[0-9a-fA-F]{2}|[ntes\\])", unescape, fields[3]).encode("latin-1")
        except UnicodeEncodeError:
            problems.append(f"{place}: the wording is not Latin-1")
            continue
        yield Text(int(fields[1]), fields[2], wording, place)


def merge(texts, problems):
    by_number, by_name = {}, {}
    for text in texts:
        first = by_number.setdefault(text.number, text)
        if first.wording != text.wording:
            problems.append(f"{text.place}: text {text.number} has another wording at {first.place}")
        first = by_name.setdefault(text.name, text)
        if first.number != text.number:
            problems.append(f"{text.place}: the name {text.name} is text {first.number} at {first.place}")
    return by_number


def literal(wording):
    plain = lambda byte: 32 <= byte < 127 and chr(byte) not in '"\\?'
    return '"' + "".join(chr(byte) if plain(byte) else f"\\{byte:03o}" for byte in wording) + '"'


def header(texts):
    lines = ["#pragma once", "", '#include "core/catalog.h"', "", "namespace Text {"]
    for text in texts:
        # Several areas may declare the same text.
        lines += [f"#ifndef TEXT_{text.name}", f"#define TEXT_{text.name}",
                  f"inline constexpr TextId {text.name}{{{text.number}}};", "#endif"]
    return lines + ["} // namespace Text"]


def table(by_number):
    return [literal(by_number[number].wording if number in by_number else b"") + ","
            for number in range(max(by_number) + 1)]


def write_if_changed(path, lines):
    contents = "\n".join(["// Generated from assets/texts.", *lines, ""])
    if not path.exists() or path.read_text() != contents:
        path.write_text(contents)


def main(source, output):
    problems = []
    areas = {path.stem: list(read_area(path, problems)) for path in sorted(source.glob("*.txt"))}
    by_number = merge((text for texts in areas.values() for text in texts), problems)
    if problems:
        sys.exit("\n".join(problems))
    output.mkdir(parents=True, exist_ok=True)
    for area, texts in areas.items():
        write_if_changed(output / f"{area}.h", header(texts))
    write_if_changed(output / "built_in.inc", table(by_number))


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
