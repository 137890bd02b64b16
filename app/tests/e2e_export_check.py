#!/usr/bin/python3
# Reads the exported pictures back with readers of their own (Pillow, and
# poppler's pdfinfo and pdftoppm) and compares them with the canvas as the
# window showed it:
#   e2e_export_check.py <canvas.png> <exports folder> <scratch folder>
# Prints "ok" and ends with 0, or says what differs and ends with 1.
import math
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageChops

MIN_JPEG_PSNR = 30.0
# Mean difference per channel allowed between the canvas and the PDF page
# drawn at 72 dpi (the renderer smooths the picture's edges).
MAX_PDF_MEAN_DIFFERENCE = 6.0


def rgb(path):
    return Image.open(path).convert("RGB")


def differences(a, b):
    # The histogram of an RGB picture holds 256 counts per band, one band
    # after the other.
    histogram = ImageChops.difference(a, b).histogram()
    return [(index % 256, count) for index, count in enumerate(histogram) if count]


def psnr(a, b):
    squares = sum(count * value * value for value, count in differences(a, b))
    mse = squares / (a.width * a.height * 3)
    return math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)


def mean_difference(a, b):
    total = sum(value * count for value, count in differences(a, b))
    return total / (a.width * a.height * 3)


def main(canvas_path, folder, scratch):
    canvas = rgb(canvas_path)
    problems = []
    for name in ("picture.bmp", "picture.tif"):
        picture = rgb(folder / name)
        if picture.size != canvas.size:
            problems.append(f"{name} is {picture.size}, the canvas {canvas.size}")
        elif ImageChops.difference(picture, canvas).getbbox() is not None:
            box = ImageChops.difference(picture, canvas).getbbox()
            problems.append(f"{name} differs from the canvas inside {box}")
    jpeg = rgb(folder / "picture.jpg")
    if jpeg.size != canvas.size:
        problems.append(f"picture.jpg is {jpeg.size}, the canvas {canvas.size}")
    elif psnr(jpeg, canvas) < MIN_JPEG_PSNR:
        problems.append(f"picture.jpg has a PSNR of {psnr(jpeg, canvas):.1f} dB")

    pdf = folder / "picture.pdf"
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    pages = fields.get("Pages", "").strip()
    size = fields.get("Page size", "").split()
    if pages != "1":
        problems.append(f"the PDF has {pages or 'no'} pages")
    if len(size) < 3 or (float(size[0]), float(size[2])) != (canvas.width, canvas.height):
        problems.append(f"the PDF's page is {' '.join(size)}, the canvas {canvas.size}")
    base = scratch / "pdf_page"
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", str(pdf), str(base)],
                   check=False)
    page_png = base.with_suffix(".png")
    if not page_png.exists():
        problems.append("pdftoppm drew no page")
    else:
        page = rgb(page_png)
        if page.size != canvas.size:
            problems.append(f"the PDF's page draws at {page.size}")
        elif mean_difference(page, canvas) > MAX_PDF_MEAN_DIFFERENCE:
            problems.append(f"the PDF's page differs by {mean_difference(page, canvas):.1f}")

    if problems:
        print("; ".join(problems))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])))
