"""glintvale-texture: its usage text and exit statuses, the info lines, convert writing the
decoded picture upright as PNG, and what each kind of output path holds after a write that
succeeds, fails, is refused or is stopped by a signal."""
import io
import os
import pwd
import random
import resource
import signal
import stat
import subprocess
import threading
import time
from collections import namedtuple

from PIL import Image

import reference
from image_files import bmp

# File rows bottom-up: the first file row is the bottom of the picture.
RGB_ROWS = [[(1, 2, 3), (4, 5, 6)], [(7, 8, 9), (10, 11, 12)], [(13, 14, 15), (16, 17, 18)]]
RGBA_ROWS = [[(1, 2, 3, 4), (5, 6, 7, 8)], [(9, 10, 11, 12), (13, 14, 15, 16)]]

# Random pixels, so the PNG is far larger than the file-size limit below.
_noise_rng = random.Random(11)
NOISE_ROWS = [[tuple(_noise_rng.randrange(256) for _ in range(3)) for _ in range(64)] for _ in range(64)]
NOISE_PICTURE = [pixel for row in reversed(NOISE_ROWS) for pixel in row]
OLD_BYTES = b"the old output"
FILE_SIZE_LIMIT = 4096

# Random pixels big enough that the PNG takes a good part of a second to write, so a signal
# sent once the temporary file exists arrives in the middle of the write.
LARGE_SIDE = 1024
LARGE_BGR = random.Random(12).randbytes(LARGE_SIDE * LARGE_SIDE * 3)
# The longest name most file systems accept.
LONGEST_NAME = "n" * 251 + ".png"

Inputs = namedtuple("Inputs", "rgb rgba corrupt empty noise large")


def write_inputs(scratch):
    return Inputs(rgb=scratch.write("rgb.bmp", bmp.file_bytes(2, 3, 24, bmp.uncompressed(RGB_ROWS, 24))),
                  rgba=scratch.write("rgba.bmp", bmp.file_bytes(2, 2, 32, bmp.uncompressed(RGBA_ROWS, 32))),
                  corrupt=scratch.write("corrupt.bmp", b"BM" + bytes(20)),
                  empty=scratch.write("empty.bmp", b""),
                  noise=scratch.write("noise.bmp", bmp.file_bytes(64, 64, 24, bmp.uncompressed(NOISE_ROWS, 24))),
                  large=scratch.write("large.bmp", bmp.file_bytes(LARGE_SIDE, LARGE_SIDE, 24, LARGE_BGR)))


def check_usage(failures, inputs):
    rgb = inputs.rgb
    for args in ([], ["info"], ["convert", rgb], ["convert", rgb, "a.png", "b.png"], ["show", rgb]):
        result = reference.run_tool(*args)
        failures.check(result.returncode == 2, f"{args}: exit status {result.returncode}, expected 2")
        failures.check(result.stderr.startswith("usage: glintvale-texture info FILE...\n"
                                                "       glintvale-texture convert IN OUT.png\n"),
                       f"{args}: no usage text on standard error: {result.stderr!r}")
        failures.check(result.stdout == "", f"{args}: wrote to standard output")


def check_info(failures, inputs):
    rgb, rgba, corrupt, empty = inputs.rgb, inputs.rgba, inputs.corrupt, inputs.empty
    result = reference.run_tool("info", rgb, rgba)
    failures.check(result.returncode == 0, f"info on good files: exit status {result.returncode}")
    failures.check(result.stdout == f"{rgb}: 2x3, 3 components\n{rgba}: 2x2, 4 components\n",
                   f"info lines: {result.stdout!r}")

    result = reference.run_tool("info", corrupt, rgb, empty)
    failures.check(result.returncode == 1, f"info with failures: exit status {result.returncode}")
    lines = result.stdout.splitlines()
    failures.check(len(lines) == 3, f"one line per file: {lines}")
    failures.check(lines == [f"{corrupt}: cannot be loaded: the BMP info header is 0 bytes, a size no BMP version has",
                             f"{rgb}: 2x3, 3 components", f"{empty}: cannot be loaded: the file is empty"],
                   f"lines in file order, each failure with its reason: {lines}")
    # info reads headers through readImageInfo, which prints nothing of its own.
    failures.check(result.stderr == "", f"info wrote to standard error: {result.stderr!r}")


