#!/usr/bin/python3
# Reads an exported picture back with Pillow and compares it with the
# canvas as the window showed it:
#   e2e_exporter_check.py jpeg <canvas.png> <picture.jpeg>
# Prints "ok", or says what differs.
import math
import sys

from PIL import Image, ImageChops

MIN_JPEG_PSNR = 30.0


def psnr(a, b):
    histogram = ImageChops.difference(a, b).histogram()
    squares = sum((index % 256) ** 2 * count for index, count in enumerate(histogram))
    mse = squares / (a.width * a.height * 3)
    return math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)


def main(args):
    if len(args) != 3 or args[0] != "jpeg":
        print("usage: e2e_exporter_check.py jpeg <canvas.png> <picture.jpeg>")
        return 1
    canvas = Image.open(args[1]).convert("RGB")
    picture = Image.open(args[2])
    if picture.format != "JPEG":
        print(f"the picture is {picture.format}, not a JPEG")
        return 1
    picture = picture.convert("RGB")
    if picture.size != canvas.size:
        print(f"the picture is {picture.size}, the canvas {canvas.size}")
        return 1
    value = psnr(canvas, picture)
    if value < MIN_JPEG_PSNR:
        print(f"the picture differs from the canvas: PSNR {value:.1f} dB")
        return 1
    print("ok")
    return 0


sys.exit(main(sys.argv[1:]))
