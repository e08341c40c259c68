#include "OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int stopSignals[] = { SIGINT, SIGTERM, SIGHUP };

// As many links as the kernel follows in one lookup.
constexpr int linkHopLimit = 40;

// A fixed name, so that the temporary fits wherever the output's own name does.
constexpr const char* temporaryPattern = ".glintvale-XXXXXX";

// The temporary file a stop signal removes. It changes only while the stop signals are held
// back, so the handler never sees it half-made or already renamed.
const char* volatile temporaryToRemove = nullptr;

void removeTemporaryAndStop(int signal)
{
    const char* temporary = temporaryToRemove;
    if (temporary != nullptr) {
        unlink(temporary);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Held back until the handler returns, then delivered with its default action.
    raise(signal);
}

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : stopSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

class StopSignalsHeld {
public:
    StopSignalsHeld()
    {
        const sigset_t set = stopSignalSet();
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous {};
};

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
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : stopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction removal {};
        removal.sa_handler = removeTemporaryAndStop;
        removal.sa_mask = stopSignalSet();
        sigaction(signal, &removal, nullptr);
    }
}

std::FILE* OutputFile::open()
{
    target = path;
    if (!followLinks(target)) {
        fail();
        return nullptr;
    }
    struct stat status {};
    if (stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            fail();
            return nullptr;
        }
        openTemporary(modeForNewFiles());
        return stream;
    }
    if (!S_ISREG(status.st_mode)) {
        stream = std::fopen(target.c_str(), "wb");
        if (stream == nullptr) {
            fail();
        }
        return stream;
    }
    // The replacement keeps the permissions of the file it replaces.
    openTemporary(status.st_mode & 07777);
    return stream;
}

bool OutputFile::openTemporary(unsigned mode)
{
    const std::filesystem::path place(target);
    const std::filesystem::path folder = place.has_parent_path() ? place.parent_path() : ".";
    const std::string pattern = (folder / temporaryPattern).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = -1;
    {
        const StopSignalsHeld held;
        // One output at a time: the handler knows of a single temporary file.
        assert(temporaryToRemove == nullptr);
        descriptor = mkstemp(name.data());
        if (descriptor >= 0) {
            temporary = name.data();
            temporaryToRemove = temporary.c_str();
        }
    }
    if (descriptor < 0) {
        return fail();
    }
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
        const StopSignalsHeld held;
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail();
        }
        temporaryToRemove = nullptr;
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
        const StopSignalsHeld held;
        unlink(temporary.c_str());
        temporaryToRemove = nullptr;
        temporary.clear();
    }
}
