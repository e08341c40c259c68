// A file written so that whatever was at its path survives a failed or interrupted write. A
// new path, or a regular file with no other name, is written to a temporary file in the same
// folder, which commit() renames over the path once everything reached it; the replacement
// keeps the old file's mode, and its owner and group where the user may set them. A regular
// file with other names (hard links) is written in place, as cp writes it, so that every name
// shows the new picture; anything else there (a device, a pipe, a terminal) is written
// directly and never removed. A file the user may not write is refused, as cp refuses it.
// Symbolic links at the path are written through: the file a link names is replaced, or
// created when the link dangles.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

class OutputFile {
public:
    explicit OutputFile(std::string path);
    // Closes the stream and removes the temporary file if commit() did not succeed.
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Once per process, before the first open(): the stop signals remove the temporary file,
    // then end the process as they would have (see StopSignals.h).
    static void removeTemporaryOnStops();

    // The stream to write to, or null with error() set.
    std::FILE* open();

    // Flushes, syncs and closes the stream, then puts the temporary file in place. False
    // with error() set when any step fails; the temporary file is then gone.
    bool commit();

    const std::string& error() const { return failure; }

private:
    std::FILE* openReplacement(const struct stat* replaced);
    std::FILE* openInPlace(const std::string& name);
    std::FILE* failed();
    bool fail();
    void discard();

    std::string path;
    std::string target;
    std::string temporary;
    std::FILE* stream = nullptr;
    std::string failure;
};
