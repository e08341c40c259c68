// A file written so that whatever was at its path survives a failed or interrupted write. A
// regular or new path is written to a temporary file in the same folder, which commit()
// renames over the path once everything reached it; anything else there (a device, a pipe, a
// terminal) is written directly and never removed. Symbolic links at the path are written
// through: the file a link names is replaced, or created when the link dangles.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:
    explicit OutputFile(std::string path);
    // Closes the stream and removes the temporary file if commit() did not succeed.
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Once per process, before the first open(): SIGXFSZ is ignored, so that a write past the
    // file-size limit fails like any other; SIGINT, SIGTERM and SIGHUP remove the temporary
    // file, then end the process as they would have. A signal the caller ignores stays ignored.
    static void removeTemporaryOnStops();

    // The stream to write to, or null with error() set.
    std::FILE* open();

    // Flushes, syncs and closes the stream, then puts the temporary file in place. False
    // with error() set when any step fails; the temporary file is then gone.
    bool commit();

    const std::string& error() const { return failure; }

private:
    bool openTemporary(unsigned mode);
    bool fail();
    void discard();

    std::string path;
    std::string target;
    std::string temporary;
    std::FILE* stream = nullptr;
    std::string failure;
};
