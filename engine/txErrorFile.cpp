/*
 * Writes the log as text lines. The constructor truncates the file and writes the header, and each
 * Write reopens it for appending, writes one line and closes it, so file is null between calls.
 */
#include "txErrorFile.h"

#include <cstring>

namespace {

const char* const logPath = "../Log/Main.log";
const char* const headerLine = "Step         |     Message head     |     Text\n";

} // namespace

txErrorFile::txErrorFile()
{
    // path starts zeroed and at most size - 1 bytes are copied, so it stays terminated.
    std::strncpy(path, logPath, sizeof path - 1);
    file = std::fopen(path, "w");
    if (file == nullptr) {
        enabled = false;
        return;
    }
    enabled = true;
    char header[256] = {};
    std::strncpy(header, headerLine, sizeof header - 1);
    std::fwrite(header, 1, std::strlen(header), file);
    std::fclose(file);
    file = nullptr;
}

void txErrorFile::Write(int step, const char* head, const char* text)
{
    if (!enabled) {
        return;
    }
    file = std::fopen(path, "a+");
    if (file == nullptr) {
        // Logging stops for good: a log that fails once is not retried.
        enabled = false;
        return;
    }
    char stepText[256];
    // %+.10i gives a sign and at least ten digits. Step 0 becomes "+0000000000 ", so a line reads
    // "+0000000000  - head :: text".
    const int stepLength = std::snprintf(stepText, sizeof stepText, "%+.10i ", step);
    std::fwrite(stepText, 1, static_cast<std::size_t>(stepLength), file);
    std::fwrite(" - ", 1, 3, file);
    std::fwrite(head, 1, std::strlen(head), file);
    std::fwrite(" :: ", 1, 4, file);
    std::fwrite(text, 1, std::strlen(text), file);
    std::fwrite("\n", 1, 1, file);
    std::fclose(file);
    file = nullptr;
}

void txErrorFile::WriteMessage(const txLogMessage* message)
{
    Write(message->step, message->head, message->text);
}
