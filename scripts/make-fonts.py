#!/usr/bin/python3
"""Builds the two panel typefaces from Debian's Roboto Condensed.

The panel face is "KWEP Panel Cn": Roboto Condensed Regular and Bold, cut down to
the characters the panel draws, renamed, and given a legacy 'kern' table because
JUCE 7 on Linux reads kerning only from there (it ignores GPOS).

Run with Debian's python3 (python3-fonttools, fonts-roboto-unhinted). The output
is committed; the build does not run this.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont, newTable
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

SOURCE_DIR = "/usr/share/fonts/truetype/roboto/unhinted"
FAMILY = "KWEP Panel Cn"
POSTSCRIPT_FAMILY = "KWEPPanelCn"

CODEPOINTS = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x100))
    + [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2192, 0x2212]
)

# A format-0 subtable holds at most this many pairs (its search fields are 16 bits).
MAX_KERN_PAIRS = 10920


def pair_kerning(font):
    """Horizontal pair adjustments of the GPOS 'kern' feature, as {(left, right): value}."""
    pairs = {}
    if "GPOS" not in font:
        return pairs
    gpos = font["GPOS"].table
    lookup_ids = set()
    for record in gpos.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            lookup_ids.update(record.Feature.LookupListIndex)
    for index in sorted(lookup_ids):
        lookup = gpos.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if getattr(sub, "LookupType", 2) != 2 and lookup.LookupType not in (2, 9):
                continue
            if not hasattr(sub, "Format"):
                continue
            coverage = sub.Coverage.glyphs
            if sub.Format == 1:
                for first, pair_set in zip(coverage, sub.PairSet):
                    for record in pair_set.PairValueRecord:
                        value = getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
                        if value:
                            pairs.setdefault((first, record.SecondGlyph), value)
            elif sub.Format == 2:
                class1 = sub.ClassDef1.classDefs
                class2 = sub.ClassDef2.classDefs
                seconds = {}
                for glyph, cls in class2.items():
                    seconds.setdefault(cls, []).append(glyph)
                for first in coverage:
                    record1 = sub.Class1Record[class1.get(first, 0)]
                    for cls2, record2 in enumerate(record1.Class2Record):
                        value = getattr(record2.Value1, "XAdvance", 0) if record2.Value1 else 0
                        if not value or cls2 == 0:
                            continue
                        for second in seconds.get(cls2, []):
                            pairs.setdefault((first, second), value)
    return pairs


def add_right_arrow(font, bold):
    """Roboto has no U+2192: draw a plain arrow on the minus sign's metrics."""
    cmap = font.getBestCmap()
    if 0x2192 in cmap:
        return
    minus = cmap.get(0x2212, cmap[ord("-")])
    glyf = font["glyf"]
    advance, _ = font["hmtx"][minus]
    upm = font["head"].unitsPerEm
    mid = int(upm * 0.33)
    half_shaft = int(upm * (0.045 if bold else 0.03))
    head_half = int(upm * 0.16)
    left = int(upm * 0.06)
    right = int(advance * 1.35) - left
    head_len = int(upm * 0.2)
    pen = TTGlyphPen(None)
    pen.moveTo((left, mid - half_shaft))
    pen.lineTo((left, mid + half_shaft))
    pen.lineTo((right - head_len, mid + half_shaft))
    pen.lineTo((right - head_len, mid + head_half))
    pen.lineTo((right, mid))
    pen.lineTo((right - head_len, mid - head_half))
    pen.lineTo((right - head_len, mid - half_shaft))
    pen.closePath()
    name = "arrowright"
    glyph = pen.glyph()
    glyf[name] = glyph
    glyph.recalcBounds(glyf)
    order = font.getGlyphOrder()
    if name not in order:
        font.setGlyphOrder(order + [name])
    font["hmtx"][name] = (int(advance * 1.35), left)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[0x2192] = name
    font["maxp"].numGlyphs = len(font.getGlyphOrder())


def add_legacy_kern(font):
    pairs = pair_kerning(font)
    if not pairs:
        return 0
    ordered = sorted(pairs.items(), key=lambda item: abs(item[1]), reverse=True)[:MAX_KERN_PAIRS]
    table = newTable("kern")
    table.version = 0
    sub = KernTable_format_0()
    sub.version = 0
    sub.coverage = 1
    sub.format = 0
    sub.kernTable = dict(ordered)
    table.kernTables = [sub]
    font["kern"] = table
    return len(ordered)


def rename(font, style):
    full = f"{FAMILY} {style}" if style != "Regular" else f"{FAMILY} Regular"
    names = {
        1: FAMILY,
        2: style,
        3: f"{POSTSCRIPT_FAMILY}-{style}",
        4: full,
        6: f"{POSTSCRIPT_FAMILY}-{style}",
        16: FAMILY,
        17: style,
    }
    table = font["name"]
    for record in list(table.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17):
            table.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def build(style, out_dir):
    source = os.path.join(SOURCE_DIR, f"RobotoCondensed-{style}.ttf")
    options = subset.Options()
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    options.hinting = False
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CODEPOINTS)
    subsetter.subset(font)
    add_right_arrow(font, style == "Bold")
    kerned = add_legacy_kern(font)
    for tag in ("GPOS", "GSUB", "GDEF"):
        if tag in font:
            del font[tag]
    rename(font, style)
    target = os.path.join(out_dir, f"KWEPPanelCn-{style}.ttf")
    font.save(target)
    missing = [cp for cp in CODEPOINTS if cp not in TTFont(target).getBestCmap()]
    print(f"{target}: {os.path.getsize(target)} bytes, {kerned} kerning pairs, missing {missing}")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "fonts")
    os.makedirs(out_dir, exist_ok=True)
    for style in ("Regular", "Bold"):
        build(style, out_dir)


if __name__ == "__main__":
    main()