def converted(failures, scratch, source, name):
    out = scratch.path(name)
    result = reference.run_tool("convert", source, out)
    failures.check(result.returncode == 0, f"convert {source}: exit status {result.returncode} {result.stderr}")
    if result.returncode != 0:
        return None
    return reference.open_picture(out)


def check_convert(failures, scratch, inputs):
    rgb, corrupt, empty = inputs.rgb, inputs.corrupt, inputs.empty
    image = converted(failures, scratch, rgb, "rgb.png")
    if image is not None:
        failures.check(image.mode == "RGB" and image.size == (2, 3), f"rgb.png is {image.mode} {image.size}")
        upright = [pixel for row in reversed(RGB_ROWS) for pixel in row]
        failures.check(list(image.getdata()) == upright, f"rgb.png is not upright: {list(image.getdata())}")
    image = converted(failures, scratch, inputs.rgba, "rgba.png")
    if image is not None:
        failures.check(image.mode == "RGBA", f"rgba.png is {image.mode}")
        upright = [pixel for row in reversed(RGBA_ROWS) for pixel in row]
        failures.check(list(image.getdata()) == upright, f"rgba.png is not upright: {list(image.getdata())}")

    # Besides the tool's line, the message loadTexture prints of a refusal, whoever calls it.
    no_loader, cannot_load = "No loader for {} !!!\n", 'Cannot load "{}"\n'
    for source, what, reason, library_message in (
            (corrupt, "a corrupt file", "the BMP info header is 0 bytes", no_loader),
            (empty, "an empty file", "the file is empty", cannot_load),
            (scratch.path("missing.bmp"), "a missing file", "cannot open the file: No such file or directory",
             cannot_load)):
        result = reference.run_tool("convert", source, scratch.path("never.png"))
        failures.check(result.returncode == 1, f"convert of {what}: exit status {result.returncode}")
        failures.check(f"glintvale-texture: {source} cannot be loaded: {reason}" in result.stderr,
                       f"convert of {what} says why: {result.stderr!r}")
        failures.check(library_message.format(source) in result.stderr,
                       f"convert of {what}: not the library's message on standard error: {result.stderr!r}")
        failures.check(not os.path.exists(scratch.path("never.png")), f"convert of {what} wrote a PNG")

    result = reference.run_tool("convert", rgb, scratch.path(os.path.join("no-such-folder", "out.png")))
    failures.check(result.returncode == 1, f"convert to an unwritable path: exit status {result.returncode}")
    failures.check("cannot write" in result.stderr, f"convert to an unwritable path says why: {result.stderr!r}")


# ---------------------------------------------------------------- writing safely

def device_node(path, device):
    """A character device node of the given device at path (a symbolic link to the device
    where this user may not make nodes); returns a check that it is still there."""
    number = os.stat(device).st_rdev
    try:
        os.mknod(path, stat.S_IFCHR | 0o666, number)
    except PermissionError:
        os.symlink(device, path)
    return lambda: stat.S_ISCHR(os.stat(path).st_mode) and os.stat(path).st_rdev == number


def holds(data):
    return lambda path: os.path.isfile(path) and not os.path.islink(path) and open(path, "rb").read() == data


def is_noise_png(data):
    try:
        with Image.open(io.BytesIO(data)) as image:
            return list(image.getdata()) == NOISE_PICTURE
    except (OSError, SyntaxError):
        return False


def holds_noise_png(mode=None):
    def check(path):
        if os.path.islink(path) or not os.path.isfile(path):
            return False
        with open(path, "rb") as file:
            data = file.read()
        return is_noise_png(data) and (mode is None or stat.S_IMODE(os.stat(path).st_mode) == mode)
    return check


