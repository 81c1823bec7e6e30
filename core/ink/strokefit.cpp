#include "ink/strokefit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace StrokeFit {

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

// A piece runs straight: its length along the stroke is at most this much
// of its chord, give or take a step of tremor. A barb or a hook that turns
// back from its piece's end makes it longer.
constexpr double StraightRatio = 1.12;

// Solves the n x n system a x = b in place by elimination with partial
// pivoting; false when it is singular.
template<int N>
bool solve(std::array<std::array<double, N>, N> &a, std::array<double, N> &b)
{
    for (int col = 0; col < N; ++col) {
        int pivot = col;
        for (int r = col + 1; r < N; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 1e-12))
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < N; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < N; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (int r = N - 1; r >= 0; --r) {
        double s = b[r];
        for (int c = r + 1; c < N; ++c)
            s -= a[r][c] * b[c];
        b[r] = s / a[r][r];
    }
    return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

// Length of (dx, dy). Strokes are far smaller than the range where the
// squares would overflow, so the cheap form does.
inline double norm(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

inline double stepLength(const QPointF &a, const QPointF &b)
{
    return norm(b.x() - a.x(), b.y() - a.y());
}

QPointF meanOf(const Points &p)
{
    QPointF m;
    for (const QPointF &q : p)
        m += q;
    return m / double(p.size());
}

} // namespace

EvenPoints resample(const Points &points, int first, int last, int count, double minSpacing)
{
    EvenPoints out;
    if (first < 0 || last >= int(points.size()) || last < first || count < 2)
        return out;
    double total = 0.0;
    for (int i = first + 1; i <= last; ++i)
        total += stepLength(points[i - 1], points[i]);
    if (minSpacing > 0.0 && total / (count - 1) < minSpacing)
        count = std::max(3, int(std::min(double(count), total / minSpacing + 1.0)));
    out.points.reserve(std::size_t(count));
    out.from.reserve(std::size_t(count));
    out.spacing = total / (count - 1);
    out.points.push_back(points[first]);
    out.from.push_back(first);
    // Walk the stroke once, placing a point whenever the next spacing is
    // reached.
    int i = first;
    double behind = 0.0; // length from points[first] to points[i]
    double step = i < last ? stepLength(points[i], points[i + 1]) : 0.0;
    for (int k = 1; k < count - 1; ++k) {
        const double at = out.spacing * k;
        while (i < last - 1 && behind + step < at) {
            behind += step;
            ++i;
            step = stepLength(points[i], points[i + 1]);
        }
        const double t = step > 0.0 ? std::clamp((at - behind) / step, 0.0, 1.0) : 0.0;
        out.points.push_back(points[i] + (points[std::min(i + 1, last)] - points[i]) * t);
        out.from.push_back(i);
    }
    out.points.push_back(points[last]);
    out.from.push_back(last);
    return out;
}

std::vector<PolylineFit> fitPolylines(const Points &p, int maxPieces)
{
    const int n = int(p.size());
    std::vector<PolylineFit> fits(std::size_t(std::max(maxPieces, 0)));
    if (n < 2 || maxPieces < 1)
        return fits;

    // Sums from the start, about the mean for precision, so that the
    // squared distances of any run of points from a line cost a few
    // operations.
    const QPointF mean = meanOf(p);
    std::vector<double> sx(std::size_t(n + 1), 0.0), sy(sx), sxx(sx), syy(sx), sxy(sx), along(sx);
    for (int i = 0; i < n; ++i) {
        const double x = p[std::size_t(i)].x() - mean.x();
        const double y = p[std::size_t(i)].y() - mean.y();
        const std::size_t k = std::size_t(i);
        sx[k + 1] = sx[k] + x;
        sy[k + 1] = sy[k] + y;
        sxx[k + 1] = sxx[k] + x * x;
        syy[k + 1] = syy[k] + y * y;
        sxy[k + 1] = sxy[k] + x * y;
        if (i > 0)
            along[k] = along[k - 1] + stepLength(p[k - 1], p[k]);
    }
    const double step = along[std::size_t(n - 1)] / (n - 1);

    // Squared distances of points i..j from the chord from point i to point
    // j, or infinite where the run is no straight piece.
    auto pieceCost = [&](int i, int j) {
        const double ax = p[std::size_t(i)].x() - mean.x();
        const double ay = p[std::size_t(i)].y() - mean.y();
        const double dx = p[std::size_t(j)].x() - mean.x() - ax;
        const double dy = p[std::size_t(j)].y() - mean.y() - ay;
        const double chord = std::sqrt(dx * dx + dy * dy);
        const double length = along[std::size_t(j)] - along[std::size_t(i)];
        if (!(chord > 0.0) || length > StraightRatio * chord + step)
            return Infinite;
        const double nx = -dy / chord;
        const double ny = dx / chord;
        const double c = nx * ax + ny * ay;
        const std::size_t lo = std::size_t(i);
        const std::size_t hi = std::size_t(j + 1);
        const double count = j - i + 1;
        const double s = nx * nx * (sxx[hi] - sxx[lo]) + 2.0 * nx * ny * (sxy[hi] - sxy[lo])
                         + ny * ny * (syy[hi] - syy[lo]) - 2.0 * c * (nx * (sx[hi] - sx[lo]) + ny * (sy[hi] - sy[lo]))
                         + count * c * c;
        return std::max(s, 0.0);
    };
    if (maxPieces == 1) {
        const double total = pieceCost(0, n - 1);
        if (std::isfinite(total)) {
            fits[0].corners = {0, n - 1};
            fits[0].rms = std::sqrt(total / n);
            fits[0].pieceRms = {fits[0].rms};
        }
        return fits;
    }
    std::vector<double> cost(std::size_t(n) * std::size_t(n), Infinite);
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j)
            cost[std::size_t(i) * std::size_t(n) + std::size_t(j)] = pieceCost(i, j);
    }

    // best[k][j]: least cost of k + 1 pieces from point 0 to point j.
    std::vector<double> best(std::size_t(maxPieces) * std::size_t(n), Infinite);
    std::vector<int> back(best.size(), -1);
    for (int j = 1; j < n; ++j)
        best[std::size_t(j)] = cost[std::size_t(j)];
    for (int k = 1; k < maxPieces; ++k) {
        const std::size_t row = std::size_t(k) * std::size_t(n);
        const std::size_t prev = row - std::size_t(n);
        for (int j = k + 1; j < n; ++j) {
            double least = Infinite;
            int from = -1;
            for (int i = k; i < j; ++i) {
                const double v = best[prev + std::size_t(i)] + cost[std::size_t(i) * std::size_t(n) + std::size_t(j)];
                if (v < least) {
                    least = v;
                    from = i;
                }
            }
            best[row + std::size_t(j)] = least;
            back[row + std::size_t(j)] = from;
        }
    }

    for (int k = 0; k < maxPieces; ++k) {
        const double total = best[std::size_t(k) * std::size_t(n) + std::size_t(n - 1)];
        if (!std::isfinite(total))
            continue;
        PolylineFit &fit = fits[std::size_t(k)];
        fit.rms = std::sqrt(total / n);
        fit.corners.assign(std::size_t(k + 2), 0);
        fit.pieceRms.assign(std::size_t(k + 1), 0.0);
        int j = n - 1;
        for (int piece = k; piece >= 0; --piece) {
            fit.corners[std::size_t(piece + 1)] = j;
            const int i = piece > 0 ? back[std::size_t(piece) * std::size_t(n) + std::size_t(j)] : 0;
            fit.pieceRms[std::size_t(piece)] = std::sqrt(cost[std::size_t(i) * std::size_t(n) + std::size_t(j)]
                                                         / (j - i + 1));
            j = i;
        }
    }
    return fits;
}

