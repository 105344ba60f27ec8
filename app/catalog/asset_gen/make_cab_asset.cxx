// Writes the factory cabinet asset: fixed 8192-byte slices, each one cabinet response of 2048
// little-endian 32-bit floats. The responses are our own synthetic decays (a direct impulse followed by a
// damped ringing whose colour varies with the slice), enough for the slice index and the IR pipeline.
// Built and run by the catalogue's CMakeLists; its extension keeps it out of the app library's glob.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output> <slice count>\n", argv[0]);
        return 2;
    }
    const int slices = std::atoi(argv[2]);
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f || slices <= 0) return 1;
    constexpr int kSamples = 2048;
    for (int s = 0; s < slices; ++s) {
        const double decay = 12.0 + (s % 37);
        const double freq = 0.04 + 0.002 * (s % 53);
        for (int n = 0; n < kSamples; ++n) {
            float v = 0.0f;
            if (n == 0) v = 1.0f;
            else if (n < 512) v = float(0.5 * std::exp(-n / decay) * std::cos(n * freq));
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            const unsigned char le[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                         static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
            if (std::fwrite(le, 1, 4, f) != 4) return 1;
        }
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
