/*
 * Tests for txErrorFile. On construction it truncates the log file and writes a 47-byte header
 * line. Each Write appends a line made of a sign, a ten-digit zero-padded step, two spaces, "- ",
 * the head, " :: ", the text and a newline. WriteMessage routes a txLogMessage through the virtual
 * Write. Logging is disabled when the Log directory is missing at construction, or once an append
 * fails.
 */
#include "LogHeader.h"
#include "ScratchDirectory.h"
#include "txErrorFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Content left by an earlier run is discarded: after construction the file holds only the header.
TEST(ErrorFile, HeaderIsTheFirstLineOfATruncatedFile)
{
    ScratchDirectory scratch;
    {
        std::ofstream old(scratch.logPath());
        old << "an older run\n";
    }
    txErrorFile log;
    EXPECT_TRUE(log.enabled);
    EXPECT_EQ(logHeaderLine.size(), 47u);
    EXPECT_EQ(scratch.logText(), logHeaderLine);
}

// Step -1 is written as "-0000000001". A 300-character head and a 257-character text are written
// whole, without truncation.
TEST(ErrorFile, LinesAreStepHeadAndTextByteForByte)
{
    ScratchDirectory scratch;
    txErrorFile log;
    const std::string longHead(300, 'h');
    const std::string longText(257, 't');
    log.Write(0, "txEngine.Init", "Done");
    log.Write(-1, "glError", "invalid enumerant");
    log.Write(42, longHead.c_str(), longText.c_str());

    EXPECT_EQ(scratch.logText(),
        logHeaderLine + "+0000000000  - txEngine.Init :: Done\n"
            + "-0000000001  - glError :: invalid enumerant\n"
            + "+0000000042  - " + longHead + " :: " + longText + "\n");
}

TEST(ErrorFile, WriteMessageGoesThroughTheVirtualWrite)
{
    // This override records lines instead of writing them, so the file keeps only the header the
    // constructor wrote.
    struct RecordingLog : txErrorFile {
        void Write(int step, const char* head, const char* text) override
        {
            lines.push_back(std::to_string(step) + head + text);
        }
        std::vector<std::string> lines;
    };
    ScratchDirectory scratch;
    RecordingLog log;
    const txLogMessage message { 7, "head", "text" };
    log.WriteMessage(&message);
    EXPECT_EQ(log.lines, std::vector<std::string> { "7headtext" });
    EXPECT_EQ(scratch.logText(), logHeaderLine);
}

// When the file has been deleted, Write creates it again but does not repeat the header.
TEST(ErrorFile, ADeletedFileIsCreatedAgainWithoutHeader)
{
    ScratchDirectory scratch;
    txErrorFile log;
    std::filesystem::remove(scratch.logPath());
    log.Write(0, "again", "here");
    EXPECT_EQ(scratch.logText(), "+0000000000  - again :: here\n");
}

TEST(ErrorFile, WithoutLogDirectoryNothingIsWritten)
{
    ScratchDirectory scratch(false);
    txErrorFile log;
    EXPECT_FALSE(log.enabled);
    log.Write(0, "lost", "message");
    EXPECT_FALSE(std::filesystem::exists(scratch.root / "Log"));
}

// Once an append fails, enabled becomes false. Later writes are not attempted even after the
// directory exists again.
TEST(ErrorFile, AFailedAppendStopsLoggingForGood)
{
    ScratchDirectory scratch;
    txErrorFile log;
    std::filesystem::remove_all(scratch.root / "Log");
    log.Write(0, "lost", "message");
    EXPECT_FALSE(log.enabled);

    std::filesystem::create_directory(scratch.root / "Log");
    log.Write(0, "not", "attempted");
    EXPECT_FALSE(std::filesystem::exists(scratch.logPath()));
}

} // namespace
