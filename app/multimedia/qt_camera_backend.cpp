/*
 * Records camera video and sound to an MPEG-4 file through Qt Multimedia. start() builds a new
 * camera, audio input and recorder for each take and joins them in one capture session; stop()
 * waits for the recorder to finish and tells whether the take is good. switchCamera() only changes
 * the index that the next start() reads. The exported C function at the end creates the backend.
 */
#include "app/record/camera_backend.h"

#include "engine/logger.h"

#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QCoro/QCoroSignal>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

#include <chrono>

namespace zyvo::record {

namespace {

class QtCameraBackend final : public CameraBackend {
public:
    bool available() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    QCoro::Task<bool> start(QString path) override {
        const auto inputs = QMediaDevices::videoInputs();
        if (inputs.isEmpty()) co_return false;
        // The list of cameras can shrink between takes: with index 1 and one camera left, the
        // first is used.
        if (m_cameraIndex >= inputs.size()) m_cameraIndex = 0;
        m_camera = std::make_unique<QCamera>(inputs[m_cameraIndex]);
        m_audio = std::make_unique<QAudioInput>();
        m_recorder = std::make_unique<QMediaRecorder>();
        m_session.setCamera(m_camera.get());
        m_session.setAudioInput(m_audio.get());
        m_session.setRecorder(m_recorder.get());
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder->setMediaFormat(format);
        m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
        m_camera->start();
        m_recorder->record();
        // Catches only errors known right after record(). Later ones show up in the check that
        // stop() makes.
        if (m_recorder->error() != QMediaRecorder::NoError) {
            engine::zlog(QStringLiteral("camera recording error ") + m_recorder->errorString());
            co_return false;
        }
        co_return true;
    }

    QCoro::Task<bool> stop() override {
        if (!m_recorder) co_return false;
        m_recorder->stop();
        // The file is complete once the recorder reports it stopped; a recorder that never does fails the take.
        while (m_recorder->recorderState() != QMediaRecorder::StoppedState) {
            // Waits at most 10 seconds for each state change and yields no value on a timeout,
            // which ends the loop. A change to another state than stopped starts a new wait.
            const auto changed = co_await qCoro(m_recorder.get(), &QMediaRecorder::recorderStateChanged,
                                                std::chrono::seconds(10));
            if (!changed) break;
        }
        const bool good = m_recorder->recorderState() == QMediaRecorder::StoppedState &&
                          m_recorder->error() == QMediaRecorder::NoError;
        if (!good) engine::zlog(QStringLiteral("camera recording error ") + m_recorder->errorString());
        if (m_camera) m_camera->stop();
        co_return good;
    }

    bool switchCamera() override {
        const auto inputs = QMediaDevices::videoInputs();
        if (inputs.size() < 2) return false;
        // Wraps around: with three cameras, index 2 goes to 0. A take in progress keeps its
        // camera.
        m_cameraIndex = (m_cameraIndex + 1) % int(inputs.size());
        return true;
    }

private:
    // Declared first and so destroyed last, after the recorder, audio input and camera it refers
    // to.
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QAudioInput> m_audio;
    std::unique_ptr<QMediaRecorder> m_recorder;
    int m_cameraIndex = 0;
};

} // namespace

} // namespace zyvo::record

// C linkage keeps the symbol name unmangled, so it can be looked up by name. The caller owns the
// returned object.
extern "C" __attribute__((visibility("default"))) zyvo::record::CameraBackend *zyvo_make_camera_backend() {
    return new zyvo::record::QtCameraBackend;
}
