#include "blocks/AstcLevel.h"

#include "blocks/LevelBands.h"

#include <astcenc.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace glintvale {

namespace {

constexpr unsigned char errorColor[4] = {255, 0, 255, 255};
// libastcenc shows HDR end points in the LDR profile as 0xFF00 of 0xFFFF: 254 in bytes, where
// reserved encodings give 255.
constexpr unsigned char hdrErrorColor[4] = {254, 0, 254, 254};

struct ContextDeleter {
    void operator()(astcenc_context* context) const
    {
        astcenc_context_free(context);
    }
};
using Context = std::unique_ptr<astcenc_context, ContextDeleter>;

// A single-threaded, decode-only context for one block size.
Context makeContext(astcenc_profile profile, int blockWidth, int blockHeight)
{
    astcenc_config config;
    if (astcenc_config_init(profile, static_cast<unsigned>(blockWidth), static_cast<unsigned>(blockHeight), 1,
            ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config)
        != ASTCENC_SUCCESS) {
        return nullptr;
    }
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS) {
        return nullptr;
    }
    return Context(context);
}

// Contexts kept for the process, each lent to one thread at a time. Making one costs
// milliseconds (5 for 4x4, 17 for 12x12), more than decoding a small level, and holds no result
// of a decode, only tables for its profile and block size; so a program that decodes levels
// of mixed block sizes, or one level on several threads, makes each context once.
class ContextShelf {
public:
    struct Key {
        astcenc_profile profile;
        int blockWidth;
        int blockHeight;

        bool operator==(const Key& other) const
        {
            return profile == other.profile && blockWidth == other.blockWidth && blockHeight == other.blockHeight;
        }
    };

    // A context for the key off the shelf, or a new one; null when none can be made.
    Context take(const Key& key)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            for (auto entry = shelved.begin(); entry != shelved.end(); ++entry) {
                if (entry->key == key) {
                    Context context = std::move(entry->context);
                    shelved.erase(entry);
                    return context;
                }
            }
        }
        return makeContext(key.profile, key.blockWidth, key.blockHeight);
    }

    // Keeps the context for the next decode of its key, as many of a key as one level's decode
    // threads use; beyond that it is freed instead. A context holds 4 MiB (4x4) to 17 MiB
    // (12x12) of tables: every LDR block size kept once is about 125 MiB.
    void put(const Key& key, Context context)
    {
        if (!context) {
            return;
        }
        const auto perKeyLimit = static_cast<long>(bandThreads());
        try {
            const std::lock_guard<std::mutex> hold(lock);
            if (std::count_if(shelved.begin(), shelved.end(), [&](const Shelved& entry) { return entry.key == key; })
                < perKeyLimit) {
                shelved.push_back({key, std::move(context)});
            }
        } catch (...) {
            // No memory to shelve it: the context is freed and made again when next needed.
        }
    }

private:
    struct Shelved {
        Key key;
        Context context;
    };

    std::mutex lock;
    std::vector<Shelved> shelved;
};

ContextShelf& contextShelf()
{
    static ContextShelf shelf;
    return shelf;
}

// A context borrowed from the shelf for one decode, put back when it ends.
class BorrowedContext {
public:
    BorrowedContext(astcenc_profile profile, int blockWidth, int blockHeight)
        : key {profile, blockWidth, blockHeight}
        , context(contextShelf().take(key))
    {
    }

    ~BorrowedContext() { contextShelf().put(key, std::move(context)); }

    BorrowedContext(const BorrowedContext&) = delete;
    BorrowedContext& operator=(const BorrowedContext&) = delete;

    astcenc_context* get() const { return context.get(); }

private:
    ContextShelf::Key key;
    Context context;
};

void fillErrorColor(unsigned char* rgba, std::size_t texels)
{
    for (std::size_t i = 0; i < texels; ++i) {
        std::memcpy(rgba + 4 * i, errorColor, 4);
    }
}

bool showsHdrErrorColor(const unsigned char* texel)
{
    return std::memcmp(texel, hdrErrorColor, 4) == 0;
}

// The texels of the block whose top left texel is (left, top), clipped to the level.
template <typename Visit>
bool everyTexelOfBlock(unsigned char* rgba, int width, int height, int left, int top, int blockWidth, int blockHeight,
    Visit visit)
{
    for (int y = top; y < top + blockHeight && y < height; ++y) {
        for (int x = left; x < left + blockWidth && x < width; ++x) {
            if (!visit(rgba + 4 * (static_cast<std::size_t>(y) * width + x))) {
                return false;
            }
        }
    }
    return true;
}

// HDR end points are the LDR error colour, and the LDR profile's block query cannot tell
// them from other blocks; the HDR profile's can. Only blocks that came out in libastcenc's
// colour for them are asked, which in LDR pictures is next to none; those that are HDR get
// the error colour exactly. True when there were any.
bool markHdrBlocks(int blockWidth, int blockHeight, int width, int height, const unsigned char* blocks,
    unsigned char* rgba)
{
    std::optional<BorrowedContext> hdr;
    bool found = false;
    const unsigned char* block = blocks;
    for (int top = 0; top < height; top += blockHeight) {
        for (int left = 0; left < width; left += blockWidth, block += 16) {
            if (!everyTexelOfBlock(rgba, width, height, left, top, blockWidth, blockHeight, showsHdrErrorColor)) {
                continue;
            }
            if (!hdr) {
                hdr.emplace(ASTCENC_PRF_HDR, blockWidth, blockHeight);
            }
            astcenc_block_info info;
            if (hdr->get() == nullptr || astcenc_get_block_info(hdr->get(), block, &info) != ASTCENC_SUCCESS || !info.is_hdr_block) {
                continue;
            }
            found = true;
            everyTexelOfBlock(rgba, width, height, left, top, blockWidth, blockHeight, [](unsigned char* texel) {
                std::memcpy(texel, errorColor, 4);
                return true;
            });
        }
    }
    return found;
}

} // namespace

const char* decodeAstcLevel(int blockWidth, int blockHeight, int width, int height, const unsigned char* blocks,
    unsigned char* rgba)
{
    const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const BorrowedContext ldr(ASTCENC_PRF_LDR, blockWidth, blockHeight);
    astcenc_context* context = ldr.get();
    if (context == nullptr) {
        fillErrorColor(rgba, texels);
        return "the ASTC decoder could not start";
    }
    void* slices[1] = {rgba};
    astcenc_image image = {static_cast<unsigned>(width), static_cast<unsigned>(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const std::size_t blockCount = static_cast<std::size_t>((width + blockWidth - 1) / blockWidth)
        * static_cast<std::size_t>((height + blockHeight - 1) / blockHeight);
    if (astcenc_decompress_image(context, blocks, blockCount * 16, &image, &identity, 0) != ASTCENC_SUCCESS) {
        fillErrorColor(rgba, texels);
        return "the ASTC decoder refused the level";
    }
    if (markHdrBlocks(blockWidth, blockHeight, width, height, blocks, rgba)) {
        return "the ASTC level holds HDR blocks, which show as the LDR error colour";
    }
    return nullptr;
}

} // namespace glintvale
