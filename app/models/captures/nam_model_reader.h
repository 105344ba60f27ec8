#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <nlohmann/json_fwd.hpp>

namespace zyvo::models {

enum class NamLoaderStatus { ok, fileOpenFailed, invalidFormat, weightCountMismatch, unsupportedTopology };

struct NamModelData {
    int channels = 0;
    QVector<double> weights;
};

struct NamLoadResult {
    NamLoaderStatus status = NamLoaderStatus::ok;
    NamModelData model;
    QString reason; // for the log; callers act on the status
};

// Weight count of the lite WaveNet family with C channels: C·(179·C + 86) + 2.
constexpr qint64 liteWeightCount(qint64 c) {
    return c * (179 * c + 86) + 2;
}

// Model files larger than this are refused before they are read.
constexpr qint64 kMaxNamModelFileBytes = 256ll * 1024 * 1024;

// Reads a NAM model file (".namb" binary by its name, JSON otherwise) and accepts it only when it is a
// lite-family WaveNet the devices run; everything else is a status with a reason, never an exception.
NamLoadResult readNamModelFile(const QString &path);
NamLoadResult parseNambBinary(const QByteArray &bytes);
NamLoadResult parseNamJson(const QByteArray &bytes);
// The channel count of a lite-family layer configuration; throws std::runtime_error with the reason.
int checkLiteLayerConfig(const nlohmann::json &layer);

} // namespace zyvo::models
