"""Installs the libraries into scratch prefixes, static and shared, checks each installed
layout, the texture library's surface (each public header compiles alone, no name outside its
namespace, the shared library exporting only the public API), then builds two consumers against
each: one project with CMake's find_package(Glintvale CONFIG REQUIRED) and one with a plain
Makefile through pkg-config, and runs what they built on the viewer's own images. One consumer
has its own global Texture, FieldReader and makeTexture.

The build under test gives one kind of library; the other kind is built by a second
configuration of the source kept in this build's tree (unoptimised, without the tests, as
packagers build it), so a second run rebuilds only what changed."""
import os
import subprocess
import sys
import tempfile

BUILD = os.environ["GLINTVALE_BUILD"]
SOURCE = os.environ["GLINTVALE_SOURCE"]
CMAKE = os.environ["GLINTVALE_CMAKE"]
GENERATOR = os.environ["GLINTVALE_GENERATOR"]
C_COMPILER = os.environ["GLINTVALE_C_COMPILER"]
COMPILER = os.environ["GLINTVALE_CXX_COMPILER"]
LINK_OPTIONS = os.environ.get("GLINTVALE_LINK_OPTIONS", "")
BUILD_IS_SHARED = os.environ.get("GLINTVALE_SHARED", "OFF").upper() in ("ON", "1", "TRUE", "YES")
VERSION = os.environ["GLINTVALE_VERSION"]
SOVERSION = VERSION.split(".")[0]

CONSUMER_SOURCE = os.path.join(SOURCE, "tests", "package", "consumer")
LIBRARIES = ["glintvale-image", "glintvale-texture", "glintvale-engine", "glintvale-objects"]
# The decoding library's headers, which a program without any graphics library includes.
IMAGE_HEADERS = ["Export.h", "FileData.h", "FileSource.h", "Image.h", "LoadFailure.h"]
TEXTURE_HEADERS = ["CompressedTexture.h", "CreateTexture.h", "LoaderRegistry.h",
                   "Texture.h", "TextureLoader.h", "BmpLoader.h", "DdsLoader.h", "JpegLoader.h", "PngLoader.h",
                   "TgaLoader.h", "CubeTexture.h", "Ktx1Loader.h", "Ktx2Loader.h", "BasisLoader.h", "SourcePixel.h"]
HEADERS = IMAGE_HEADERS + TEXTURE_HEADERS + ["txEngine.h", "txCamera.h", "txGraphWindow.h", "txcSphere.h"]
# Libraries a decode-only program must not need, as ldd names them.
GRAPHICS_LIBRARIES = ("libGL.", "libGLU.", "libGLEW.", "libglut.", "libOpenGL.", "libGLX.", "libEGL.", "libX11.")
# The engine's own helpers, whose short global names would meet a user's, and the texture
# library's readers, block decoders and pixel stores.
PRIVATE_HEADERS = ["VectorMath.h", "GlutCallbacks.h", "RotationMatrix.h", "FieldReader.h",
                   "BlockDecoders.h", "BlockLevels.h", "pixels/CompressedFormats.h", "ImageSize.h", "TextureRows.h",
                   "RedBlueSwap.h", "ByteOrder.h", "PngMemorySource.h", "BmpHeader.h", "DdsHeader.h", "KtxImage.h",
                   "KtxFormats.h", "PixelStore.h", "Palette.h", "ChannelWidening.h", "NewTexture.h", "LoadRefusal.h",
                   "DecodeBudget.h", "LevelReader.h", "Supercompression.h"]
