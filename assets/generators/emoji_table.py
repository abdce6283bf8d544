"""Writes "emoji.dat" (src/core/emoji.cpp has the layout) from the Unicode list and the colour emoji font.

usage: emoji_table.py OUTPUT
"""
import io
import re
import struct
import sys
import unicodedata
import zlib
from collections import namedtuple
from pathlib import Path

from emoji import EMOJI_DATA
from fontTools.ttLib import TTFont
from PIL import Image

UNICODE_LIST = "/usr/share/unicode/emoji/emoji-test.txt"
FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
SIDE = 64
COLOURS = 256
LONGEST_NAME = 80
EMOJI_SELECTOR = 0xFE0F
SKIN_TONES = range(0x1F3FB, 0x1F400)

Emoji = namedtuple("Emoji", "code_points group description")


def read_unicode_list():
    """Returns the emoji in order of group, and the number of groups.

    Skin tones and other components come last and belong to no group: they are shown, but do not flood the picker.
    """
    grouped, ungrouped, groups = [], [], []
    for line in Path(UNICODE_LIST).read_text(encoding="utf-8").splitlines():
        if line.startswith("# group:") and "Component" not in line:
            groups.append(line)
        entry = re.match(r"([0-9A-F ]+); (fully-qualified|component) +# \S+ E[\d.]+ (.*)", line)
        if not entry:
            continue
        code_points = [int(digits, 16) for digits in entry[1].split()]
        if entry[2] == "component" or any(point in SKIN_TONES for point in code_points):
            ungrouped.append(Emoji(code_points, 0xFF, entry[3]))
        else:
            grouped.append(Emoji(code_points, len(groups) - 1, entry[3]))
    return grouped + ungrouped, len(groups)


def as_name(words):
    words = unicodedata.normalize("NFKD", words.lower().replace("#", "hash").replace("*", "asterisk"))
    words = words.encode("ascii", "ignore").decode()
    return re.sub(r"[^a-z0-9]+", "_", words).strip("_")[:LONGEST_NAME]


def choose_names(emoji_list):
    """The customary short alias where there is one, else the description. "10:100:5" must stay a text: no numbers."""
    taken = set()
    for emoji in emoji_list:
        aliases = EMOJI_DATA.get("".join(map(chr, emoji.code_points)), {}).get("alias", [])
        candidates = [alias.strip(":") for alias in aliases if re.fullmatch(r":[a-z][a-z0-9_]{2,}:", alias)]
        candidates += [as_name(emoji.description), as_name(emoji.description)[:70] + f"_{len(taken)}"]
        name = next(name for name in candidates if name not in taken)
        taken.add(name)
        yield name.encode()


def read_pictures(emoji_list):
    """The font's PNG for each emoji: a single character's own, or that of the ligature of a sequence."""
    font = TTFont(FONT)
    characters, pictures = font.getBestCmap(), font["CBDT"].strikeData[0]
    ligatures = {(first, *ligature.Component): ligature.LigGlyph
                 for lookup in font["GSUB"].table.LookupList.Lookup for table in lookup.SubTable
                 for first, entries in getattr(table, "ligatures", {}).items() for ligature in entries}
    for emoji in emoji_list:
        glyphs = tuple(characters.get(point) for point in emoji.code_points if point != EMOJI_SELECTOR)
        picture = pictures.get(ligatures.get(glyphs)) or pictures.get(glyphs[0])
        yield picture.imageData if picture else None


def pack_glyph(png):
    if png is None:
        return b""
    picture = Image.open(io.BytesIO(png)).convert("RGBA")
    margin = (picture.width - picture.height) // 2
    picture = picture.resize((SIDE, SIDE), Image.LANCZOS, (margin, 0, margin + picture.height, picture.height))
    indexed = picture.quantize(COLOURS, Image.FASTOCTREE, dither=Image.NONE)
    indexes = indexed.tobytes()
    channels = iter(indexed.getpalette("RGBA")[:4 * (max(indexes) + 1)])
    palette = b"".join(bytes([alpha, *((value * alpha + 127) // 255 for value in (red, green, blue))])
                       for red, green, blue, alpha in zip(channels, channels, channels, channels))
    return bytes([max(indexes)]) + palette + zlib.compress(indexes, wbits=-15)


def numbers(values):
    return b"".join(struct.pack(">H", value) for value in values)


def main(output):
    emoji_list, group_count = read_unicode_list()
    names = list(choose_names(emoji_list))
    glyphs = [pack_glyph(png) for png in read_pictures(emoji_list)]

    count = len(emoji_list)
    tails = [bytes([emoji.group, len(emoji.code_points)])
             + b"".join(point.to_bytes(3, "big") for point in emoji.code_points) + bytes([len(name)]) + name
             for emoji, name in zip(emoji_list, names)]
    records_size = sum(6 + len(tail) for tail in tails)
    header = b"CVEM" + struct.pack(">HHHHI", 1, count, SIDE, group_count, records_size)
    starts = numbers([emoji.group for emoji in emoji_list].index(group) for group in range(group_count))
    indexes = (numbers(sorted(range(count), key=lambda number: emoji_list[number].code_points[0]))
               + numbers(sorted(range(count), key=names.__getitem__)))

    records, offset = [], len(header) + len(starts) + records_size + len(indexes)
    for glyph, tail in zip(glyphs, tails):
        records.append(struct.pack(">IH", offset, len(glyph)) + tail)
        offset += len(glyph)
    output.write_bytes(b"".join([header, starts, *records, indexes, *glyphs]))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