LineFit fitLine(const Points &points, int first, int last, double trim)
{
    LineFit fit;
    if (first < 0 || last >= int(points.size()) || last <= first)
        return fit;
    double total = 0.0;
    for (int i = first + 1; i <= last; ++i)
        total += stepLength(points[i - 1], points[i]);
    // Every kept stretch as a mass at its middle, about the first point
    // for precision.
    const QPointF origin = points[first];
    double w = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    double along = 0.0;
    for (int i = first + 1; i <= last; ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        const double step = stepLength(a, b);
        const double middle = along + 0.5 * step;
        along += step;
        if (middle < trim * total || middle > (1.0 - trim) * total || !(step > 0.0))
            continue;
        const double x = 0.5 * (a.x() + b.x()) - origin.x();
        const double y = 0.5 * (a.y() + b.y()) - origin.y();
        w += step;
        sx += step * x;
        sy += step * y;
        sxx += step * x * x;
        syy += step * y * y;
        sxy += step * x * y;
    }
    if (!(w > 0.25 * total) || !(w > 0.0))
        return fit;
    const double mx = sx / w;
    const double my = sy / w;
    const double cxx = sxx / w - mx * mx;
    const double cyy = syy / w - my * my;
    const double cxy = sxy / w - mx * my;
    const double angle = 0.5 * std::atan2(2.0 * cxy, cxx - cyy);
    if (!std::isfinite(angle))
        return fit;
    QPointF d(std::cos(angle), std::sin(angle));
    const QPointF way = points[last] - points[first];
    if (d.x() * way.x() + d.y() * way.y() < 0.0)
        d = -d;
    // The smaller spread of the masses, across the line.
    const double across = 0.5 * (cxx + cyy) - std::sqrt(0.25 * (cxx - cyy) * (cxx - cyy) + cxy * cxy);
    fit.point = origin + QPointF(mx, my);
    fit.direction = d;
    fit.rms = std::sqrt(std::max(across, 0.0));
    fit.length = w;
    fit.valid = true;
    return fit;
}

