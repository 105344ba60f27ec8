# Every package is found once here, at the top, so that imported targets are visible to every folder
# (app folders, plugins, tests and benchmarks all link against the same set).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Svg Concurrent Test
             Bluetooth HttpServer Multimedia DBus OpenGLWidgets WebEngineWidgets)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
qcoro_enable_coroutines()
find_package(Qt6Keychain REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(AUDIOCODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
# The audio-file plugin's 48 kHz resampler.
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
# Only the resampling benchmark's reference pipeline reads and writes through libsndfile.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_package(JUCE CONFIG REQUIRED)
find_package(Eigen3 REQUIRED NO_MODULE)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(LibArchive REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ALSA REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_program(FFMPEG_PROGRAM ffmpeg)
