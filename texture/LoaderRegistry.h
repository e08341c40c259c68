// The texture library's front door: loaders keyed by lower-case extension.
#pragma once

#include "LoadFailure.h"

#include <map>
#include <string>

class Texture;
class TextureLoader;

extern std::map<std::string, TextureLoader*> loaderRegistry;

// Stores loader under the lower-cased extension (without the dot). False when the
// extension is 128 characters or longer or already has a loader.
bool registerLoader(const char* extension, TextureLoader* loader);

// Registers the library's own loaders once; later calls do nothing.
void registerStandardLoaders();

// Decodes a file with the loader for its extension; null (with a message on standard
// error) when it cannot, and lastLoadFailure() then says why.
Texture* loadTexture(const char* fileName);
