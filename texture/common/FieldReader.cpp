#include "common/FieldReader.h"

#include "common/LoadRefusal.h"

namespace glintvale {

// Only the first short read is the reason: later ones follow from it.
void FieldReader::refuseShortPart()
{
    if (failed) {
        return;
    }
    failed = true;
    const std::int64_t held = length > partStart ? length - partStart : 0;
    refuseLoad("the %s ends at byte %lld of %lld", partName, static_cast<long long>(held),
        static_cast<long long>(partSize));
}

} // namespace glintvale
