/*
 * Formats the numbers the readers find into the shared texts; QString::number ignores the locale,
 * so the separator stays a full stop.
 */
#include "core/media/media_values.h"

namespace vantrel {

QString SizeText(int64_t bytes) {
    return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 2) + QStringLiteral(" MB");
}

QString FrameRateText(double fps) {
    return QString::number(fps, 'f', 3);
}

QString DurationText(int64_t seconds) {
    const int64_t h = seconds / 3600;
    // Minutes are what is left after whole hours: 3723 s gives h = 1, m = 62 - 60 = 2, s = 3, so
    // "01:02:03".
    const int64_t m = seconds / 60 - 60 * h;
    const int64_t s = seconds % 60;
    auto two = [](int64_t v) {
        return QString::number(v).rightJustified(2, QLatin1Char('0'));
    };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

QString BitrateText(int64_t kbits) {
    return QString::number(kbits) + QStringLiteral(" Kbit/s");
}

QString ResolutionText(int64_t width, int64_t height) {
    return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

} // namespace vantrel