def owned_by_unprivileged_user(path):
    status = os.stat(path)
    return (status.st_uid, status.st_gid) == unprivileged_user()


def same_file_as(name):
    """The same file as the named neighbour in its folder."""
    return lambda path: os.path.samefile(path, os.path.join(os.path.dirname(path), name))


def all_of(*checks):
    return lambda path: all(check(path) for check in checks)


def holds_large_png(path):
    if os.path.islink(path) or not os.path.isfile(path):
        return False
    # The bitmap's rows are bottom-up and blue first.
    expected = Image.frombytes("RGB", (LARGE_SIDE, LARGE_SIDE), LARGE_BGR, "raw", "BGR", 0, -1)
    with Image.open(path) as image:
        return image.mode == "RGB" and image.tobytes() == expected.tobytes()


def links_to(target):
    return lambda path: os.path.islink(path) and os.readlink(path) == target


def links_by_absolute_name_to(name):
    """A link to the absolute name of a neighbour in its folder."""
    return lambda path: links_to(os.path.join(os.path.dirname(path), name))(path)


class PipeReader(threading.Thread):
    """Reads everything written into a named pipe while the tool runs."""

    def __init__(self, path):
        super().__init__()
        self.path = path
        self.data = b""

    def run(self):
        with open(self.path, "rb") as pipe:
            self.data = pipe.read()

    def release(self):
        """Lets the reader finish if the tool never opened the pipe."""
        self.join(timeout=1)
        if self.is_alive():
            os.close(os.open(self.path, os.O_WRONLY | os.O_NONBLOCK))
            self.join()


def with_limits(file_size=None, umask=None, file_size_signal=signal.SIG_DFL):
    """A preexec function: the file-size limit, with SIGXFSZ as the caller leaves it (a shell
    leaves it at its default, which kills a process that writes past the limit; a caller may
    also ignore it), and the file-mode mask."""
    def apply():
        if file_size is not None:
            signal.signal(signal.SIGXFSZ, file_size_signal)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
        if umask is not None:
            os.umask(umask)
    return apply


class CaseSkipped(Exception):
    """This machine cannot prepare the case (the message says why)."""


def prepare_nothing(folder, noise):
    return {}


def prepare_old(folder, noise, mode=0o644):
    path = os.path.join(folder, "out.png")
    with open(path, "wb") as out:
        out.write(OLD_BYTES)
    os.chmod(path, mode)
    return {}


def prepare_link(folder, noise):
    prepare_old(folder, noise)
    os.rename(os.path.join(folder, "out.png"), os.path.join(folder, "real.png"))
    os.symlink("real.png", os.path.join(folder, "out.png"))
    return {}


def prepare_symbolic_link(target):
    def prepare(folder, noise):
        os.symlink(target, os.path.join(folder, "out.png"))
        return {}
    return prepare


def prepare_link_chain(folder, noise):
    """out.png -> the absolute name of middle.png -> real.png, which does not exist."""
    os.symlink(os.path.join(folder, "middle.png"), os.path.join(folder, "out.png"))
    os.symlink("real.png", os.path.join(folder, "middle.png"))
    return {}


def prepare_full_file_system(folder, noise):
    """The folder becomes a tmpfs of two pages, one of them taken by the old output."""
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8k", "tmpfs", folder],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        raise CaseSkipped(f"cannot mount a small tmpfs here: {mounted.stderr.strip()}")
    prepare_old(folder, noise)
    return {"unmount": folder}


def prepare_device(device):
    def prepare(folder, noise):
        return {"node": device_node(os.path.join(folder, "out.png"), device)}
    return prepare


def prepare_pipe(folder, noise):
    path = os.path.join(folder, "out.png")
    os.mkfifo(path)
    reader = PipeReader(path)
    reader.start()
    return {"pipe": reader}


