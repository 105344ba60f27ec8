#include "app/tools/tuner_reading_text.h"

namespace zyvo::tools {

QString tunerReadingText(const TunerReading &reading) {
    return QStringLiteral("state:%1,note:%2,number:%3,cent:%4")
        .arg(reading.state)
        .arg(reading.note)
        .arg(reading.stringNumber)
        .arg(reading.cents);
}

} // namespace zyvo::tools
