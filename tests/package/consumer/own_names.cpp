// A program's own Texture, FieldReader and makeTexture, in a file that includes nothing of the
// library's: the linker alone would have to keep them apart from the library's names.
struct Texture {
    Texture();
    ~Texture();
    int* cells;
};

Texture::Texture()
    : cells(new int[2] {4, 7})
{
}

Texture::~Texture()
{
    delete[] cells;
}

class FieldReader {
public:
    int read(const Texture& texture) const;
};

int FieldReader::read(const Texture& texture) const
{
    return texture.cells[0] + texture.cells[1];
}

int makeTexture()
{
    const Texture texture;
    return FieldReader().read(texture);
}
