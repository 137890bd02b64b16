#!/usr/bin/python3
# Reads a 3-D (red and cyan) picture back with Pillow and compares it with
# the canvas it was made from:
#   e2e_picture3d_check.py <canvas.png> <picture.jpg>
# Its red must be the canvas's luminance, its green and blue the canvas
# moved 7 pixels left (within the JPEG's loss), and the shift must be real:
# the unshifted canvas fits green and blue worse. Prints "ok" or what
# differs.
import math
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


if __name__ == "__main__":
    print(main(sys.argv[1], sys.argv[2]))
