#include "OutputFile.h"

#include "StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel follows in one lookup.
constexpr int linkHopLimit = 40;

// A fixed name, so that the temporary fits wherever the output's own name does.
constexpr const char* temporaryPattern = ".glintvale-XXXXXX";

unsigned modeForNewFiles()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Follows the symbolic links at the end of path, as a write through it would, to a name that
// is not a link: an existing file, or the name a dangling link points at. False with errno set
// when a link cannot be read or the chain does not end.
bool followLinks(std::string& path)
{
    for (int hops = 0; hops < linkHopLimit; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            return errno == ENOENT;
        }
        if (!S_ISLNK(status.st_mode)) {
            return true;
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error) {
            errno = error.value();
            return false;
        }
        // A relative link is relative to its own folder; an absolute one replaces the path.
        path = (std::filesystem::path(path).parent_path() / link).string();
    }
    errno = ELOOP;
    return false;
}

bool isSameFile(const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Root gives the replacement the owner and group of the file it replaces, another user at
// most a group they belong to; otherwise it stays the user's own, as a file they create is.
void keepOwnerAndGroup(int descriptor, const struct stat& replaced)
{
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
    }
}

} // namespace

OutputFile::OutputFile(std::string path)
    : path(std::move(path))
{
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::removeTemporaryOnStops()
{
    removeFileOnStopSignals();
}

std::FILE* OutputFile::open()
{
    struct stat opened {};
    if (stat(path.c_str(), &opened) != 0) {
        if (errno != ENOENT) {
            return failed();
        }
        // A new name, or a link that dangles: the file at the end of the links is created.
        target = path;
        if (!followLinks(target)) {
            return failed();
        }
        return openReplacement(nullptr);
    }
    // Opened through the links as the kernel follows them, also those of /proc that name no
    // path (/dev/stdout into a pipe reads "pipe:[N]").
    if (!S_ISREG(opened.st_mode)) {
        return openInPlace(path);
    }
    target = path;
    struct stat named {};
    if (!followLinks(target) || stat(target.c_str(), &named) != 0 || !isSameFile(named, opened)) {
        // A link of /proc to a file no name reaches, such as a deleted file behind /dev/stdout.
        return openInPlace(path);
    }
    if (opened.st_nlink > 1) {
        // A rename would split this name from the others, and they would keep the old picture.
        return openInPlace(target);
    }
    // As cp: the user must be allowed to write the file itself (root is), not only its folder.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return failed();
    }
    return openReplacement(&opened);
}

std::FILE* OutputFile::openReplacement(const struct stat* replaced)
{
    const std::filesystem::path place(target);
    const std::filesystem::path folder = place.has_parent_path() ? place.parent_path() : ".";
    const std::string pattern = (folder / temporaryPattern).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = -1;
    {
        const StopSignalsHeld held;
        descriptor = mkstemp(name.data());
        if (descriptor >= 0) {
            temporary = name.data();
            setFileRemovedOnStop(temporary.c_str());
        }
    }
    if (descriptor < 0) {
        return failed();
    }
    if (replaced != nullptr) {
        keepOwnerAndGroup(descriptor, *replaced);
    }
    // After the owner, whose change clears the set-user-ID and set-group-ID bits.
    const unsigned mode = replaced != nullptr ? replaced->st_mode & 07777 : modeForNewFiles();
    if (fchmod(descriptor, mode) != 0) {
        close(descriptor);
        return failed();
    }
    stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        close(descriptor);
        return failed();
    }
    return stream;
}

std::FILE* OutputFile::openInPlace(const std::string& name)
{
    stream = std::fopen(name.c_str(), "wb");
    if (stream == nullptr) {
        return failed();
    }
    return stream;
}

bool OutputFile::commit()
{
    if (stream == nullptr) {
        return false;
    }
    const bool written = std::fflush(stream) == 0 && std::ferror(stream) == 0
        && (temporary.empty() || fsync(fileno(stream)) == 0);
    const int writeError = errno;
    const bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    if (!written) {
        errno = writeError;
        return fail();
    }
    if (!closed) {
        return fail();
    }
    if (!temporary.empty()) {
        const StopSignalsHeld held;
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail();
        }
        setFileRemovedOnStop(nullptr);
        temporary.clear();
    }
    return true;
}

std::FILE* OutputFile::failed()
{
    fail();
    return nullptr;
}

bool OutputFile::fail()
{
    failure = std::strerror(errno);
    discard();
    return false;
}

void OutputFile::discard()
{
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporary.empty()) {
        const StopSignalsHeld held;
        unlink(temporary.c_str());
        setFileRemovedOnStop(nullptr);
        temporary.clear();
    }
}
