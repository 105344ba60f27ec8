#include "app/record/camera_backend.h"

#include "app/frame/optional_library.h"
#include "app/record/media_players.h"

namespace zyvo::record {

namespace {

std::function<std::unique_ptr<CameraBackend>()> &factorySlot() {
    static std::function<std::unique_ptr<CameraBackend>()> factory;
    return factory;
}

// The stand-in when the media library cannot be loaded: there is no camera to record from.
class UnavailableCamera final : public CameraBackend {
public:
    bool available() const override { return false; }
    QCoro::Task<bool> start(QString) override { co_return false; }
    QCoro::Task<bool> stop() override { co_return false; }
};

using MakeCameraBackend = CameraBackend *(*)();

} // namespace

std::unique_ptr<CameraBackend> makeCameraBackend() {
    if (factorySlot()) return factorySlot()();
    // The system camera is in the media library, loaded with the first recorder that asks for it.
    static const auto make = frame::optionalLibraryFunction<MakeCameraBackend>(kMediaLibrary,
                                                                             "zyvo_make_camera_backend");
    if (make) return std::unique_ptr<CameraBackend>(make());
    return std::make_unique<UnavailableCamera>();
}

void setCameraBackendFactory(std::function<std::unique_ptr<CameraBackend>()> factory) {
    factorySlot() = std::move(factory);
}

} // namespace zyvo::record
