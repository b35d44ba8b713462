#include "platform/PointerCalibration.h"

#include "platform/PlatformLog.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>

#include <cmath>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

double det3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

bool fitsInt(double value)
{
    return std::abs(value) < double(std::numeric_limits<int>::max());
}

// Whether (a*x + b*y + c) / s is a screen coordinate (an int) for every
// touch position of up to 16 bits. Exact: each product is below 2^47.
bool mapsIntoScreenCoordinates(qint64 a, qint64 b, qint64 c, qint64 s)
{
    constexpr qint64 MaxTouch = 0xFFFF;
    const qint64 largest = (std::abs(a) + std::abs(b)) * MaxTouch + std::abs(c);
    return largest <= std::abs(s) * qint64(std::numeric_limits<int>::max());
}

} // namespace

PointerCalibration::PointerCalibration()
{
    readCalibration();
}

QString PointerCalibration::calibrationFile()
{
    for (const char* variable : {"POINTERCAL_FILE", "TSLIB_CALIBFILE"}) {
        const QString named = qEnvironmentVariable(variable);
        if (!named.isEmpty())
            return RootPath::map(named);
    }
    return RootPath::map(QString::fromLatin1(DefaultFile));
}

void PointerCalibration::getCalibration(PointerCalibrationData* data) const
{
    // Inverse of the map: solve [a b; d e] * device = s * screen - [c; f].
    const double det = double(m_a) * m_e - double(m_b) * m_d;
    for (int i = 0; i < PointerCalibrationData::LocationCount; ++i) {
        const QPoint screen = data->screenPoints[i];
        if (det == 0) {
            data->devPoints[i] = screen;
            continue;
        }
        const double u = double(m_s) * screen.x() - m_c;
        const double v = double(m_s) * screen.y() - m_f;
        data->devPoints[i] = QPoint(int(std::lround((m_e * u - m_b * v) / det)),
                                    int(std::lround((m_a * v - m_d * u) / det)));
    }
}

void PointerCalibration::clearCalibration()
{
    m_a = 1, m_b = 0, m_c = 0;
    m_d = 0, m_e = 1, m_f = 0;
    m_s = 1;
}

bool PointerCalibration::calibrate(const PointerCalibrationData* data)
{
    // Normal equations of screen = a*x + b*y + c over the five points; the
    // same matrix serves both screen coordinates.
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0;
    double sxX = 0, syX = 0, sX = 0, sxY = 0, syY = 0, sY = 0;
    const int n = PointerCalibrationData::LocationCount;
    for (int i = 0; i < n; ++i) {
        const double x = data->devPoints[i].x(), y = data->devPoints[i].y();
        const double X = data->screenPoints[i].x(), Y = data->screenPoints[i].y();
        sxx += x * x, sxy += x * y, syy += y * y, sx += x, sy += y;
        sxX += x * X, syX += y * X, sX += X;
        sxY += x * Y, syY += y * Y, sY += Y;
    }
    const double det = det3(sxx, sxy, sx, sxy, syy, sy, sx, sy, n);
    // Relative to the scale of the points, so large device ranges are not
    // mistaken for a singular system.
    const double scale = (sxx + syy + 1) * (sxx + syy + 1) * n;
    if (std::abs(det) <= scale * 1e-9) {
        qCWarning(lcPlatform, "Calibration refused: the touch points define no map");
        return false;
    }
    auto solve = [&](double r0, double r1, double r2, double* a, double* b, double* c) {
        *a = det3(r0, sxy, sx, r1, syy, sy, r2, sy, n) / det;
        *b = det3(sxx, r0, sx, sxy, r1, sy, sx, r2, n) / det;
        *c = det3(sxx, sxy, r0, sxy, syy, r1, sx, sy, r2) / det;
    };
    double a, b, c, d, e, f;
    solve(sxX, syX, sX, &a, &b, &c);
    solve(sxY, syY, sY, &d, &e, &f);
    const double coefficients[] = {a, b, c, d, e, f};
    for (double value : coefficients) {
        if (!fitsInt(value * FitScale)) {
            qCWarning(lcPlatform, "Calibration refused: the touch points define no usable map");
            return false;
        }
    }
    m_a = int(std::lround(a * FitScale));
    m_b = int(std::lround(b * FitScale));
    m_c = int(std::lround(c * FitScale));
    m_d = int(std::lround(d * FitScale));
    m_e = int(std::lround(e * FitScale));
    m_f = int(std::lround(f * FitScale));
    m_s = FitScale;
    writeCalibration();
    return true;
}

