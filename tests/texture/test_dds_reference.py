"""The uncompressed DDS layouts decoded by our library and by a reference decoder, compared
pixel for pixel: Pillow for the layouts it reads, ImageMagick for the 16-bit ones and for
32-bit data without alpha. (The S3TC formats are checked on the GPU side, in
CompressedTextureTest, since our library hands their blocks to OpenGL undecoded.)

Our rule differs from both references on purpose in one way: a DDS file's first row becomes
texture row 0, as with the compressed blocks that go to OpenGL unchanged, so the upright
picture our tool writes is the references' picture upside down.
"""
import random

from PIL import ImageOps

import reference
from tga_dds_images import DDPF_ALPHAPIXELS, DDPF_LUMINANCE, DDPF_RGB, uncompressed_dds

# name: (pixel-format flags, bits per pixel, red, green, blue and alpha masks, our mode, reference)
LAYOUTS = {
    "bgr24": (DDPF_RGB, 24, (0xFF0000, 0xFF00, 0xFF, 0), "RGB", "Pillow"),
    "bgra32": (DDPF_RGB | DDPF_ALPHAPIXELS, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), "RGBA", "Pillow"),
    "rgba32": (DDPF_RGB | DDPF_ALPHAPIXELS, 32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000), "RGBA", "Pillow"),
    "luminance8": (DDPF_LUMINANCE, 8, (0xFF, 0, 0, 0), "RGB", "Pillow"),
    "luminance-alpha16": (DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 16, (0xFF, 0, 0, 0xFF00), "RGBA", "Pillow"),
    "bgrx32": (DDPF_RGB, 32, (0xFF0000, 0xFF00, 0xFF, 0), "RGB", "ImageMagick"),
    "rgb565": (DDPF_RGB, 16, (0xF800, 0x07E0, 0x001F, 0), "RGB", "ImageMagick"),
    "argb1555": (DDPF_RGB | DDPF_ALPHAPIXELS, 16, (0x7C00, 0x03E0, 0x001F, 0x8000), "RGBA", "ImageMagick"),
    "argb4444": (DDPF_RGB | DDPF_ALPHAPIXELS, 16, (0x0F00, 0x00F0, 0x000F, 0xF000), "RGBA", "ImageMagick"),
}

SIZES = [(37, 23), (1, 5), (64, 3)]


def main():
    rng = random.Random(1484)
    failures = reference.Failures()
    counts = {"Pillow": 0, "ImageMagick": 0}
    with reference.ScratchFolder() as scratch:
        for name, (pixel_flags, bit_count, masks, mode, reference_name) in LAYOUTS.items():
            for width, height in SIZES:
                label = f"{name}-{width}x{height}"
                path = scratch.write(label + ".dds",
                                     uncompressed_dds(rng, width, height, pixel_flags, bit_count, masks))
                ours = reference.decode_ours(path)
                if ours is None:
                    failures.check(False, f"{label}: our loader refused it")
                    continue
                failures.check(ours.mode == mode, f"{label}: {ours.mode}, expected {mode}")
                if reference_name == "Pillow":
                    theirs = reference.decode_with_pillow(path, ours.mode)
                else:
                    theirs = reference.decode_with_imagemagick_as_png32(path, ours.mode, scratch.name)
                counts[reference_name] += 1
                difference = reference.max_difference(ours, ImageOps.flip(theirs))
                failures.check(difference == 0, f"{label}: differs from {reference_name} by up to {difference}")
    print(f"compared {counts['Pillow']} DDS images with Pillow and {counts['ImageMagick']} with ImageMagick")
    failures.finish("DDS reference comparison")


if __name__ == "__main__":
    main()
