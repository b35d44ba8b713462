/*
 * Checks whether five touched device points can carry a calibration. Pairwise distances and
 * diagonal lengths are held against the header's minimums, the two off-diagonal corners must lie
 * away from the other diagonal, and the two diagonals must be of nearly equal length.
 */
#include "platform/PointerCalibrationData.h"

#include <QLineF>

#include <cmath>
#include <cstdlib>

namespace {

int length(const QPoint& from, const QPoint& to)
{
    // Truncates to whole device units, so a diagonal of 199.9 counts as 199 and fails MinDiagonal.
    return int(QLineF(from, to).length());
}

// Distance of point from the line through a and b (a != b).
double distanceFromLine(const QPoint& point, const QPoint& a, const QPoint& b)
{
    // The cross product is the area of the parallelogram spanned by a-to-b and a-to-point;
    // dividing by the base a-to-b gives its height.
    const double cross = double(b.x() - a.x()) * (point.y() - a.y()) - double(b.y() - a.y()) * (point.x() - a.x());
    return std::abs(cross) / QLineF(a, b).length();
}

} // namespace

bool PointerCalibrationData::diagonalsAgree() const
{
    const int d1 = length(devPoints[TopLeft], devPoints[BottomRight]);
    const int d2 = length(devPoints[BottomLeft], devPoints[TopRight]);
    const int mean = std::abs(d1 + d2) / 2;
    // Integer division: with diagonals 1000 and 1050, the mean is 1025 and the tolerance 20, so
    // only 1005 to 1045 pass and both diagonals fail.
    const int tolerance = mean / 50;
    auto inRange = [&](int d) { return d >= mean - tolerance && d <= mean + tolerance; };
    return inRange(d1) && inRange(d2);
}

bool PointerCalibrationData::isWellSpread() const
{
    for (int i = 0; i < LocationCount; ++i)
        for (int j = i + 1; j < LocationCount; ++j)
            if (QLineF(devPoints[i], devPoints[j]).length() < MinPointDistance)
                return false;
    if (length(devPoints[TopLeft], devPoints[BottomRight]) < MinDiagonal
        || length(devPoints[BottomLeft], devPoints[TopRight]) < MinDiagonal)
        return false;
    // Corners on one line leave the transform undetermined.
    return distanceFromLine(devPoints[BottomLeft], devPoints[TopLeft], devPoints[BottomRight]) >= MinPointDistance
        && distanceFromLine(devPoints[TopRight], devPoints[TopLeft], devPoints[BottomRight]) >= MinPointDistance;
}
