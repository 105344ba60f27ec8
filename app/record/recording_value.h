#pragma once

#include <QColor>
#include <QString>

namespace zyvo::record {

// A labelled value of the recording page. Its colour is one constant, so two values are the same when
// their texts are.
struct RecordingLabelledValue {
    static QColor colour() { return QColor(0x35, 0xAB, 0x85); }
    QString value;
    QString label;
    friend bool operator==(const RecordingLabelledValue &a, const RecordingLabelledValue &b) {
        return a.value == b.value && a.label == b.label;
    }
};

} // namespace zyvo::record
