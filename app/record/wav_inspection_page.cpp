/*
 * Loads a WAV chosen by the user and draws its first channel as a line. A click runs the picker,
 * the chosen path goes through reading, logging and normalising, and a good result replaces the
 * kept one and triggers a repaint. A static initialiser registers the page with the root routes.
 */
#include "app/record/wav_inspection_page.h"

#include "app/controls/audio_painters.h"
#include "app/frame/paths.h"
#include "app/frame/root_routes.h"
#include "app/presets/file_services.h"
#include "app/record/media_jobs.h"

#include <QPainter>
#include <QVBoxLayout>

#include <limits>

namespace zyvo::record {

std::optional<WavInspection> inspectWavFile(const QString &path) {
    try {
        QString why;
        const auto bytes = frame::readFileBytes(path, &why);
        // Thrown into the handler below, so that an unreadable file and a malformed WAV end in the
        // same log line and the same empty result.
        if (!bytes) throw std::runtime_error(why.toStdString());
        WavData wav = readWav(*bytes);
        if (wav.channels.isEmpty()) return std::nullopt;
        const auto &first = wav.channels.first();
        logMessage(QStringLiteral("duration:") + realText(wavDuration(wav)) + QStringLiteral(", samplesPerSecond:") +
                   QString::number(wav.sampleRate) + QStringLiteral(" samle:") + QString::number(first.size()));
        // Logged before normalising, so these are the values as readWav scaled them.
        for (int i = 0; i < 5 && i < first.size(); ++i) logMessage(realText(first[i]));
        // Takes its own copy of the channel, so normalising leaves the read data unchanged.
        WavInspection kept{wav.sampleRate, first};
        wavPeakNormalise(kept.samples);
        return kept;
    } catch (const std::exception &e) {
        logMessage(QStringLiteral("getFileData error ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

WavInspectionPage::WavInspectionPage(std::function<std::optional<QString>()> picker, QWidget *parent)
    : QWidget(parent), m_picker(std::move(picker)) {
    setObjectName(QStringLiteral("testPage"));
    setWindowTitle(QStringLiteral("testPage"));
    // Without a picker of the caller's own, the page uses the file service.
    if (!m_picker) m_picker = [] { return presets::pickWavFile(); };
    auto *layout = new QVBoxLayout(this);
    m_button = new QPushButton(QStringLiteral("getFileData"), this);
    layout->addWidget(m_button, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch();
    connect(m_button, &QPushButton::clicked, this, &WavInspectionPage::getFileData);
}

void WavInspectionPage::getFileData() {
    const auto path = m_picker ? m_picker() : std::nullopt;
    // A cancelled pick, like a failed read below, leaves the previous line on the page.
    if (!path) return;
    if (auto kept = inspectWavFile(*path)) {
        m_kept = std::move(kept);
        update();
    }
}

void WavInspectionPage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_kept || m_kept->samples.isEmpty()) return;
    // The zoom count takes in the whole channel, so the line spans the page whatever the file's length.
    controls::SampleLinePainter line;
    line.samples = QVector<double>(m_kept->samples.begin(), m_kept->samples.end());
    // Rounds up to whole tens: 44101 samples give 4411 and 5 samples give 1. The limit is applied
    // before the conversion to int, which could not hold a larger count.
    line.zoomCount = int(std::min<qsizetype>(std::numeric_limits<int>::max(), (line.samples.size() + 9) / 10));
    // Starts 60 down to leave room for the button at the top.
    const QRectF area(10, 60, width() - 20, height() - 80);
    p.translate(area.topLeft());
    line.paint(p, area.size());
}

namespace {
// The constant exists for its initialiser, which registers the builder as a side effect during
// static initialisation.
const bool registered = [] {
    frame::setRootPageBuilder(QStringLiteral("test"), [](const frame::RouteState &) -> QWidget * {
        return new WavInspectionPage();
    });
    return true;
}();
} // namespace

} // namespace zyvo::record
