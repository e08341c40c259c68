// make-scene-images: paints the demo scene's two images procedurally and deterministically,
// the tileable ground "1.bmp" and the sphere-mapped sky "4.jpg", into the given directory.
#include "BmpFile.h"
#include "JpegEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace imagefiles;

namespace {

struct Color {
    double red;
    double green;
    double blue;
};

Color mix(const Color& a, const Color& b, double t)
{
    return { a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t };
}

Color scaled(const Color& color, double factor)
{
    return { color.red * factor, color.green * factor, color.blue * factor };
}

double clamp01(double value)
{
    return std::min(1.0, std::max(0.0, value));
}

double smoothstep(double edge0, double edge1, double value)
{
    const double t = clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

std::uint8_t toByte(double channel)
{
    return static_cast<std::uint8_t>(std::lround(clamp01(channel) * 255));
}

// A fixed integer hash, so the pictures are the same on every machine and every run.
double latticeValue(int x, int y, int z, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u
        + static_cast<std::uint32_t>(z) * 2147483647u + static_cast<std::uint32_t>(seed) * 144269504u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

int wrap(int value, int period)
{
    return ((value % period) + period) % period;
}

// Value noise on a lattice that repeats every `period` cells in x and y, so a picture made
// of whole periods tiles without a seam.
double tiledNoise(double x, double y, int period, int seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = smoothstep(0, 1, x - x0);
    const double fy = smoothstep(0, 1, y - y0);
    const auto at = [&](int dx, int dy) {
        return latticeValue(wrap(x0 + dx, period), wrap(y0 + dy, period), 0, seed);
    };
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Fractal sum over octaves; u and v run over 0..1 for one tile of `cells` lattice cells.
double tiledFbm(double u, double v, int cells, int octaves, int seed)
{
    double sum = 0;
    double amplitude = 0.5;
    double total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * tiledNoise(u * cells, v * cells, cells, seed + octave);
        total += amplitude;
        amplitude *= 0.5;
        cells *= 2;
    }
    return sum / total;
}

double noise3(double x, double y, double z, int seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const int z0 = static_cast<int>(std::floor(z));
    const double fx = smoothstep(0, 1, x - x0);
    const double fy = smoothstep(0, 1, y - y0);
    const double fz = smoothstep(0, 1, z - z0);
    double layers[2];
    for (int dz = 0; dz < 2; ++dz) {
        const auto at = [&](int dx, int dy) { return latticeValue(x0 + dx, y0 + dy, z0 + dz, seed); };
        const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
        const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
        layers[dz] = top + (bottom - top) * fy;
    }
    return layers[0] + (layers[1] - layers[0]) * fz;
}

double fbm3(double x, double y, double z, int octaves, int seed)
{
    double sum = 0;
    double amplitude = 0.5;
    double total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * noise3(x, y, z, seed + octave);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
        z *= 2.03;
    }
    return sum / total;
}

// Earth with patches of grass, every feature periodic over the 256-pixel tile.
Color groundColor(double u, double v)
{
    const Color darkEarth { 0.64, 0.49, 0.32 };
    const Color lightEarth { 0.96, 0.80, 0.58 };
    const Color darkGrass { 0.46, 0.74, 0.24 };
    const Color lightGrass { 0.76, 1.00, 0.44 };

    const double earthTone = tiledFbm(u, v, 16, 4, 11);
    const double grit = tiledNoise(u * 128, v * 128, 128, 23);
    Color earth = mix(darkEarth, lightEarth, smoothstep(0.3, 0.7, earthTone));
    earth = scaled(earth, 0.85 + 0.3 * grit);

    // Grass blades: fine noise stretched along one axis, varied in tone by a broader field.
    const double blades = tiledNoise(u * 64, v * 256, 64, 37) * 0.6 + tiledNoise(u * 256, v * 64, 64, 41) * 0.4;
    const double grassTone = tiledFbm(u, v, 8, 3, 53);
    Color grass = mix(darkGrass, lightGrass, clamp01(0.25 + 0.9 * grassTone * blades + 0.2 * blades));

    const double cover = tiledFbm(u, v, 4, 4, 71);
    const double grassAmount = smoothstep(0.42, 0.58, cover + 0.12 * (blades - 0.5));
    return mix(earth, grass, grassAmount);
}

// Sky seen in direction (x, y, z), y up: a pale haze at the horizon blending into deep blue
// overhead, flattened clouds that thin out toward the horizon, and a soft haze below it.
Color skyColor(double x, double y, double z)
{
    const Color zenith { 0.13, 0.33, 0.74 };
    const Color horizon { 0.80, 0.87, 0.94 };
    const Color below { 0.62, 0.70, 0.78 };
    const Color cloudLight { 1.0, 1.0, 1.0 };
    const Color cloudShade { 0.62, 0.67, 0.76 };

    if (y < 0) {
        return mix(horizon, below, smoothstep(0, 0.3, -y));
    }
    Color sky = mix(horizon, zenith, smoothstep(0, 0.55, y));

    // Cloud sizes follow the angle seen; stretched sideways like a layer seen from below.
    const double density = fbm3(x * 3.2 + 7, y * 7.5, z * 3.2 + 3, 6, 101);
    const double coverage = smoothstep(0.50, 0.68, density) * smoothstep(0.01, 0.12, y);
    const double shading = clamp01((density - 0.52) * 3.0);
    const Color cloud = mix(cloudShade, cloudLight, 0.35 + 0.65 * shading);
    return mix(sky, cloud, coverage * 0.95);
}

// The eye-space direction seen through sphere-map coordinate (s, t) from inside a sphere:
// there the normal almost matches the view direction, so the reflection vector that picks
// (s, t) points back at the viewer and the picture shows the opposite direction.
void directionSeenAt(double s, double t, double& x, double& y, double& z)
{
    double nx = 2 * s - 1;
    double ny = 2 * t - 1;
    const double radius = std::sqrt(nx * nx + ny * ny);
    if (radius > 1) {
        nx /= radius;
        ny /= radius;
    }
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    x = -2 * nz * nx;
    y = -2 * nz * ny;
    z = 1 - 2 * nz * nz;
}

bool writeGround(const std::string& path)
{
    constexpr int size = 256;
    Bytes pixels;
    // Rows bottom-up, pixels blue, green, red; 768 bytes per row needs no padding.
    for (int row = size - 1; row >= 0; --row) {
        for (int column = 0; column < size; ++column) {
            const Color color = groundColor((column + 0.5) / size, (row + 0.5) / size);
            pixels.push_back(toByte(color.blue));
            pixels.push_back(toByte(color.green));
            pixels.push_back(toByte(color.red));
        }
    }
    return writeFile(path, bmpFile(BmpHeaderFields {size, size}, {}, pixels));
}

bool writeSky(const std::string& path)
{
    constexpr int size = 512;
    Bytes pixels(size * size * 3);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            double x, y, z;
            // Row 0 is the top of the picture, where t is 1.
            directionSeenAt((column + 0.5) / size, 1 - (row + 0.5) / size, x, y, z);
            const Color color = skyColor(x, y, z);
            unsigned char* pixel = &pixels[(row * size + column) * 3];
            pixel[0] = toByte(color.red);
            pixel[1] = toByte(color.green);
            pixel[2] = toByte(color.blue);
        }
    }
    JpegOptions options {size, size, 3};
    options.subsampled = true;
    options.quality = 92;
    return writeFile(path, encodeJpeg(pixels, options));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make-scene-images OUTPUT-DIRECTORY\n"
                   "writes 1.bmp (ground) and 4.jpg (sky) into OUTPUT-DIRECTORY\n",
            stderr);
        return 2;
    }
    const std::string directory = argv[1];
    const std::string ground = directory + "/1.bmp";
    const std::string sky = directory + "/4.jpg";
    if (!writeGround(ground)) {
        std::fprintf(stderr, "make-scene-images: cannot write %s\n", ground.c_str());
        return 1;
    }
    if (!writeSky(sky)) {
        std::fprintf(stderr, "make-scene-images: cannot write %s\n", sky.c_str());
        return 1;
    }
    return 0;
}