# What each shared library may export: the public classes and functions.
PUBLIC_NAMES = {
    "glintvale-image": {"Image", "loadImage", "loadImageFromMemory", "readImageInfo", "readImageInfoFromMemory",
                        "channelCount", "setDecodeThreads", "setDecodeBudget", "lastLoadFailure", "FileData",
                        "FileSource", "fileSources",
                        # The decoding that the texture library built on it calls (GLINTVALE_INTERNAL_API),
                        # by their top-level names inside glintvale: the format namespaces among them.
                        "basis", "bmp", "dds", "jpeg", "ktx", "png", "tga", "pixels", "checkDecodeBudget",
                        "clearLoadFailure", "refuseLoad", "decodeBlockLevel", "levelBytes", "findCompressedFormat",
                        "linearFormat", "textureComponents", "undecodableFormatReason", "imageFormatFor", "lowerCase",
                        "loadImagePart", "loadImagePartFromMemory", "openFile", "readBytes", "readNamedFile",
                        "uastcLevelToAstc", "uastcLevelToBc7"},
    "glintvale-texture": {"Texture", "CompressedTexture", "TextureLoader", "BmpLoader",
                          "DdsLoader", "JpegLoader", "PngLoader", "TgaLoader", "openFileData",
                          "loaderRegistry", "registerLoader", "registerStandardLoaders", "loadTexture",
                          "loadTextureFromMemory", "createTexture2D", "CubeTexture", "Ktx1Loader", "Ktx2Loader",
                          "BasisLoader", "loadCubeTexture", "createTextureCube", "createTexture"},
}
COMMON_FILES = ["bin/glintvale-texture",
                "lib/cmake/Glintvale/GlintvaleConfig.cmake", "lib/cmake/Glintvale/GlintvaleConfigVersion.cmake",
                "lib/cmake/Glintvale/GlintvaleTargets.cmake",
                "lib/pkgconfig/glintvale.pc", "lib/pkgconfig/glintvale-texture.pc", "lib/pkgconfig/glintvale-image.pc"]
IMAGES = [os.path.join(SOURCE, "Resources", "Images", name) for name in ("1.bmp", "4.jpg")]
EXPECTED_CONSUMER = [f"{IMAGES[0]}: 256x256, 3 components", f"{IMAGES[1]}: 512x512, 3 components",
                     "the unit sphere holds the origin: yes"]
MISSING = "no-such-image.png"
EXPECTED_LOAD_TEXTURE = [f"{IMAGES[0]}: 256x256, 3 components",
                         f"{MISSING}: cannot open the file: No such file or directory",
                         "the program's own texture: 11"]
EXPECTED_DECODE_IMAGE = [f"{IMAGES[0]}: 256x256 RGB8, 1 level, top left {{}}",
                         f"{MISSING}: cannot open the file: No such file or directory"]


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def run(*command, env=None, cwd=None, allowed=(0,)):
    result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd)
    if result.returncode not in allowed:
        fail(f"{' '.join(command)} exited with {result.returncode}\n{result.stdout}{result.stderr}")
    return result.stdout


def library_files(shared):
    if shared:
        return [f"lib/lib{name}.so{suffix}" for name in LIBRARIES for suffix in ("", f".{SOVERSION}", f".{VERSION}")]
    return [f"lib/lib{name}.a" for name in LIBRARIES]


def other_kind_build(shared):
    """The libraries and the tool of the kind the build under test does not give."""
    build = os.path.join(BUILD, "tests", "package", "shared-libraries" if shared else "static-libraries")
    run(CMAKE, "-S", SOURCE, "-B", build, "-G", GENERATOR, "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O0",
        "-DCMAKE_C_FLAGS_DEBUG=-O0", f"-DBUILD_SHARED_LIBS={'ON' if shared else 'OFF'}", "-DBUILD_TESTING=OFF",
        f"-DCMAKE_C_COMPILER={C_COMPILER}", f"-DCMAKE_CXX_COMPILER={COMPILER}")
    # Everything, as the README's library build does: a target that needs the tests must not be in it.
    run(CMAKE, "--build", build)
    return build


def check_layout(prefix, shared):
    expected = library_files(shared) + COMMON_FILES + [f"include/glintvale/{name}" for name in HEADERS]
    missing = [name for name in expected if not os.path.exists(os.path.join(prefix, name))]
    if missing:
        fail(f"not installed: {missing}")
    private = [name for name in PRIVATE_HEADERS if os.path.exists(os.path.join(prefix, "include", "glintvale", name))]
    if private:
        fail(f"installed although the engine's own: {private}")
    other_kind = library_files(not shared)
    stray = [name for name in other_kind if os.path.exists(os.path.join(prefix, name))]
    if stray:
        fail(f"the other kind of library was installed too: {stray}")


def defined_names(library, dynamic):
    """(mangled, demangled) names of the symbols the library defines for others to link against."""
    names = []
    for demangle in (False, True):
        output = run("nm", "--defined-only", *(["-C"] if demangle else []), *(["-D"] if dynamic else []), library)
        names.append([line.split(" ", 2)[2] for line in output.splitlines()
                      if len(line.split(" ", 2)) == 3 and line.split(" ", 2)[1] in "TDBRVWGSu"])
    return list(zip(*names))


