"""Writes the rows of the country table, with the English and German names of iso-codes.

usage: countries.py TABLE OUTPUT
"""
import gettext
import json
import sys
from pathlib import Path

from texts import literal

ISO_CODES = "/usr/share/iso-codes/json/iso_3166-1.json"


def main(table, output):
    known = {entry["alpha_2"]: entry for entry in json.loads(Path(ISO_CODES).read_text(encoding="utf-8"))["3166-1"]}
    # Slim installations leave translations out; the names are then English.
    german = gettext.translation("iso_3166-1", "/usr/share/locale", ["de"], fallback=True)
    rows = []
    for line in table.read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            continue
        iso, dial, pattern, *names = line.split("\t")
        if not names:
            english = known[iso].get("common_name", known[iso]["name"])
            names = [english, german.gettext(english)]
        texts = [iso, dial.rstrip("*"), pattern.strip("-"), *names]
        fields = [literal(text.encode("latin-1", "replace")) for text in texts]
        rows.append("{" + ", ".join([*fields, "true" if dial.endswith("*") else "false"]) + "},\n")
    output.write_text("".join(rows))


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
