#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace zyvo::record {

// What records the take's source video: the system camera and microphone into one file.
class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // Whether there is a camera to record from at all; the recorder says so before a take starts.
    virtual bool available() const = 0;
    // Starts recording into the file; false when recording could not start.
    virtual QCoro::Task<bool> start(QString path) = 0;
    // Stops and waits until the file is complete; false when the recording failed.
    virtual QCoro::Task<bool> stop() = 0;
    // The next camera, when the system has more than one; false otherwise.
    virtual bool switchCamera() { return false; }
};

// The installed factory's backend, else the system camera through the toolkit's media capture.
std::unique_ptr<CameraBackend> makeCameraBackend();
// Tests replace the camera; an empty factory returns to the system camera.
void setCameraBackendFactory(std::function<std::unique_ptr<CameraBackend>()> factory);

} // namespace zyvo::record
