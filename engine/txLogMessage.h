// One log message: a step number, what it is about and the text itself.
#pragma once

struct txLogMessage {
    int step;
    const char* head;
    const char* text;
};
