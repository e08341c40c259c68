// Writes every hand-built block set and our decoding of it into a folder, for the Pillow
// comparison of test_block_reference.py: <name>.blocks, <name>.rgba (64 bytes per block) and
// one line per set in sets.txt: "<name> <family>".
#include "HandBuiltBlocks.h"

#include <cstdio>
#include <string>

using namespace imagefiles;

namespace {

const char* familyName(BlockFamily family)
{
    switch (family) {
    case BlockFamily::bc4: return "bc4";
    case BlockFamily::bc4Signed: return "bc4-signed";
    case BlockFamily::bc5: return "bc5";
    case BlockFamily::bc5Signed: return "bc5-signed";
    case BlockFamily::bc6h: return "bc6h";
    case BlockFamily::bc6hSigned: return "bc6h-signed";
    case BlockFamily::bc7: return "bc7";
    }
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: block_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string list;
    for (const auto& sets : {bc7Sets(), bc6hSets(), rgtcSets()}) {
        for (const BlockSet& set : sets) {
            if (!writeFile(folder + "/" + set.name + ".blocks", set.blocks)
                || !writeFile(folder + "/" + set.name + ".rgba", decodeBlocks(set.family, set.blocks))) {
                std::fprintf(stderr, "block_samples: cannot write into %s\n", folder.c_str());
                return 1;
            }
            list += set.name + " " + familyName(set.family) + "\n";
        }
    }
    if (!writeFile(folder + "/sets.txt", Bytes(list.begin(), list.end()))) {
        std::fprintf(stderr, "block_samples: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