def unprivileged_user():
    """The user id and group id of an existing user other than root: nobody where there is one."""
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        others = [user for user in pwd.getpwall() if user.pw_uid != 0]
        if not others:
            raise CaseSkipped("this machine has no user but root")
        user = others[0]
    return user.pw_uid, user.pw_gid


def prepare_protected(folder, noise):
    """A write-protected old output in a folder the user may write. Root, whom the protection
    does not stop, runs the tool as an unprivileged user that owns both."""
    prepare_old(folder, noise, 0o444)
    if os.geteuid() != 0:
        return {}
    uid, gid = unprivileged_user()
    # That user must reach the folder and read the input.
    os.chmod(os.path.dirname(folder), 0o711)
    os.chmod(noise, 0o644)
    os.chown(folder, uid, gid)
    os.chown(os.path.join(folder, "out.png"), uid, gid)
    try:
        subprocess.run([reference.TOOL], capture_output=True, user=uid, group=gid, extra_groups=[])
    except PermissionError:
        raise CaseSkipped(f"user {uid} may not run {reference.TOOL}")
    return {"user": (uid, gid)}


def prepare_protected_for_root(folder, noise):
    if os.geteuid() != 0:
        raise CaseSkipped("only root may write a file of mode 0444")
    return prepare_old(folder, noise, 0o444)


def prepare_owned_by_another_user(folder, noise):
    if os.geteuid() != 0:
        raise CaseSkipped("only root may convert over a file another user owns")
    prepare_old(folder, noise, 0o640)
    os.chown(os.path.join(folder, "out.png"), *unprivileged_user())
    return {}


def prepare_hard_linked(folder, noise):
    prepare_old(folder, noise)
    os.link(os.path.join(folder, "out.png"), os.path.join(folder, "other-name.png"))
    return {}


def prepare_copy_of_noise_png(folder, noise):
    subprocess.run([reference.TOOL, "convert", noise, os.path.join(folder, "picture.png")], check=True)
    os.link(os.path.join(folder, "picture.png"), os.path.join(folder, "hard-link.png"))
    os.mkdir(os.path.join(folder, "sub"))
    return {}


TOO_LARGE = "cannot write {folder}/out.png: File too large"

# Standard output a pipe, or a file in the case's folder deleted before the tool starts
# (so that /proc names it "NAME (deleted)"); either must receive the noise bitmap's PNG.
STANDARD_OUTPUT_PIPE = "pipe"
STANDARD_OUTPUT_DELETED_FILE = "deleted file"

