"""Installs the build into a scratch prefix, checks the installed layout, then configures and
builds a separate project against it with find_package(Glintvale CONFIG REQUIRED) and runs
what it built on the viewer's own images."""
import os
import subprocess
import sys
import tempfile

BUILD = os.environ["GLINTVALE_BUILD"]
SOURCE = os.environ["GLINTVALE_SOURCE"]
CMAKE = os.environ["GLINTVALE_CMAKE"]
GENERATOR = os.environ["GLINTVALE_GENERATOR"]
COMPILER = os.environ["GLINTVALE_CXX_COMPILER"]
LINK_OPTIONS = os.environ.get("GLINTVALE_LINK_OPTIONS", "")

INSTALLED = [
    "lib/libtexture.a", "lib/libengine.a", "lib/libobjects.a",
    "include/glintvale/LoaderRegistry.h", "include/glintvale/Texture.h", "include/glintvale/txEngine.h",
    "include/glintvale/txcSphere.h", "bin/glintvale-texture",
    "lib/cmake/Glintvale/GlintvaleConfig.cmake", "lib/cmake/Glintvale/GlintvaleConfigVersion.cmake",
    "lib/cmake/Glintvale/GlintvaleTargets.cmake",
]
IMAGES = [os.path.join(SOURCE, "Resources", "Images", name) for name in ("1.bmp", "4.jpg")]


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        print(f"FAIL: {' '.join(command)} exited with {result.returncode}\n{result.stdout}{result.stderr}")
        sys.exit(1)
    return result.stdout


def main():
    with tempfile.TemporaryDirectory() as scratch:
        prefix = os.path.join(scratch, "prefix")
        run(CMAKE, "--install", BUILD, "--prefix", prefix)
        missing = [name for name in INSTALLED if not os.path.isfile(os.path.join(prefix, name))]
        if missing:
            print(f"FAIL: not installed: {missing}")
            sys.exit(1)

        consumer = os.path.join(scratch, "consumer")
        run(CMAKE, "-S", os.path.join(SOURCE, "tests", "package", "consumer"), "-B", consumer, "-G", GENERATOR,
            f"-DCMAKE_PREFIX_PATH={prefix}", f"-DCMAKE_CXX_COMPILER={COMPILER}",
            f"-DCMAKE_EXE_LINKER_FLAGS={LINK_OPTIONS}")
        run(CMAKE, "--build", consumer)
        output = run(os.path.join(consumer, "consumer"), *IMAGES)
        print(output, end="")
        expected = [f"{IMAGES[0]}: 256x256, 3 components", f"{IMAGES[1]}: 512x512, 3 components",
                    "the unit sphere holds the origin: yes"]
        if output.splitlines() != expected:
            print(f"FAIL: the consumer printed {output!r}, expected {expected}")
            sys.exit(1)

        tool_output = run(os.path.join(prefix, "bin", "glintvale-texture"), "info", IMAGES[0])
        if tool_output != f"{IMAGES[0]}: 256x256, 3 components\n":
            print(f"FAIL: the installed tool printed {tool_output!r}")
            sys.exit(1)
    print("installed package: layout complete, a separate project built against it and loaded the images")


if __name__ == "__main__":
    main()
