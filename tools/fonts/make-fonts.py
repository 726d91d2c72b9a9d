#!/usr/bin/python3
"""Makes the editor's embedded fonts from the Debian font packages installed on this machine.

    tools/fonts/make-fonts.py [OUTPUT_DIR]        (default: draw/assets/ of this work tree)

Writes (all sources under the SIL Open Font License 1.1):
  readout.ttf      family "DUNVESK Readout", Regular: the value readouts. Cut from Noto Sans
                   SemiCondensed Medium (fonts-noto-extra): lining digits of one width, so a changing
                   value does not jitter; medium strokes that hold up at 12-14 px light on dark; and
                   narrow enough that the widest readout, "+12.0 dB" at 14 px (about 51 px), stays on
                   one line in the smallest 59-unit dial after the layout padding of a sixth of the
                   size on each side (the full-width faces set it 54-56 px and wrap).
  ui-regular.ttf   family "DUNVESK Sans", Regular and Bold: the stand-in for "Segoe UI", which
  ui-bold.ttf      Linux and Wine lack. Noto Sans (fonts-noto-core) is a humanist sans of similar build.
  LICENSE-readout.txt, LICENSE-ui.txt: the licence that travels with each font.

Why new names: the OFL lets a modified font (a subset is one) be embedded and redistributed, but it
must not carry a Reserved Font Name, and "Noto" is a trademark named in the fonts themselves. Noto
declares no Reserved Font Name; we still give our subsets names of our own, so nothing we ship
claims to be the original, and keep the copyright and licence records as the OFL requires.

Outlines stay TrueType (glyf) with their hinting: GDI+ private font collections take TrueType, and
the hints keep 12-14 px text crisp when it is grid-fitted. The output is reproducible (timestamps
are the source's). Needs python3-fonttools, fonts-noto-core and fonts-noto-extra.
"""

import pathlib
import sys

try:
    from fontTools import subset
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("make-fonts: fontTools is missing; install the Debian package python3-fonttools "
             "and run this script with /usr/bin/python3")

NOTO = pathlib.Path("/usr/share/fonts/truetype/noto")

PRINTABLE_ASCII = range(0x20, 0x7F)
LATIN_1 = list(PRINTABLE_ASCII) + list(range(0xA0, 0x100))

# Readouts show numbers, signs, units and value names (params/value_text.cpp); all printable ASCII
# is kept so any typed entry shows, plus the multiplication sign and the dashes.
READOUT_CHARACTERS = list(PRINTABLE_ASCII) + [0xA0, 0xB0, 0xB5, 0xD7, 0x2013, 0x2014, 0x2212]

# The editor's labels, menus and notes: Latin-1 and the punctuation and symbols they use.
UI_CHARACTERS = LATIN_1 + [
    0x2013, 0x2014,                  # – —
    0x2018, 0x2019, 0x201C, 0x201D,  # ‘ ’ “ ”
    0x2022, 0x2026,                  # • …
    0x2039, 0x203A,                  # ‹ ›
    0x20AC, 0x2122, 0x2212,          # € ™ −
]

MINUS = 0x2212  # the sources lack it; made from the plus sign's bar (add_minus)

VENDOR = "DUNVESK"


class Face:
    def __init__(self, package, source, output, family, style, characters):
        self.package = package
        self.source = NOTO / source
        self.output = output
        self.family = family
        self.style = style
        self.characters = characters


FACES = [
    Face("fonts-noto-extra", "NotoSans-SemiCondensedMedium.ttf", "readout.ttf", "DUNVESK Readout", "Regular",
         READOUT_CHARACTERS),
    Face("fonts-noto-core", "NotoSans-Regular.ttf", "ui-regular.ttf", "DUNVESK Sans", "Regular", UI_CHARACTERS),
    Face("fonts-noto-core", "NotoSans-Bold.ttf", "ui-bold.ttf", "DUNVESK Sans", "Bold", UI_CHARACTERS),
]

LICENCES = {
    "LICENSE-readout.txt": [FACES[0]],
    "LICENSE-ui.txt": [FACES[1], FACES[2]],
}


def subset_options():
    options = subset.Options()
    options.hinting = True            # keep the TrueType instructions
    options.layout_features = []      # neither backend shapes text: layout tables are dead weight
    options.drop_tables += ["GDEF", "GPOS", "GSUB"]
    options.glyph_names = False       # post format 3
    options.notdef_outline = True     # a character we dropped shows as a box, not as nothing
    options.name_IDs = ["*"]
    options.name_legacy = True
    options.name_languages = ["*"]
    return options