# Each case: what it shows, how the folder is prepared (it may name a user to run the tool
# as), the arguments (OUT and files named in the folder as {folder}, the noise bitmap as
# {noise}), limits for the tool, standard output (a file, or one of the two above), exit
# status, a text expected on standard error, and every name the folder must hold afterwards
# with a check of what it holds (so a temporary file left behind fails the case).
WRITE_CASES = [
    ("new output, write fails at the file-size limit (SIGXFSZ ignored by the caller)", prepare_nothing,
     ["convert", "{noise}", "{folder}/out.png"],
     with_limits(file_size=FILE_SIZE_LIMIT, file_size_signal=signal.SIG_IGN), None, 1, TOO_LARGE, {}),
    ("old output, write fails at the file-size limit (SIGXFSZ ignored by the caller)", prepare_old,
     ["convert", "{noise}", "{folder}/out.png"],
     with_limits(file_size=FILE_SIZE_LIMIT, file_size_signal=signal.SIG_IGN), None, 1, TOO_LARGE,
     {"out.png": holds(OLD_BYTES)}),
    ("new output, write fails at the file-size limit (SIGXFSZ at its default)", prepare_nothing,
     ["convert", "{noise}", "{folder}/out.png"], with_limits(file_size=FILE_SIZE_LIMIT), None, 1, TOO_LARGE, {}),
    ("old output, write fails at the file-size limit (SIGXFSZ at its default)", prepare_old,
     ["convert", "{noise}", "{folder}/out.png"], with_limits(file_size=FILE_SIZE_LIMIT), None, 1, TOO_LARGE,
     {"out.png": holds(OLD_BYTES)}),
    ("old output on a full file system", prepare_full_file_system, ["convert", "{noise}", "{folder}/out.png"],
     None, None, 1, "cannot write {folder}/out.png: No space left on device", {"out.png": holds(OLD_BYTES)}),
    ("new output with a 255-character name", prepare_nothing, ["convert", "{noise}", "{folder}/" + LONGEST_NAME],
     None, None, 0, "", {LONGEST_NAME: holds_noise_png()}),
    ("old output replaced, its permissions kept", lambda folder, noise: prepare_old(folder, noise, 0o640),
     ["convert", "{noise}", "{folder}/out.png"], None, None, 0, "", {"out.png": holds_noise_png(0o640)}),
    ("new output, any case of .png, usual permissions", prepare_nothing, ["convert", "{noise}", "{folder}/out.PnG"],
     with_limits(umask=0o022), None, 0, "", {"out.PnG": holds_noise_png(0o644)}),
    ("write-protected output, a user who may not write it: refused", prepare_protected,
     ["convert", "{noise}", "{folder}/out.png"], None, None, 1, "cannot write {folder}/out.png: Permission denied",
     {"out.png": holds(OLD_BYTES)}),
    ("write-protected output, root: replaced as cp replaces it, still protected", prepare_protected_for_root,
     ["convert", "{noise}", "{folder}/out.png"], None, None, 0, "", {"out.png": holds_noise_png(0o444)}),
    ("output owned by another user, root: the replacement keeps owner, group and mode",
     prepare_owned_by_another_user, ["convert", "{noise}", "{folder}/out.png"], None, None, 0, "",
     {"out.png": all_of(holds_noise_png(0o640), owned_by_unprivileged_user)}),
    ("hard-linked output: written in place, every name shows the new picture", prepare_hard_linked,
     ["convert", "{noise}", "{folder}/out.png"], None, None, 0, "",
     {"out.png": holds_noise_png(), "other-name.png": all_of(holds_noise_png(), same_file_as("out.png"))}),
    ("symbolic link: the file it names is replaced", prepare_link, ["convert", "{noise}", "{folder}/out.png"],
     None, None, 0, "", {"out.png": links_to("real.png"), "real.png": holds_noise_png()}),
    ("dangling symbolic link: the file it names is created", prepare_symbolic_link("real.png"),
     ["convert", "{noise}", "{folder}/out.png"], with_limits(umask=0o022), None, 0, "",
     {"out.png": links_to("real.png"), "real.png": holds_noise_png(0o644)}),
    ("absolute link to a dangling relative link: the file at the end is created", prepare_link_chain,
     ["convert", "{noise}", "{folder}/out.png"], None, None, 0, "",
     {"out.png": links_by_absolute_name_to("middle.png"), "middle.png": links_to("real.png"),
      "real.png": holds_noise_png()}),
    ("dangling symbolic link into a missing folder", prepare_symbolic_link("missing/real.png"),
     ["convert", "{noise}", "{folder}/out.png"], None, None, 1,
     "cannot write {folder}/out.png: No such file or directory", {"out.png": links_to("missing/real.png")}),
    ("symbolic link to itself", prepare_symbolic_link("out.png"), ["convert", "{noise}", "{folder}/out.png"],
     None, None, 1, "cannot write {folder}/out.png: Too many levels of symbolic links",
     {"out.png": links_to("out.png")}),
    ("device node that discards", prepare_device("/dev/null"), ["convert", "{noise}", "{folder}/out.png"],
     None, None, 0, "", {"out.png": "node"}),
    ("full device node", prepare_device("/dev/full"), ["convert", "{noise}", "{folder}/out.png"],
     None, None, 1, "cannot write", {"out.png": "node"}),
    ("symbolic link to /dev/null", prepare_symbolic_link("/dev/null"), ["convert", "{noise}", "{folder}/out.png"],
     None, None, 0, "", {"out.png": links_to("/dev/null")}),
    ("symbolic link to /dev/stdout, standard output a pipe", prepare_symbolic_link("/dev/stdout"),
     ["convert", "{noise}", "{folder}/out.png"], None, STANDARD_OUTPUT_PIPE, 0, "",
     {"out.png": links_to("/dev/stdout")}),
    ("symbolic link to /dev/stdout, standard output a deleted file", prepare_symbolic_link("/dev/stdout"),
     ["convert", "{noise}", "{folder}/out.png"], None, STANDARD_OUTPUT_DELETED_FILE, 0, "",
     {"out.png": links_to("/dev/stdout")}),
    ("named pipe", prepare_pipe, ["convert", "{noise}", "{folder}/out.png"],
     None, None, 0, "", {"out.png": lambda path: stat.S_ISFIFO(os.stat(path).st_mode)}),
    ("the input by another name", prepare_copy_of_noise_png,
     ["convert", "{folder}/picture.png", "{folder}/sub/../picture.png"], None, None, 2, "same file",
     {"picture.png": holds_noise_png(), "hard-link.png": holds_noise_png(), "sub": os.path.isdir}),
    ("the input through a hard link", prepare_copy_of_noise_png,
     ["convert", "{folder}/picture.png", "{folder}/hard-link.png"], None, None, 2, "same file",
     {"picture.png": holds_noise_png(), "hard-link.png": holds_noise_png(), "sub": os.path.isdir}),
    ("output named .bmp", prepare_nothing, ["convert", "{noise}", "{folder}/out.bmp"], None, None, 2,
     "must end in .png", {}),
    ("output named .png.bak", prepare_old, ["convert", "{noise}", "{folder}/out.png.bak"], None, None, 2,
     "must end in .png", {"out.png": holds(OLD_BYTES)}),
    ("info to a full standard output", prepare_nothing, ["info", "{noise}"], None, "/dev/full", 1,
     "cannot write standard output", {}),
]


