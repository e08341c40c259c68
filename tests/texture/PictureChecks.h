// What the picture tests of the plain formats (BMP, TGA, JPEG, PNG) check of a file held in
// memory and read by name: the picture loadImage gives, readImageInfo from the headers alone
// and from memory against that picture's info, and loadTexture with 1 to 4 channels against
// stb_image's decode.
#pragma once

#include "Image.h"
#include "ImageBytes.h"

#include <string>

// The file the library opens under `name` while this lives (a file source; nothing is written).
class ServedFile {
public:
    ServedFile(std::string name, imagefiles::Bytes bytes);
    ~ServedFile();

    ServedFile(const ServedFile&) = delete;
    ServedFile& operator=(const ServedFile&) = delete;

private:
    class Source;
    Source* source;
};

// Every field, for comparisons that print what differs.
std::string describe(const glintvale::ImageInfo& info);

struct ExpectedPicture {
    glintvale::Channels channels;
    int textureComponents; // of loadTexture(name), and the info's components
    imagefiles::Bytes rgba; // top row first
};

// loadImage gives the picture; readImageInfo and readImageInfoFromMemory give its info.
void expectPicture(const std::string& name, const imagefiles::Bytes& file, const ExpectedPicture& expected);

// loadTexture(name, channels) for fewestChannels to 4 channels holds what
// stbi_load_from_memory gives with those desired channels, row for row once turned upright.
void expectSameAsStb(const std::string& name, const imagefiles::Bytes& file, int fewestChannels = 1);

// Headers the decoder refuses: readImageInfo refuses them with the decoder's reason.
void expectHeadersRefused(const std::string& name, const imagefiles::Bytes& file, const std::string& reason);

// Damage past the headers: the decoder refuses the file, readImageInfo gives the info of the
// intact file.
void expectDamagePastHeaders(const std::string& name, const imagefiles::Bytes& damaged, const imagefiles::Bytes& intact);