def add_minus(font):
    """Adds U+2212 as the horizontal bar of the plus sign: same advance, same bar, so "+" and "−"
    line up in a column of readouts."""
    cmap = font.getBestCmap()
    if MINUS in cmap:
        return
    plus = cmap[ord("+")]
    glyf = font["glyf"]
    coordinates = glyf[plus].getCoordinates(glyf)[0]
    left = min(x for x, _ in coordinates)
    right = max(x for x, _ in coordinates)
    bar = sorted(y for x, y in coordinates if x == left)
    if len(bar) != 2:
        sys.exit("make-fonts: the plus sign is not a simple cross; cannot make the minus sign")
    pen = TTGlyphPen(None)
    pen.moveTo((left, bar[1]))  # clockwise, as TrueType outer contours are
    pen.lineTo((right, bar[1]))
    pen.lineTo((right, bar[0]))
    pen.lineTo((left, bar[0]))
    pen.closePath()
    glyf["minus"] = pen.glyph()
    font.setGlyphOrder(glyf.glyphOrder)
    font["hmtx"]["minus"] = (font["hmtx"][plus][0], left)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[MINUS] = "minus"


def english_name(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409)
    if record is None:
        sys.exit(f"make-fonts: the source font has no English name record {name_id}")
    return record.toUnicode()


def rename(font, face):
    """Replaces every name record by ours, on the Windows (3, 1, 0x409) and Mac (1, 0, 0) platforms."""
    copyright_notice = english_name(font, 0)
    version = english_name(font, 5).split(";")[0]
    licence = english_name(font, 13)
    licence_url = english_name(font, 14)
    source_name = english_name(font, 4)
    postscript = face.family.replace(" ", "") + "-" + face.style
    full = face.family if face.style == "Regular" else f"{face.family} {face.style}"
    names = {
        0: copyright_notice,
        1: face.family,
        2: face.style,
        3: f"{version.replace('Version ', '')};{VENDOR};{postscript}",
        4: full,
        5: version,
        6: postscript,
        8: VENDOR,
        10: f"Subset of {source_name} {version.replace('Version ', '')}, renamed; "
            "SIL Open Font License 1.1.",
        13: licence,
        14: licence_url,
    }
    # The one face of its family is its Regular style, whatever weight it was cut from.
    if face.style == "Regular":
        font["OS/2"].usWeightClass = 400
    table = font["name"]
    table.names = []
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def make_face(face, directory):
    if not face.source.is_file():
        sys.exit(f"make-fonts: {face.source} is missing; install the Debian package {face.package}")
    font = TTFont(str(face.source), recalcTimestamp=False)
    if "glyf" not in font:
        sys.exit(f"make-fonts: {face.source} has no TrueType outlines")
    subsetter = subset.Subsetter(subset_options())
    subsetter.populate(unicodes=face.characters)
    subsetter.subset(font)
    add_minus(font)
    rename(font, face)
    path = directory / face.output
    font.save(str(path))
    check(path, face)
    return path


def check(path, face):
    font = TTFont(str(path))
    cmap = font.getBestCmap()
    missing = [c for c in face.characters if c not in cmap]
    if "glyf" not in font or english_name(font, 1) != face.family:
        sys.exit(f"make-fonts: {path} came out wrong")
    if missing:
        sys.exit(f"make-fonts: {path.name} has no glyph for " + " ".join(f"U+{c:04X}" for c in missing))


def licence_text(package):
    """The OFL paragraph of the package's machine-readable copyright file, un-indented."""
    copyright_file = pathlib.Path("/usr/share/doc") / package / "copyright"
    if not copyright_file.is_file():
        sys.exit(f"make-fonts: {copyright_file} is missing; install the Debian package {package}")
    lines = copyright_file.read_text(encoding="utf-8").splitlines()
    # The stanza that holds the text: its heading line is followed by indented lines.
    starts = [i for i, line in enumerate(lines[:-1])
              if line == "License: OFL-1.1" and lines[i + 1].startswith(" ")]
    body = []
    for line in lines[starts[0] + 1:] if starts else []:
        if not line.startswith(" "):
            break
        body.append("" if line.strip() == "." else line[1:])
    if not body:
        sys.exit(f"make-fonts: no OFL text found in {copyright_file}")
    return "\n".join(body) + "\n"


def write_licence(path, faces):
    header = []
    for face in faces:
        font = TTFont(str(face.source))
        header.append(f"{face.output}: \"{face.family}\" {face.style}, a subset of "
                      f"{face.source.name} ({english_name(font, 5).split(';')[0]}) from the Debian "
                      f"package {face.package}, renamed.")
        header.append(f"  {english_name(font, 0)}")
    header.append("")
    header.append("These fonts are licensed under the SIL Open Font License, Version 1.1:")
    header.append("")
    path.write_text("\n".join(header) + "\n" + licence_text(faces[0].package), encoding="utf-8")


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "draw" / "assets"
    directory.mkdir(parents=True, exist_ok=True)
    for face in FACES:
        path = make_face(face, directory)
        print(f"{path}: {path.stat().st_size} bytes")
    for name, faces in LICENCES.items():
        path = directory / name
        write_licence(path, faces)
        print(f"{path}: {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