def check_folder(failures, what, folder, expected, helpers):
    """The folder holds exactly the expected names, each passing its check."""
    names = sorted(os.listdir(folder))
    failures.check(names == sorted(expected), f"{what}: the folder holds {names}, expected {sorted(expected)}")
    for name, check in expected.items():
        path = os.path.join(folder, name)
        good = os.path.lexists(path) and (helpers["node"]() if check == "node" else check(path))
        failures.check(good, f"{what}: {name} does not hold what it should")


def open_standard_output(stdout, folder):
    if stdout == STANDARD_OUTPUT_DELETED_FILE:
        path = os.path.join(folder, "standard-output")
        out = open(path, "w+b")
        os.unlink(path)
        return out
    return open(os.devnull if stdout in (None, STANDARD_OUTPUT_PIPE) else stdout, "wb")


def check_writes(failures, scratch, inputs):
    for number, (what, prepare, args, limits, stdout, status, error, expected) in enumerate(WRITE_CASES):
        folder = scratch.path(f"write-{number}")
        os.mkdir(folder)
        try:
            helpers = prepare(folder, inputs.noise)
        except CaseSkipped as reason:
            print(f"skipped: {what}: {reason}")
            continue
        try:
            arguments = [arg.format(folder=folder, noise=inputs.noise) for arg in args]
            uid, gid = helpers.get("user", (None, None))
            with open_standard_output(stdout, folder) as out:
                result = subprocess.run([reference.TOOL, *arguments],
                                        stdout=subprocess.PIPE if stdout == STANDARD_OUTPUT_PIPE else out,
                                        stderr=subprocess.PIPE, preexec_fn=limits, user=uid, group=gid,
                                        extra_groups=None if uid is None else [])
                if stdout == STANDARD_OUTPUT_DELETED_FILE:
                    out.seek(0)
                    result.stdout = out.read()
            stderr = result.stderr.decode(errors="replace")
            reference.check_no_sanitizer_report(stderr, what)
            if "pipe" in helpers:
                helpers["pipe"].release()
                failures.check(helpers["pipe"].data.startswith(b"\x89PNG"), f"{what}: the pipe got no PNG")
            if stdout in (STANDARD_OUTPUT_PIPE, STANDARD_OUTPUT_DELETED_FILE):
                failures.check(is_noise_png(result.stdout),
                               f"{what}: standard output got {len(result.stdout)} bytes, not the PNG")
            failures.check(result.returncode == status, f"{what}: exit status {result.returncode}, expected {status}")
            error = error.format(folder=folder)
            failures.check(error in stderr, f"{what}: {error!r} not in {stderr!r}")
            check_folder(failures, what, folder, expected, helpers)
        finally:
            if "unmount" in helpers:
                subprocess.run(["umount", helpers["unmount"]], check=True)


