#include "OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

unsigned modeForNewFiles()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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

std::FILE* OutputFile::open()
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            fail();
            return nullptr;
        }
        openTemporary(path, modeForNewFiles());
        return stream;
    }
    if (!S_ISREG(status.st_mode)) {
        stream = std::fopen(path.c_str(), "wb");
        if (stream == nullptr) {
            fail();
        }
        return stream;
    }
    // Replace the file a symbolic link names, not the link, and keep the file's permissions.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        fail();
        return nullptr;
    }
    const std::string file(resolved);
    std::free(resolved);
    openTemporary(file, status.st_mode & 07777);
    return stream;
}

bool OutputFile::openTemporary(const std::string& target, unsigned mode)
{
    this->target = target;
    const std::filesystem::path place(target);
    const std::filesystem::path folder = place.has_parent_path() ? place.parent_path() : ".";
    const std::string pattern = (folder / ("." + place.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return fail();
    }
    temporary = name.data();
    if (fchmod(descriptor, mode) != 0) {
        close(descriptor);
        return fail();
    }
    stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        close(descriptor);
        return fail();
    }
    return true;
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
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail();
        }
        temporary.clear();
    }
    return true;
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
        unlink(temporary.c_str());
        temporary.clear();
    }
}
