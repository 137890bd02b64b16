#!/usr/bin/python3
# Reads a picture record taken out of a saved picture with the archive tool
# (a 24-byte record header, then the image data) with Pillow:
#   e2e_saveopen_check.py <record> <width> <height>
# Prints the size it read; ends with 0 when it is the one given, else 1.
import io
import sys

from PIL import Image

RECORD_HEADER = 24

data = open(sys.argv[1], "rb").read()
image = Image.open(io.BytesIO(data[RECORD_HEADER:]))
image.load()
print(f"{image.format} {image.size[0]}x{image.size[1]}")
sys.exit(0 if image.size == (int(sys.argv[2]), int(sys.argv[3])) else 1)