def source_name(mangled):
    """The <length><name> that starts mangled, and the rest; ("", mangled) where there is none."""
    digits = len(mangled) - len(mangled.lstrip("0123456789"))
    if digits == 0:
        return "", mangled
    length = int(mangled[:digits])
    return mangled[digits:digits + length], mangled[digits + length:]


def namespace_of(mangled):
    """glintvale's top-level name for a symbol of ours ("Texture" for its destructor), "" for
    the C++ runtime's own names and instantiations and the linker's markers, None for any other
    name: one the library would put in a user's global namespace."""
    if not mangled.startswith("_Z"):
        return "" if mangled.startswith(("__", "DW.ref.__")) or mangled in ("_edata", "_end", "_init", "_fini") else None
    rest = mangled[2:]
    # Virtual tables, type information, guard variables and local statics name their owner.
    for special in ("TV", "TI", "TS", "TT", "GV"):
        if rest.startswith(special):
            rest = rest[len(special):]
            break
    rest = rest.lstrip("Z")
    if rest.startswith("N"):
        rest = rest[1:].lstrip("rVK")
    # St, Sa, Ss, ...: the std namespace and its abbreviations; two lower-case letters: operators.
    if rest.startswith("S") or (len(rest) >= 2 and rest[:2].isalpha() and rest[:2].islower()):
        return ""
    name, rest = source_name(rest)
    if name == "glintvale":
        return source_name(rest)[0]
    return "" if name.startswith("__") else None


def included_files(flags, source):
    """Every header the compiler opens for source, as -H lists them."""
    result = subprocess.run([COMPILER, "-std=c++17", "-fsyntax-only", "-H", *flags, source], capture_output=True,
                            text=True)
    return [line.lstrip(". ") for line in result.stderr.splitlines() if line.startswith(".")]


