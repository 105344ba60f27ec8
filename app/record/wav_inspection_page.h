#pragma once

#include "app/record/wav_reader.h"

#include <QPushButton>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::record {

// What the developer page keeps of an inspected WAV.
struct WavInspection {
    int sampleRate = 0;
    QVector<float> samples; // the first channel, peak-normalised
};

// Reads the file, logs its duration, rate, sample count and first five samples; none for an unreadable
// file or one without channels (logged as "getFileData error ...").
std::optional<WavInspection> inspectWavFile(const QString &path);

// The developer page ("/testPage"): "getFileData" picks a WAV and draws its first channel as a line.
class WavInspectionPage : public QWidget {
    Q_OBJECT
public:
    explicit WavInspectionPage(std::function<std::optional<QString>()> picker = {}, QWidget *parent = nullptr);
    QPushButton *getFileDataButton() const { return m_button; }
    const std::optional<WavInspection> &kept() const { return m_kept; }
    void getFileData();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::function<std::optional<QString>()> m_picker;
    QPushButton *m_button;
    std::optional<WavInspection> m_kept;
};

} // namespace zyvo::record
