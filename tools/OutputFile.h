// A file written so that whatever was at its path survives a failed write. A regular or new
// path is written to a temporary file in the same folder, which commit() renames over the
// path once everything reached it; anything else there (a device, a pipe, a terminal) is
// written directly and never removed.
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

    // The stream to write to, or null with error() set.
    std::FILE* open();

    // Flushes, syncs and closes the stream, then puts the temporary file in place. False
    // with error() set when any step fails; the temporary file is then gone.
    bool commit();

    const std::string& error() const { return failure; }

private:
    bool openTemporary(const std::string& target, unsigned mode);
    bool fail();
    void discard();

    std::string path;
    std::string target;
    std::string temporary;
    std::FILE* stream = nullptr;
    std::string failure;
};
