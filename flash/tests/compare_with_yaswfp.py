#!/usr/bin/python3
"""Compares what the engine reads from each fixture movie with what a second,
independent reader (python3-yaswfp) reads: the header, the tag codes and
body lengths, character ids, style and glyph counts, fill styles (colours,
gradient stops and matrices, bitmap ids), and display depths.

usage: compare_with_yaswfp.py DUMP_PROGRAM FIXTURE_FOLDER
"""

import json
import pathlib
import subprocess
import sys

from yaswfp import helpers, swfparser

# Body lengths of the tags yaswfp parses come from its length guard.
guarded_lengths = []


class RecordingGuard(helpers.ReadQuantityController):
    def __init__(self, src, should):
        guarded_lengths.append(should)
        super().__init__(src, should)


swfparser.ReadQuantityController = RecordingGuard
CODES = {name: code for code, name in swfparser.TAG_NAMES.items()}
# Tags that define a character: where yaswfp keeps its id, else the first
# two bytes of the raw body.
ID_FIELDS = ("ShapeId", "FontID", "CharacterID", "CharacterId")
DEFINES = {2, 6, 7, 10, 11, 14, 17, 20, 21, 22, 23, 32, 33, 34, 35, 36, 39, 48, 60}
# Tags the engine models, which yaswfp must parse rather than keep raw.
MUST_PARSE = {2, 22, 32, 11, 33, 48}


def u16(b, at):
    return b[at] | b[at + 1] << 8


def signed(raw, bits):
    """yaswfp reads MATRIX fields unsigned: their two's complement value."""
    if not bits or raw is None:
        return 0
    return raw - (1 << bits) if raw >= 1 << (bits - 1) else raw


def matrix(m):
    scale = ([signed(m.ScaleX, m.NScaleBits), signed(m.ScaleY, m.NScaleBits)]
             if m.HasScale else [65536, 65536])
    rotate = ([signed(m.RotateSkew0, m.NRotateBits), signed(m.RotateSkew1, m.NRotateBits)]
              if m.HasRotate else [0, 0])
    translate = [signed(m.TranslateX, m.NTranslateBits), signed(m.TranslateY, m.NTranslateBits)]
    return scale + rotate + translate


def colour(c):
    return list(c) + [255] * (4 - len(c))


def fill_style(s):
    if s.FillStyleType == 0x00:
        return [0, colour(s.Color)]
    if s.FillStyleType in (0x10, 0x12):
        stops = [[r.Ratio] + colour(r.Color) for r in s.Gradient.GradientRecords]
        return [s.FillStyleType, stops, matrix(s.GradientMatrix)]
    return [s.FillStyleType, s.BitmapId, matrix(s.BitmapMatrix)]


def skip_inner(tags, lengths):
    for t in tags:
        if type(t).__name__ != "UnknownObject":
            next(lengths)
        skip_inner(getattr(t, "ControlTags", []), lengths)


def second_reader(path):
    guarded_lengths.clear()
    with open(path, "rb") as f:
        parsed = swfparser.SWFParser(f)
    h = parsed.header
    frame = list(h.FrameSize)
    out = {"version": h.Version, "length": h.FileLength, "frame": frame,
           "rate": h.FrameRate, "count": h.FrameCount, "tags": []}
    lengths = iter(guarded_lengths)
    for t in parsed.tags:
        kind = type(t).__name__
        name = t.name
        if name.startswith("UnspecifiedObject(tag="):
            code = int(name[len("UnspecifiedObject(tag="):-1])
        else:
            code = CODES[name]
        raw = getattr(t, "raw_payload", None)
        # Unparsed tags never passed the guard; failing ones did.
        length = len(raw) if kind == "UnknownObject" else next(lengths)
        # A sprite's own tags passed the guard after it.
        skip_inner(getattr(t, "ControlTags", []), lengths)
        entry = {"code": code, "length": length, "parsed": kind not in ("UnknownObject", "FailingObject")}
        if code in DEFINES:
            ids = [getattr(t, f) for f in ID_FIELDS if hasattr(t, f)]
            entry["id"] = ids[0] if ids else u16(raw, 0)
        shapes = getattr(t, "Shapes", None)
        if shapes is not None:
            fills, lines = shapes.FillStyles, shapes.LineStyles
            entry["fills"] = getattr(fills, "FillStyleCountExtended", fills.FillStyleCount)
            entry["lines"] = getattr(lines, "LineStyleCountExtended", lines.LineStyleCount)
            entry["styles"] = [fill_style(s) for s in fills.FillStyles]
        if code in (10, 48):
            # DefineFont: the offset table's first entry is twice the count.
            entry["glyphs"] = t.NumGlyphs if hasattr(t, "NumGlyphs") else u16(raw, 2) // 2
        if hasattr(t, "Depth"):
            entry["depth"] = t.Depth
        elif code == 4:
            entry["depth"] = u16(raw, 2)
        out["tags"].append(entry)
    return out


def main():
    dump, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = 0
    movies = sorted(p for p in folder.glob("*.swf") if not p.name.endswith("-compressed.swf"))
    if not movies:
        print("no fixture movies in", folder)
        return 1
    for path in movies:
        ours = json.loads(subprocess.run([dump, str(path)], check=True, capture_output=True,
                                         text=True).stdout)
        theirs = second_reader(path)
        problems = []
        for key in ("version", "length", "frame", "rate", "count"):
            if ours[key] != theirs[key]:
                problems.append(f"header {key}: ours {ours[key]}, yaswfp {theirs[key]}")
        if len(ours["tags"]) != len(theirs["tags"]):
            problems.append(f"tag count: ours {len(ours['tags'])}, yaswfp {len(theirs['tags'])}")
        for i, (a, b) in enumerate(zip(ours["tags"], theirs["tags"])):
            if b["code"] in MUST_PARSE and not b["parsed"]:
                problems.append(f"tag {i} (code {b['code']}): yaswfp could not parse it")
            for key in ("code", "length", "id", "fills", "lines", "styles", "glyphs", "depth"):
                if key in a or key in b:
                    if a.get(key) != b.get(key):
                        problems.append(f"tag {i} {key}: ours {a.get(key)}, yaswfp {b.get(key)}")
        status = "ok" if not problems else "DIFFERENT"
        print(f"{path.name}: {len(ours['tags'])} tags {status}")
        for p in problems:
            print("   ", p)
        failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