CircleFit fitCircle(const Points &p)
{
    CircleFit fit;
    if (p.size() < 3)
        return fit;
    // x² + y² + D x + E y + F = 0 about the mean, where the sums of x and y
    // vanish.
    const QPointF mean = meanOf(p);
    double sxx = 0, syy = 0, sxy = 0, sxz = 0, syz = 0, sz = 0;
    for (const QPointF &q : p) {
        const double x = q.x() - mean.x();
        const double y = q.y() - mean.y();
        const double z = x * x + y * y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sxz += x * z;
        syz += y * z;
        sz += z;
    }
    const double n = double(p.size());
    std::array<std::array<double, 2>, 2> a{{{sxx, sxy}, {sxy, syy}}};
    std::array<double, 2> b{-sxz, -syz};
    const double scale = std::max(sxx + syy, 1e-300);
    if (std::fabs(sxx * syy - sxy * sxy) <= 1e-12 * scale * scale || !solve<2>(a, b))
        return fit;
    const double f = -sz / n;
    const double r2 = 0.25 * (b[0] * b[0] + b[1] * b[1]) - f;
    if (!(r2 > 0.0) || !std::isfinite(r2))
        return fit;
    fit.centre = mean + QPointF(-0.5 * b[0], -0.5 * b[1]);
    fit.radius = std::sqrt(r2);
    double squares = 0.0;
    for (const QPointF &q : p) {
        const double d = stepLength(q, fit.centre) - fit.radius;
        squares += d * d;
    }
    fit.rms = std::sqrt(squares / n);
    fit.valid = std::isfinite(fit.rms);
    return fit;
}

double ellipseResidual(const Points &p)
{
    if (p.size() < 6)
        return -1.0;
    // A x² + B xy + C y² + D x + E y + F = 0 with A + C = 1, which holds for
    // every ellipse at any rotation, about the mean and in units of the
    // points' spread.
    const QPointF mean = meanOf(p);
    double spread = 0.0;
    for (const QPointF &q : p)
        spread += (q.x() - mean.x()) * (q.x() - mean.x()) + (q.y() - mean.y()) * (q.y() - mean.y());
    spread = std::sqrt(spread / double(p.size()));
    if (!(spread > 0.0) || !std::isfinite(spread))
        return -1.0;

    std::array<std::array<double, 5>, 5> a{};
    std::array<double, 5> b{};
    for (const QPointF &q : p) {
        const double x = (q.x() - mean.x()) / spread;
        const double y = (q.y() - mean.y()) / spread;
        const std::array<double, 5> row{x * x - y * y, x * y, x, y, 1.0};
        const double rhs = -y * y;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c)
                a[std::size_t(r)][std::size_t(c)] += row[std::size_t(r)] * row[std::size_t(c)];
            b[std::size_t(r)] += row[std::size_t(r)] * rhs;
        }
    }
    if (!solve<5>(a, b))
        return -1.0;
    const double A = b[0];
    const double B = b[1];
    const double C = 1.0 - A;
    const double D = b[2];
    const double E = b[3];
    const double F = b[4];
    const double discriminant = 4.0 * A * C - B * B;
    if (!(discriminant > 0.0))
        return -1.0;
    // A real ellipse: the conic's value at its centre has the other sign.
    const double cx = (B * E - 2.0 * C * D) / discriminant;
    const double cy = (B * D - 2.0 * A * E) / discriminant;
    const double atCentre = A * cx * cx + B * cx * cy + C * cy * cy + D * cx + E * cy + F;
    if (!(atCentre * A < 0.0))
        return -1.0;

    double squares = 0.0;
    for (const QPointF &q : p) {
        const double x = (q.x() - mean.x()) / spread;
        const double y = (q.y() - mean.y()) / spread;
        const double value = A * x * x + B * x * y + C * y * y + D * x + E * y + F;
        const double gx = 2.0 * A * x + B * y + D;
        const double gy = B * x + 2.0 * C * y + E;
        const double gradient = gx * gx + gy * gy;
        squares += gradient > 1e-12 ? value * value / gradient : 1.0;
    }
    return std::sqrt(squares / double(p.size())) * spread;
}

} // namespace StrokeFit
