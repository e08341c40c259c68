"""KTX files through glintvale-texture: `convert` shows the picture upright whichever way the
orientation key says its rows run, the first face of a cube map and the first layer of an
array, and blocks exactly as the DDS path shows the same blocks; `info` names the container,
format, supercompression, levels, faces and layers."""
import glob
import os
import random

from PIL import Image

import reference
from image_files import dds, ktx


def bottom_row_first(picture):
    return picture.transpose(Image.Transpose.FLIP_TOP_BOTTOM).tobytes()


def block_levels(chain, width, height, levels, block_size):
    """The chain cut into its levels."""
    parts, at = [], 0
    for level in range(levels):
        w, h = max(width >> level, 1), max(height >> level, 1)
        size = ((w + 3) // 4) * ((h + 3) // 4) * block_size
        parts.append(chain[at:at + size])
        at += size
    return parts


def main():
    rng = random.Random(2024)
    failures = reference.Failures()
    picture = Image.frombytes("RGBA", (5, 3), rng.randbytes(5 * 3 * 4))
    top = picture.tobytes()
    bottom = bottom_row_first(picture)
    others = rng.randbytes(5 * 5 * 4 * 5)
    square = Image.frombytes("RGBA", (5, 5), rng.randbytes(5 * 5 * 4))
    rgba = ktx.VK_R8G8B8A8_UNORM
    upright = {
        "no-key.ktx2": (ktx.ktx2_file(rgba, 5, 3, [top]), picture),
        "rd.ktx2": (ktx.ktx2_file(rgba, 5, 3, [top], key_values=[("KTXorientation", "rd")]), picture),
        "ru-zstd.ktx2": (ktx.ktx2_file(rgba, 5, 3, [bottom], scheme=ktx.SCHEME_ZSTD,
                                       key_values=[("KTXorientation", "ru")]), picture),
        "no-key.ktx": (ktx.ktx1_file(5, 3, [top]), picture),
        "up.ktx": (ktx.ktx1_file(5, 3, [bottom], key_values=[("KTXorientation", "S=r,T=u")]), picture),
        "up-capital-o.ktx": (ktx.ktx1_file(5, 3, [bottom], key_values=[("KTXOrientation", "S=r,T=u")]), picture),
        "cube.ktx2": (ktx.ktx2_file(rgba, 5, 5, [square.tobytes() + others], faces=6, scheme=ktx.SCHEME_ZLIB), square),
        "array.ktx": (ktx.ktx1_file(5, 3, [top + others[:120]], array_elements=3), picture),
    }
    with reference.ScratchFolder() as scratch:
        for name, (data, expected) in upright.items():
            ours = reference.decode_ours(scratch.write(name, data))
            failures.check(ours is not None and ours.tobytes() == expected.tobytes() and ours.size == expected.size,
                           f"{name}: not the picture upright")

        # Blocks: the same chain through both containers and DDS, top level decoded.
        for vk_format, dxgi, block_size in ((133, 71, 8), (135, 74, 16), (137, 77, 16), (139, 80, 8),
                                            (141, 83, 16), (143, 95, 16), (145, 98, 16)):
            chain = dds.random_chain(rng, 10, 6, 3, block_size)
            levels = block_levels(chain, 10, 6, 3, block_size)
            theirs = reference.decode_ours(scratch.write(f"{dxgi}.dds", dds.dx10_file(dxgi, 10, 6, chain, levels=3)))
            containers = {f"{vk_format}.ktx2": ktx.ktx2_file(vk_format, 10, 6, levels, scheme=ktx.SCHEME_ZSTD)}
            if dxgi == 77:
                containers["dxt5.ktx"] = ktx.ktx1_file(10, 6, levels, gl_type=0, gl_format=0,
                                                       gl_internal_format=ktx.GL_COMPRESSED_RGBA_S3TC_DXT5)
            for name, data in containers.items():
                ours = reference.decode_ours(scratch.write(name, data))
                failures.check(ours is not None and theirs is not None and ours.mode == theirs.mode
                               and ours.tobytes() == theirs.tobytes(), f"{name}: not the DDS path's picture of its blocks")

        bc7 = [rng.randbytes(16 * max(1, (8 >> level) // 4) ** 2) for level in range(4)]
        info_lines = {
            "bc7-cube.ktx2": (ktx.ktx2_file(ktx.VK_BC7_UNORM, 8, 8, [level * 6 for level in bc7], faces=6,
                                            scheme=ktx.SCHEME_ZSTD),
                              "8x8, 4 components, BC7 (0x8E8C), 4 levels, KTX 2 BC7_UNORM_BLOCK, zstd, 4 levels, cube map"),
            "rgba-array.ktx": (ktx.ktx1_file(5, 3, [top * 2], array_elements=2),
                               "5x3, 4 components, KTX 1 RGBA/UNSIGNED_BYTE, 1 level, array of 2, 1 level"),
        }
        for name, (data, expected) in info_lines.items():
            path = scratch.write(name, data)
            result = reference.run_tool("info", path)
            failures.check(result.returncode == 0 and result.stdout == f"{path}: {expected}\n",
                           f"info on {name}: {result.stdout!r}")
        seeds = sorted(glob.glob(os.path.join(reference.SOURCE, "fuzz", "corpus", "ktx", "*.ktx*")))
        failures.check(len(seeds) > 0, f"no KTX seeds under {reference.SOURCE}/fuzz/corpus/ktx")
        # Every seed decodes: convert, since info reads the headers alone.
        for path in seeds:
            result = reference.run_tool("convert", path, scratch.path("seed.png"))
            reference.check_no_sanitizer_report(result.stderr, path)
            failures.check(result.returncode == 0, f"seed {os.path.basename(path)}: {result.stderr!r}")
    failures.finish("KTX reference")


if __name__ == "__main__":
    main()
