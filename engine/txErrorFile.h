// The system's log: "../Log/Main.log", truncated at start, one line per message. Every
// message opens, appends and closes the file, so it is complete on disk after each one.
#pragma once

#include "txLogMessage.h"

#include <cstdio>

class txErrorFile {
public:
    // Creates or truncates the file and writes the header; a failed open disables the log.
    txErrorFile();

    virtual void Write(int step, const char* head, const char* text);
    virtual void WriteMessage(const txLogMessage* message);
    // Declared after the writers so their virtual slots come first.
    virtual ~txErrorFile() = default;

    std::FILE* file = nullptr;
    char path[255] = {};
    bool enabled = false;
};
