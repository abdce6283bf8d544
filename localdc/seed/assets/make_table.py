"""Makes the seeded world's pictures, sound and file, and writes them as the C++ table that assets.h declares."""

import io
import sys

from PIL import Image

import figures
import loops
import scenes
import voice

PHOTO_SIZES = (("m", 320), ("x", 800), ("y", 1280))
AVATAR_SIZES = (("a", 160), ("c", 640))
STICKER_SIZES = (("m", 128), ("", 512))
SCENIC_AVATARS = ("lake", "dawn", "night")


def encoded(image, kind, **options):
    output = io.BytesIO()
    image.save(output, kind, **options)
    return output.getvalue()


def sizes(name, image, widths, kind="JPEG"):
    for size_type, width in widths:
        scaled = image.resize((width, round(width * image.height / image.width)), Image.LANCZOS, reducing_gap=2)
        yield name, size_type, scaled.width, scaled.height, encoded(scaled, kind, quality=87)


def rows():
    for name in scenes.SCENES:
        image = scenes.landscape(name)
        yield from sizes(name, image, PHOTO_SIZES)
        if name in SCENIC_AVATARS:
            yield from sizes(f"{name}_avatar", image.crop((300, 0, 300 + image.height, image.height)), AVATAR_SIZES)
    for name in figures.PEOPLE:
        yield from sizes(name, figures.portrait(name), AVATAR_SIZES)
    for name in figures.EMBLEMS:
        yield from sizes(name, figures.emblem(name), AVATAR_SIZES)
    for mood in figures.MOODS:
        yield from sizes(f"raven_{mood}", figures.raven(mood), STICKER_SIZES, "WEBP")
    for name in figures.CUSTOM_EMOJI:
        yield from sizes(f"emoji_{name}", figures.custom_emoji(name), STICKER_SIZES, "WEBP")

    for name in loops.LOOPS:
        data, first_frame = loops.animation(name)
        yield from sizes(f"loop_{name}", first_frame, (("m", 90),))
        yield f"loop_{name}", "", loops.WIDTH, loops.HEIGHT, data

    town = scenes.town_map()
    yield from sizes("map", town, (("x", 600),))
    yield "route", "", 0, 0, encoded(town, "PDF", resolution=200, quality=95, creationDate=None, modDate=None)
    samples = voice.hum()
    yield "voice", "", 0, 0, voice.ogg_opus(samples)
    yield "waveform", "", 0, 0, voice.waveform(samples)


def main(output_path):
    escapes = [f"\\{byte:03o}" for byte in range(256)]
    with open(output_path, "w", encoding="ascii") as output:
        output.write('#include "localdc/seed/assets.h"\n\nstatic constexpr localdc::Asset rows[] = {\n')
        for name, size_type, width, height, data in rows():
            literal = "".join(escapes[byte] for byte in data)
            output.write(f'    {{"{name}", "{size_type}", {width}, {height}, {{"{literal}", {len(data)}}}}},\n')
        output.write("};\n\nconstinit const std::span<const localdc::Asset> localdc::asset_table = rows;\n")


if __name__ == "__main__":
    main(sys.argv[1])
