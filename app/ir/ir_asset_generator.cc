// Writes the app's own IR assets (synthetic, made here): the cabinet name table and the two band tables,
// in the formats their readers expect. (The cabinet responses themselves are the catalogue's asset.)
//   zyvo_ir_asset_generator <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNameRecords = 60;
constexpr int kBandFloats = 21980; // one band record
constexpr int kBandRecords = 2;

// Writes the lowest byte first, as the readers expect: 1.0 becomes 00 00 80 3F.
void putFloat(std::vector<unsigned char> &out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) out.push_back((bits >> (8 * i)) & 0xff);
}

bool writeFile(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, so the handle is released, and its result counts
    // because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    static const char *const kinds[] = {"1x12 Open", "2x12 Open", "2x12 Closed", "4x12 Closed",
                                        "1x10 Combo", "2x10 Combo", "4x10 Bass", "1x15 Bass"};
    std::vector<unsigned char> names;
    for (int j = 0; j < kNameRecords; ++j) {
        const uint32_t value = uint32_t(j);
        for (int i = 0; i < 4; ++i) names.push_back((value >> (8 * i)) & 0xff);
        // The 33rd byte is for snprintf's terminator and isn't written. Zero filling pads the
        // name: "ZY Cab 01 1x12 Open" has 19 characters and 13 zeros after it.
        char text[33] = {};
        std::snprintf(text, sizeof text, "ZY Cab %02d %s", j + 1, kinds[j % 8]);
        for (int i = 0; i < 32; ++i) names.push_back((unsigned char)text[i]);
    }

    // The low curve falls from 1 towards exp(-8), and the high one rises the other way. Record 1
    // is 1.1 times record 0. Two records make 175840 bytes, a whole number of records as
    // splitIrBandFile demands.
    auto band = [](bool high) {
        std::vector<unsigned char> out;
        for (int r = 0; r < kBandRecords; ++r) {
            for (int i = 0; i < kBandFloats; ++i) {
                const double x = double(i) / kBandFloats;
                const double v = high ? std::exp(-8.0 * (1.0 - x)) * (1.0 + 0.1 * r) : std::exp(-8.0 * x) * (1.0 + 0.1 * r);
                putFloat(out, float(v));
            }
        }
        return out;
    };

    // Stops at the first failure; files written before it stay in the folder, which must already
    // exist.
    const bool ok = writeFile(dir + "/vqa5cabname.bin", names) &&
                    writeFile(dir + "/ir_low.bin", band(false)) && writeFile(dir + "/ir_high.bin", band(true));
    if (!ok) std::fprintf(stderr, "cannot write the IR assets into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
