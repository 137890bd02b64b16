#!/usr/bin/python3
# Compares the background record taken out of a saved picture with the
# archive tool (a 24-byte record header, then the image data) with the
# photo fitted to the canvas here, by Pillow: the photo scaled to fit,
# centred, white around it.
#   e2e_photopane_background.py <record> <photo> <width> <height>
# Prints what it found; ends with 0 when they agree, else 1.
import io
import sys

from PIL import Image, ImageChops

RECORD_HEADER = 24

record, photo_path = sys.argv[1], sys.argv[2]
width, height = int(sys.argv[3]), int(sys.argv[4])

data = open(record, "rb").read()
saved = Image.open(io.BytesIO(data[RECORD_HEADER:])).convert("RGB")
if saved.size != (width, height):
    print(f"the background is {saved.size[0]}x{saved.size[1]}, not {width}x{height}")
    sys.exit(1)

photo = Image.open(photo_path).convert("RGB")
scale = min(width / photo.size[0], height / photo.size[1])
fitted = photo.resize((round(photo.size[0] * scale), round(photo.size[1] * scale)), Image.BILINEAR)
expected = Image.new("RGB", (width, height), (255, 255, 255))
expected.paste(fitted, ((width - fitted.size[0]) // 2, (height - fitted.size[1]) // 2))

# Pixels off by more than a little (the scalers differ at the photo's edges
# and where its colours meet).
difference = ImageChops.difference(saved, expected).convert("L")
off = sum(1 for value in difference.getdata() if value > 24)
share = off / (width * height)
print(f"{off} of {width * height} pixels differ from the photo fitted")
sys.exit(0 if share < 0.01 else 1)