# Every signal that ends a process by default, that a process can catch, and that is sent to
# stop it rather than to report a fault of its own: each must remove the temporary file.
STOP_SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGALRM, signal.SIGUSR1,
                signal.SIGUSR2, signal.SIGXCPU, signal.SIGPIPE, signal.SIGVTALRM, signal.SIGPROF, signal.SIGPOLL,
                signal.SIGPWR, signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMAX]

# Each case: what it shows, the signal sent once the temporary file exists, how the caller
# leaves that signal (the tool keeps an ignored signal ignored, as under nohup), the exit
# status (a negative number: ended by that signal) and what out.png, the only name the folder
# may hold, holds afterwards.
SIGNAL_CASES = [(f"{signal.Signals(stop).name} ({int(stop)}) during a write", stop, signal.SIG_DFL, -stop,
                 holds(OLD_BYTES)) for stop in STOP_SIGNALS] + [
    ("SIGHUP during a write, ignored by the caller", signal.SIGHUP, signal.SIG_IGN, 0, holds_large_png),
    ("SIGPIPE during a write, ignored by the caller", signal.SIGPIPE, signal.SIG_IGN, 0, holds_large_png),
]


def with_signal(stop, disposition):
    """A preexec function: the signal as the caller leaves it, and no core file from the
    signals whose default action writes one."""
    def apply():
        signal.signal(stop, disposition)
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return apply


def wait_for_temporary(folder, process):
    """True once a name besides out.png appears in the folder while the tool still runs."""
    while process.poll() is None:
        if len(os.listdir(folder)) > 1:
            return True
        time.sleep(0.001)
    return False


def check_signals(failures, scratch, inputs):
    for number, (what, stop, disposition, status, holds_afterwards) in enumerate(SIGNAL_CASES):
        folder = scratch.path(f"signal-{number}")
        os.mkdir(folder)
        prepare_old(folder, inputs.large)
        process = subprocess.Popen([reference.TOOL, "convert", inputs.large, os.path.join(folder, "out.png")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                   preexec_fn=with_signal(stop, disposition))
        sent = wait_for_temporary(folder, process)
        if sent:
            process.send_signal(stop)
        _, stderr = process.communicate()
        reference.check_no_sanitizer_report(stderr, what)
        failures.check(sent, f"{what}: the write ended before the temporary file was seen")
        failures.check(process.returncode == status, f"{what}: exit status {process.returncode}, expected {status}")
        failures.check(stderr == "", f"{what}: wrote to standard error: {stderr!r}")
        check_folder(failures, what, folder, {"out.png": holds_afterwards}, {})


def main():
    failures = reference.Failures()
    with reference.ScratchFolder() as scratch:
        inputs = write_inputs(scratch)
        check_usage(failures, inputs)
        check_info(failures, inputs)
        check_convert(failures, scratch, inputs)
        check_writes(failures, scratch, inputs)
        check_signals(failures, scratch, inputs)
    failures.finish("glintvale-texture")


if __name__ == "__main__":
    main()
