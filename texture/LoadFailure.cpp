#include "common/LoadRefusal.h"

#include <cstdarg>
#include <cstdio>

namespace glintvale {

namespace {

// Long enough for any reason the library writes, with a file's or a library's text in it.
thread_local char reason[256];

} // namespace

const char* lastLoadFailure()
{
    return reason;
}

void clearLoadFailure()
{
    reason[0] = '\0';
}

std::nullptr_t refuseLoad(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    return nullptr;
}

} // namespace glintvale