def check_surface(prefix, shared, env):
    """The image and texture libraries as a user's program meets them."""
    for package, headers in (("glintvale-image", IMAGE_HEADERS), ("glintvale-texture", TEXTURE_HEADERS)):
        flags = run("pkg-config", "--cflags", package, env=env).split()
        for header in headers:
            source = os.path.join(prefix, "includes-" + header.replace(".h", ".cpp"))
            with open(source, "w") as file:
                file.write(f"#include <glintvale/{header}>\n")
            run(COMPILER, "-std=c++17", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", *flags, source)
            graphics = [name for name in included_files(flags, source) if "/GL/" in name]
            if package == "glintvale-image" and graphics:
                fail(f"{header} of the decoding library includes graphics headers: {graphics}")
        library = os.path.join(prefix, "lib", f"lib{package}." + ("so" if shared else "a"))
        names = defined_names(library, dynamic=shared)
        outside = sorted({name for mangled, name in names if namespace_of(mangled) is None})
        if outside:
            fail(f"{library} defines names outside glintvale: {outside[:20]}")
        if shared:
            internal = sorted({namespace_of(mangled) for mangled, name in names} - PUBLIC_NAMES[package] - {""})
            if internal:
                fail(f"{library} exports internal names: {internal}")
    libs = run("pkg-config", "--libs", "--static", "glintvale-image", env=env).split()
    graphics = [flag for flag in libs if flag in ("-lGL", "-lGLU", "-lGLEW", "-lglut", "-lOpenGL", "-lGLX")]
    if graphics:
        fail(f"pkg-config --libs --static glintvale-image names graphics libraries: {graphics}")


def check_outputs(kind, program, arguments, expected, env, allowed=(0,)):
    output = run(program, *arguments, env=env, allowed=allowed)
    if output.splitlines() != expected:
        fail(f"{kind} {os.path.basename(program)} printed {output!r}, expected {expected}")


def check_linkage(program, shared, env):
    linked = run("ldd", program, env=env)
    uses_shared = f"libglintvale-texture.so.{SOVERSION}" in linked
    if uses_shared != shared:
        fail(f"{program} {'does not link' if shared else 'links'} the shared texture library:\n{linked}")


def check_decode_only(program, shared, env):
    linked = run("ldd", program, env=env)
    graphics = [line.strip() for line in linked.splitlines() if line.strip().startswith(GRAPHICS_LIBRARIES)]
    if graphics:
        fail(f"{program} links graphics libraries:\n{linked}")
    if (f"libglintvale-image.so.{SOVERSION}" in linked) != shared or "libglintvale-texture" in linked:
        fail(f"{program} does not link the {'shared' if shared else 'static'} image library alone:\n{linked}")
    return linked


def check_consumers(folder, kind, shared, env):
    for name in ("consumer", "load-texture"):
        check_linkage(os.path.join(folder, name), shared, env)
    check_outputs(kind, os.path.join(folder, "consumer"), IMAGES, EXPECTED_CONSUMER, env)
    check_outputs(kind, os.path.join(folder, "load-texture"), [IMAGES[0], MISSING], EXPECTED_LOAD_TEXTURE, env,
                  allowed=(1,))
    decoder = os.path.join(folder, "decode-image")
    linked = check_decode_only(decoder, shared, env)
    output = run(decoder, IMAGES[0], MISSING, env=env, allowed=(1,)).splitlines()
    if len(output) != 2 or not output[0].startswith(EXPECTED_DECODE_IMAGE[0].format("")) or output[1] != EXPECTED_DECODE_IMAGE[1]:
        fail(f"{kind} decode-image printed {output}, expected {EXPECTED_DECODE_IMAGE}")
    return linked


def check_kind(build, shared, scratch):
    kind = "shared" if shared else "static"
    prefix = os.path.join(scratch, f"{kind}-prefix")
    run(CMAKE, "--install", build, "--prefix", prefix)
    check_layout(prefix, shared)

    env = dict(os.environ)
    env["PKG_CONFIG_PATH"] = os.path.join(prefix, "lib", "pkgconfig")
    # A program linked by hand finds shared libraries outside the system's folders this way.
    env["LD_LIBRARY_PATH"] = os.path.join(prefix, "lib")
    check_surface(prefix, shared, env)

    with_cmake = os.path.join(scratch, f"{kind}-cmake")
    run(CMAKE, "-S", CONSUMER_SOURCE, "-B", with_cmake, "-G", GENERATOR, f"-DCMAKE_PREFIX_PATH={prefix}",
        f"-DCMAKE_CXX_COMPILER={COMPILER}", f"-DCMAKE_EXE_LINKER_FLAGS={LINK_OPTIONS}")
    run(CMAKE, "--build", with_cmake)
    # CMake records the installed libraries' folder in what it links: no search path needed.
    plain = {key: value for key, value in env.items() if key != "LD_LIBRARY_PATH"}
    linked = check_consumers(with_cmake, f"{kind} CMake", shared, plain)

    with_make = os.path.join(scratch, f"{kind}-make")
    os.mkdir(with_make)
    run("make", "-f", os.path.join(CONSUMER_SOURCE, "Makefile"), f"CXX={COMPILER}", f"LDFLAGS={LINK_OPTIONS}",
        env=env, cwd=with_make)
    check_consumers(with_make, f"{kind} pkg-config", shared, env)

    tool_output = run(os.path.join(prefix, "bin", "glintvale-texture"), "info", IMAGES[0], env=plain)
    if tool_output != f"{IMAGES[0]}: 256x256, 3 components\n":
        fail(f"the installed {kind} tool printed {tool_output!r}")
    flags = run("pkg-config", "--cflags", "--libs", "glintvale", env=env).strip()
    print(f"{kind}: installed, built with CMake and with make; pkg-config --cflags --libs glintvale: {flags}")
    headers = sorted(os.listdir(os.path.join(prefix, "include", "glintvale")))
    print(f"{kind}: image library headers {IMAGE_HEADERS}; texture library headers {TEXTURE_HEADERS}; "
          f"installed: {headers}")
    print(f"{kind}: ldd decode-image:\n{linked}")


def main():
    with tempfile.TemporaryDirectory() as scratch:
        check_kind(BUILD, BUILD_IS_SHARED, scratch)
        check_kind(other_kind_build(not BUILD_IS_SHARED), not BUILD_IS_SHARED, scratch)
    print("installed package: both kinds of library, each used by a CMake and a pkg-config project")


if __name__ == "__main__":
    main()
