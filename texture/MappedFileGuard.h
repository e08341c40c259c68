// Keeps a file that shrinks while it is mapped from killing the process. Reading a page of a
// mapping past the file's end raises SIGBUS; a handler installed once for the process maps a
// page of zeros over any such page inside a guarded mapping, so the read goes on with zeros,
// and notes the fault for the mapping's owner, who then refuses what it decoded. Faults
// outside guarded mappings go to the handler that was installed before, or end the process
// as they would have.
#pragma once

#include <cstddef>

namespace glintvale {

// Guards the mapping of length bytes at begin until unguardMapping; the slot that stands for
// it, or -1 when the handler cannot be installed or every slot is taken (the caller reads the
// file instead of mapping it).
int guardMapping(const void* begin, std::size_t length);

// Whether a page of the slot's mapping was replaced with zeros since it was guarded.
bool mappingFaulted(int slot);

// Ends the guard, before the mapping is unmapped.
void unguardMapping(int slot);

} // namespace glintvale
