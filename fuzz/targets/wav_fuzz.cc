// WAV files as the recorder pages read them: any bytes give samples or a std::runtime_error.
#include "app/record/wav_reader.h"
#include "fuzz/fuzz_input.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    try {
        zyvo::record::WavData wav = zyvo::record::readWav(zyvo::fuzz::bytesOf(data, size));
        (void)zyvo::record::wavDuration(wav);
        for (auto &channel : wav.channels) zyvo::record::wavPeakNormalise(channel);
    } catch (const std::runtime_error &) {
    }
    return 0;
}
