#!/usr/bin/python3
# Reads a 3-D (red and cyan) picture back with Pillow and compares it with
# the canvas it was made from:
#   e2e_picture3d_check.py <canvas.png> <picture.jpg>
#   e2e_picture3d_check.py movie <page.mov>
# Its red must be the canvas's luminance, its green and blue the canvas
# moved 7 pixels left (within the JPEG's loss), and the shift must be real:
# the unshifted canvas fits green and blue worse. Prints "ok" or what
# differs.
import json
import math
import subprocess
import sys

from PIL import Image

SHIFT = 7
MIN_PSNR = 30.0


def psnr(a, b):
    if not a:
        return 0.0
    mse = sum((x - y) * (x - y) for x, y in zip(a, b)) / len(a)
    return math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)


def main(canvas_path, picture_path):
    canvas = Image.open(canvas_path).convert("RGB")
    picture = Image.open(picture_path).convert("RGB")
    if picture.size != canvas.size:
        return f"the picture is {picture.size}, the canvas {canvas.size}"
    width, height = canvas.size
    c = canvas.load()
    p = picture.load()
    red, luma = [], []
    shifted, unshifted, got = [], [], []
    for y in range(height):
        for x in range(width - SHIFT):
            r, g, b = c[x, y]
            luma.append((r * 19595 + g * 38470 + b * 7471) >> 16)
            pr, pg, pb = p[x, y]
            red.append(pr)
            _, sg, sb = c[x + SHIFT, y]
            shifted += [sg, sb]
            unshifted += [g, b]
            got += [pg, pb]
    problems = []
    red_fit = psnr(red, luma)
    if red_fit < MIN_PSNR:
        problems.append(f"red against the canvas's luminance {red_fit:.1f} dB")
    shifted_fit = psnr(got, shifted)
    if shifted_fit < MIN_PSNR:
        problems.append(f"green and blue against the canvas moved left {shifted_fit:.1f} dB")
    unshifted_fit = psnr(got, unshifted)
    if unshifted_fit >= shifted_fit - 3:
        problems.append(
            f"green and blue fit the unshifted canvas as well ({unshifted_fit:.1f} dB)")
    return "; ".join(problems) if problems else "ok"


def movie(path):
    # The page as a movie, as ffprobe finds it: one H.264 stream of the
    # canvas's size in 1/600 s, one AAC stream, five seconds long.
    probe = subprocess.run(
        ["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", path],
        capture_output=True, text=True, check=False)
    if probe.returncode != 0:
        return "ffprobe cannot read it: " + probe.stderr.strip()
    found = json.loads(probe.stdout)
    streams = found.get("streams", [])
    video = [s for s in streams if s.get("codec_name") == "h264"]
    sound = [s for s in streams if s.get("codec_name") == "aac"]
    problems = []
    if len(video) != 1:
        problems.append(f"{len(video)} H.264 streams")
    else:
        v = video[0]
        if v.get("time_base") != "1/600":
            problems.append("time base " + str(v.get("time_base")))
        if (v.get("width"), v.get("height")) != (600, 452):
            problems.append(f"size {v.get('width')}x{v.get('height')}")
    if len(sound) != 1:
        problems.append(f"{len(sound)} AAC streams")
    duration = float(found.get("format", {}).get("duration", 0))
    if abs(duration - 5.0) > 0.1:
        problems.append(f"{duration} s long")
    return "; ".join(problems) if problems else "ok"


if __name__ == "__main__":
    if sys.argv[1] == "movie":
        print(movie(sys.argv[2]))
    else:
        print(main(sys.argv[1], sys.argv[2]))
