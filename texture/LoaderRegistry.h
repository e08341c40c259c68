// The texture library's front door: loaders keyed by lower-case extension.
//
// Threads: loadTexture and every standard loader may run on any number of threads at once;
// whichever loads first registers the standard loaders, exactly once. Registering a loader of
// the application's own (registerLoader) is a start-up step: do it before loads start on
// other threads, since the table is read without a lock. Uploading (Texture::upload,
// createTexture2D) stays on the thread that owns the OpenGL context.
#pragma once

#include "Export.h"
#include "LoadFailure.h"

#include <cstddef>
#include <map>
#include <string>

namespace glintvale {

class Texture;
class TextureLoader;

GLINTVALE_API extern std::map<std::string, TextureLoader*> loaderRegistry;

// Stores loader under the lower-cased extension (without the dot). False when the
// extension is 128 characters or longer or already has a loader. Call it before the first
// load on another thread; the loader's load must itself be safe to run on several threads.
GLINTVALE_API bool registerLoader(const char* extension, TextureLoader* loader);

// Registers the library's own loaders once, whatever thread calls first; later calls do nothing.
GLINTVALE_API void registerStandardLoaders();

// Decodes a file with the loader for its extension; where there is none, or it refuses a file
// whose first bytes are another format's signature (BMP, PNG, JPEG, DDS, KTX), with that format's
// loader. Null (with a message on standard error) when it cannot, and lastLoadFailure() then
// says why on the calling thread.
GLINTVALE_API Texture* loadTexture(const char* fileName);

// The same with the channels a program wants, as image readers give them: 0 is loadTexture's
// result; 1 grey, 2 grey and alpha (uploaded as GL_LUMINANCE and GL_LUMINANCE_ALPHA), 3 RGB,
// 4 RGBA, of the top level, blocks decoded; a palette's transparency becomes alpha. Grey from
// colour weighs red, green and blue 77, 150 and 29 in 256ths, as stb_image does.
GLINTVALE_API Texture* loadTexture(const char* fileName, int channels);

// The same for a file already in memory: name stands for the file's name (its extension
// chooses the loader; it may be null or have none). The bytes are read in place, not copied,
// and only during the call. Results, reasons and messages are those of loadTexture on a file
// holding the same bytes.
GLINTVALE_API Texture* loadTextureFromMemory(const void* bytes, std::size_t size, const char* name);

// The most bytes one load may decode into, for every loader, cube map and picture: a file whose
// result (all the faces, layers and levels the call returns, as the texture holds them: 8-bit
// texels or blocks) would take more is refused at its header, before the allocation and the
// decode, with a reason that names both sizes. 0 lifts the budget; the default is 1 GiB, so a
// 16384x16384 RGBA picture loads. It applies to the whole process and may be set from any thread.
GLINTVALE_API void setDecodeBudget(std::size_t bytes);

} // namespace glintvale