QPoint PointerCalibration::transform(const QPoint& position) const
{
    const qint64 x = position.x(), y = position.y();
    // To the nearest pixel: a fitted map is a fraction of a pixel off.
    return QPoint(int(std::lround(double(m_a * x + m_b * y + m_c) / m_s)),
                  int(std::lround(double(m_d * x + m_e * y + m_f) / m_s)));
}

bool PointerCalibration::isIdentity() const
{
    return m_a == m_s && m_b == 0 && m_c == 0 && m_d == 0 && m_e == m_s && m_f == 0;
}

bool PointerCalibration::readCalibration()
{
    const QString path = calibrationFile();
    // Read before the event loop and the watchdog run: a FIFO here must not
    // hold up the start.
    QFile file;
    if (!RegularFile::open(file, path)) {
        // A link that leads nowhere is someone's doing, not a board that was
        // never calibrated.
        const QString refusal = RegularFile::whyNotWritable(path);
        if (RegularFile::isOther(path))
            qCWarning(lcPlatform, "Pointer calibration file %s is not a regular file; ignored", qPrintable(path));
        else if (QFileInfo(path).isSymLink() && !refusal.isEmpty())
            qCWarning(lcPlatform, "Pointer calibration file %s %s; ignored", qPrintable(path), qPrintable(refusal));
        else if (QFileInfo::exists(path))
            qCWarning(lcPlatform, "Pointer calibration file %s cannot be read; ignored", qPrintable(path));
        else
            qCDebug(lcPlatform, "No pointer calibration in %s", qPrintable(path));
        return false;
    }
    // tslib appends the screen size to the seven numbers; only they count.
    const QStringList fields = QString::fromLatin1(file.read(4096)).simplified().split(QLatin1Char(' '));
    QVector<int> values;
    for (const QString& field : fields) {
        if (values.size() == 7)
            break;
        bool ok = false;
        const int value = field.toInt(&ok);
        if (!ok)
            break;
        values.append(value);
    }
    if (values.size() < 7 || values.at(6) == 0) {
        qCWarning(lcPlatform, "Pointer calibration file %s is not seven numbers with a non-zero scale; ignored",
                  qPrintable(path));
        return false;
    }
    if (!mapsIntoScreenCoordinates(values[0], values[1], values[2], values[6])
        || !mapsIntoScreenCoordinates(values[3], values[4], values[5], values[6])) {
        qCWarning(lcPlatform, "Pointer calibration file %s maps touches beyond any screen position; ignored",
                  qPrintable(path));
        return false;
    }
    m_a = values[0], m_b = values[1], m_c = values[2];
    m_d = values[3], m_e = values[4], m_f = values[5];
    m_s = values[6];
    return true;
}

bool PointerCalibration::writeCalibration() const
{
    const QString path = calibrationFile();
    // The new file is written beside what a link names and renamed over it:
    // through a link to a device that would replace the device, through a
    // link to a missing path it would create that path.
    const QString refusal = RegularFile::whyNotWritable(path);
    if (!refusal.isEmpty()) {
        qCWarning(lcPlatform, "Pointer calibration file %s %s; not written", qPrintable(path), qPrintable(refusal));
        return false;
    }
    QSaveFile file(path);
    const QByteArray line = QByteArray::number(m_a) + ' ' + QByteArray::number(m_b) + ' ' + QByteArray::number(m_c)
        + ' ' + QByteArray::number(m_d) + ' ' + QByteArray::number(m_e) + ' ' + QByteArray::number(m_f) + ' '
        + QByteArray::number(m_s) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
        qCWarning(lcPlatform, "Could not write the pointer calibration to %s", qPrintable(path));
        return false;
    }
    // The file's data went to storage on commit; its new name goes with the
    // folder, so a power cut right after a calibration keeps it.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
