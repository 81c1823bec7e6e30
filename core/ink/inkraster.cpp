#include "ink/inkraster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// How far the flattened path and the polygon arcs may stray from the true
// curve and circle, in pixels.
constexpr double FlatTolerance = 0.25;
constexpr double ArcTolerance = 0.1;
// Rows accumulated at a time: the buffer stays small however tall a
// stroke is.
constexpr int BandRows = 64;
// A stroke wider than this many pixels is left to QPainter.
constexpr int MaxWidth = 16384;
// From this pen width in pixels on, a row crossing the stroke has whole
// groups of cells inside it that no edge reaches, and visiting only the
// edges' groups pays a little; for thinner pens nearly every group is
// reached and the bookkeeping costs more than it saves.
constexpr double SpanWidth = 16;
// Cells are marked as written to in groups of 1 << GroupShift.
constexpr int GroupShift = 3;

struct Point
{
    double x;
    double y;
};

struct Edge
{
    float x0, y0, x1, y1;
};

// The per-thread work space of one stroke.
struct Work
{
    std::vector<Point> line;    // one flattened subpath
    std::vector<Point> unit;    // direction of each segment
    std::vector<double> length; // length of each segment
    std::vector<Point> outline; // the closed outline of one subpath
    std::vector<Edge> edges;    // every outline edge, in buffer pixels
    std::vector<float> cells;   // BandRows rows of signed area, stride + 2 wide
    std::vector<int> from;      // per band row: first and past last cell touched
    std::vector<int> to;
    std::vector<uint64_t> touched;       // per band row: a bit per group of cells an edge wrote to
    int words = 0;                       // uint64_t words of touched per row
    bool marking = false;                // whether touched is kept (spans only)
    std::vector<std::vector<int>> bands; // edge indices per band
};

Work &work()
{
    thread_local Work w;
    return w;
}

// ---- flattening -----------------------------------------------------------

void addCubic(std::vector<Point> &out, const Point &p0, const Point &c1, const Point &c2, const Point &p3)
{
    // A cubic strays from its chords by at most 3/4 of its largest second
    // difference over n squared.
    const double ax = p0.x - 2 * c1.x + c2.x, ay = p0.y - 2 * c1.y + c2.y;
    const double bx = c1.x - 2 * c2.x + p3.x, by = c1.y - 2 * c2.y + p3.y;
    const double m = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
    const double need = 0.75 * m / FlatTolerance;
    int n = 1;
    while (n < 100 && n * n < need)
        ++n;
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
}

// ---- outline --------------------------------------------------------------

// The outline of one flattened subpath: the left offsets forward, a round
// cap, the right offsets back and a round cap. Outer joins are arcs (one
// mitre point where that stays within the arc tolerance); inner joins are
// the offsets' crossing, or pass through the vertex where the segments are
// too short for it, which keeps every enclosed part of the same sign.
class Outliner
{
public:
    Outliner(Work &w, double r)
        : m_w(w)
        , m_r(r)
    {
        const double c = r > ArcTolerance ? 1 - ArcTolerance / r : -1;
        const double step = c > -1 ? 2 * std::acos(c) : 1.5;
        m_step = std::min(step, 1.5);
        m_cos = std::cos(m_step);
        m_sin = std::sin(m_step);
        // A mitre point strays r (1 / cos(a / 2) - 1) from the arc.
        const double half = r / (r + ArcTolerance);
        m_mitreCos = 2 * half * half - 1;
    }

    void build()
    {
        std::vector<Point> &p = m_w.line;
        std::vector<Point> &o = m_w.outline;
        o.clear();
        // Repeated points have no direction.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (kept == 0 || std::abs(p[i].x - p[kept - 1].x) + std::abs(p[i].y - p[kept - 1].y) > 1e-6)
                p[kept++] = p[i];
        }
        p.resize(kept);
        if (p.empty())
            return;
        if (p.size() == 1) {
            circle(p[0]);
            return;
        }
        const std::size_t m = p.size();
        std::vector<Point> &u = m_w.unit;
        std::vector<double> &len = m_w.length;
        u.resize(m - 1);
        len.resize(m - 1);
        for (std::size_t i = 0; i + 1 < m; ++i) {
            const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
            const double l = std::sqrt(dx * dx + dy * dy);
            len[i] = l;
            u[i] = {dx / l, dy / l};
        }
        // Left side: the normal (-uy, ux) times r.
        o.push_back(offset(p[0], u[0], 1));
        for (std::size_t i = 0; i + 2 < m; ++i)
            join(p[i + 1], u[i], u[i + 1], len[i], len[i + 1], 1);
        o.push_back(offset(p[m - 1], u[m - 2], 1));
        cap(p[m - 1], u[m - 2]);
        // Right side, backwards: the segments reversed.
        const Point back0 = {-u[m - 2].x, -u[m - 2].y};
        o.push_back(offset(p[m - 1], back0, 1));
        for (std::size_t i = m - 2; i > 0; --i) {
            const Point in = {-u[i].x, -u[i].y};
            const Point out = {-u[i - 1].x, -u[i - 1].y};
            join(p[i], in, out, len[i], len[i - 1], 1);
        }
        const Point back = {-u[0].x, -u[0].y};
        o.push_back(offset(p[0], back, 1));
        cap(p[0], back);
    }

private:
    Point offset(const Point &c, const Point &dir, double side) const
    {
        return {c.x - side * m_r * dir.y, c.y + side * m_r * dir.x};
    }

    // Rotates (vx, vy) around c towards (wx, wy), turning one way, adding
    // the points between and (wx, wy) itself.
    void arc(const Point &c, double vx, double vy, double wx, double wy, double sense)
    {
        std::vector<Point> &o = m_w.outline;
        for (int guard = 0; guard < 64; ++guard) {
            const double cross = vx * wy - vy * wx;
            const double dot = vx * wx + vy * wy;
            // Close enough, or about to pass it.
            if (cross * sense <= 0 && dot > 0)
                break;
            if (dot > m_cos && cross * sense >= 0)
                break;
            const double nx = vx * m_cos - sense * vy * m_sin;
            const double ny = sense * vx * m_sin + vy * m_cos;
            vx = nx;
            vy = ny;
            o.push_back({c.x + m_r * vx, c.y + m_r * vy});
        }
        o.push_back({c.x + m_r * wx, c.y + m_r * wy});
    }

    // The join at vertex c from direction a to direction b on the left side.
    void join(const Point &c, const Point &a, const Point &b, double lenA, double lenB, double side)
    {
        std::vector<Point> &o = m_w.outline;
        const double cross = a.x * b.y - a.y * b.x;
        const double dot = a.x * b.x + a.y * b.y;
        // The left offset lines meet at c + r (na + nb) / (1 + a.b).
        const auto mitre = [&] {
            const double k = m_r / (1 + dot);
            return Point{c.x - k * (a.y + b.y), c.y + k * (a.x + b.x)};
        };
        if (cross > 0) {
            // Turning left: the left side is inside the turn.
            const double reach = m_r * std::abs(cross) / (1 + dot);
            if (dot > 0 && reach <= lenA && reach <= lenB) {
                o.push_back(mitre());
            } else {
                o.push_back(offset(c, a, side));
                o.push_back(c);
                o.push_back(offset(c, b, side));
            }
            return;
        }
        if (dot >= m_mitreCos) {
            o.push_back(mitre());
            return;
        }
        o.push_back(offset(c, a, side));
        // From the normal of a to the normal of b, turning clockwise in
        // these coordinates (the way the directions turn).
        arc(c, -a.y, a.x, -b.y, b.x, -1);
    }

    // A round cap at c, the stroke ending in direction dir: from the left
    // normal through dir to the right normal.
    void cap(const Point &c, const Point &dir)
    {
        arc(c, -dir.y, dir.x, dir.x, dir.y, -1);
        arc(c, dir.x, dir.y, dir.y, -dir.x, -1);
    }

    void circle(const Point &c)
    {
        std::vector<Point> &o = m_w.outline;
        double vx = 1, vy = 0;
        o.push_back({c.x + m_r, c.y});
        for (double a = m_step; a < 2 * M_PI - 1e-9; a += m_step) {
            const double nx = vx * m_cos - vy * m_sin;
            const double ny = vx * m_sin + vy * m_cos;
            vx = nx;
            vy = ny;
            o.push_back({c.x + m_r * vx, c.y + m_r * vy});
        }
    }

    Work &m_w;
    double m_r;
    double m_step;
    double m_cos;
    double m_sin;
    double m_mitreCos;
};

// ---- accumulation ---------------------------------------------------------

// Marks groups a to b (inclusive) of a row as written to.
inline void mark(uint64_t *bits, int a, int b)
{
    const int wa = a >> 6, wb = b >> 6;
    const uint64_t head = ~uint64_t(0) << (a & 63);
    const uint64_t tail = ~uint64_t(0) >> (63 - (b & 63));
    if (wa == wb) {
        bits[wa] |= head & tail;
        return;
    }
    bits[wa] |= head;
    for (int i = wa + 1; i < wb; ++i)
        bits[i] = ~uint64_t(0);
    bits[wb] |= tail;
}

// Adds the signed area right of the edge to the band's cells: each row the
// edge crosses gets its height there, spread over the cells its span
// covers. x and y in band pixels, y within [0, rows], x within [0, width].
void accumulate(Work &w, int stride, int rows, float x0, float y0, float x1, float y1)
{
    if (y0 == y1)
        return;
    float dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    float x = x0;
    const int first = int(y0);
    const int last = std::min(rows, int(y1) + (y1 > float(int(y1)) ? 1 : 0));
    for (int y = first; y < last; ++y) {
        float *row = w.cells.data() + std::size_t(y) * stride;
        const float dy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        const float xnext = x + dxdy * dy;
        const float d = dy * dir;
        const float xa = std::min(x, xnext);
        const float xb = std::max(x, xnext);
        const int ia = int(xa);
        const int ib = int(xb) + (xb > float(int(xb)) ? 1 : 0);
        if (ib <= ia + 1) {
            const float mid = 0.5f * (xa + xb) - float(ia);
            row[ia] += d - d * mid;
            row[ia + 1] += d * mid;
        } else {
            const float s = 1.0f / (xb - xa);
            const float fa = xa - float(ia);
            const float a0 = 0.5f * s * (1 - fa) * (1 - fa);
            const float fb = xb - float(ib) + 1;
            const float am = 0.5f * s * fb * fb;
            row[ia] += d * a0;
            if (ib == ia + 2) {
                row[ia + 1] += d * (1 - a0 - am);
            } else {
                const float a1 = s * (1.5f - fa);
                row[ia + 1] += d * (a1 - a0);
                for (int i = ia + 2; i < ib - 1; ++i)
                    row[i] += d * s;
                const float a2 = a1 + float(ib - ia - 3) * s;
                row[ib - 1] += d * (1 - a2 - am);
            }
            row[ib] += d * am;
        }
        w.from[y] = std::min(w.from[y], ia);
        w.to[y] = std::max(w.to[y], ib + 1);
        if (w.marking)
            mark(w.touched.data() + std::size_t(y) * w.words, ia >> GroupShift, ib >> GroupShift);
        x = xnext;
    }
}

// a * x / 255 for the four channels of x at once.
inline uint scale8(uint x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// The coverage of a running sum of signed area, 0 to 255 at full opacity.
inline uint coverage(float sum, float scale)
{
    const float c = std::min(std::abs(sum), 1.0f) * scale;
    return uint(c + 0.5f);
}

// Lays the colour (premultiplied, alpha its top byte) over a pixel at the
// given coverage.
inline void lay(uint &pixel, uint color, uint alpha, uint a)
{
    if (a == 0)
        return;
    if (a == 255 && alpha == 255) {
        pixel = color;
        return;
    }
    const uint s = scale8(color, a);
    pixel = s + scale8(pixel, 255 - (s >> 24));
}

// Turns the band's cells into coverage and lays the colour (premultiplied)
// over the image rows, clearing the cells for the next band: every cell
// between a row's outermost edges, one by one.
void compositeEveryCell(Work &w, QImage &image, int left, int top, int width, int rows, int stride, uint color,
                        float opacity)
{
    const float scale = 255.0f * opacity;
    const uint alpha = color >> 24;
    for (int y = 0; y < rows; ++y) {
        int from = w.from[y];
        int to = std::min(w.to[y], stride);
        if (from >= to)
            continue;
        float *row = w.cells.data() + std::size_t(y) * stride;
        auto *dst = reinterpret_cast<uint *>(image.scanLine(top + y)) + left;
        const int end = std::min(to, width);
        float sum = 0;
        for (int x = from; x < end; ++x) {
            sum += row[x];
            row[x] = 0;
            lay(dst[x], color, alpha, coverage(sum, scale));
        }
        for (int x = std::max(end, from); x < to; ++x)
            row[x] = 0;
        w.from[y] = stride;
        w.to[y] = 0;
    }
}

// What compositeEveryCell() lays, visiting only the groups of cells an
// edge wrote to: between them the running sum, and so the coverage, stays
// the same, and such a run is skipped when uncovered or laid at one
// coverage. A wide pen leaves most cells inside its stroke untouched.
void compositeSpans(Work &w, QImage &image, int left, int top, int width, int rows, int stride, uint color,
                    float opacity)
{
    const float scale = 255.0f * opacity;
    const uint alpha = color >> 24;
    for (int y = 0; y < rows; ++y) {
        const int from = w.from[y];
        const int to = std::min(w.to[y], stride);
        if (from >= to)
            continue;
        float *row = w.cells.data() + std::size_t(y) * stride;
        uint64_t *bits = w.touched.data() + std::size_t(y) * w.words;
        auto *dst = reinterpret_cast<uint *>(image.scanLine(top + y)) + left;
        const int end = std::min(to, width);
        const int lastGroup = (to - 1) >> GroupShift;
        float sum = 0;
        int x = from;
        while (x < to) {
            const int group = x >> GroupShift;
            if (bits[group >> 6] & (uint64_t(1) << (group & 63))) {
                // Cell by cell, as compositeEveryCell() does.
                const int groupEnd = std::min(to, (group + 1) << GroupShift);
                for (; x < groupEnd; ++x) {
                    sum += row[x];
                    row[x] = 0;
                    if (x < end)
                        lay(dst[x], color, alpha, coverage(sum, scale));
                }
                continue;
            }
            // Up to the next group written to, the cells hold nothing: one
            // coverage for all.
            int next = group + 1;
            int word = next >> 6;
            uint64_t m = next > lastGroup ? 0 : bits[word] & (~uint64_t(0) << (next & 63));
            while (m == 0 && word < (lastGroup >> 6))
                m = bits[++word];
            next = m == 0 ? lastGroup + 1 : (word << 6) + __builtin_ctzll(m);
            const int runEnd = std::min(to, next << GroupShift);
            const int laid = std::min(runEnd, end);
            const uint a = coverage(sum, scale);
            if (x < laid && a != 0) {
                if (a == 255 && alpha == 255) {
                    std::fill(dst + x, dst + laid, color);
                } else {
                    const uint s = scale8(color, a);
                    const uint keep = 255 - (s >> 24);
                    for (int i = x; i < laid; ++i)
                        dst[i] = s + scale8(dst[i], keep);
                }
            }
            x = runEnd;
        }
        const int firstWord = (from >> GroupShift) >> 6;
        std::memset(bits + firstWord, 0, sizeof(uint64_t) * std::size_t((lastGroup >> 6) - firstWord + 1));
        w.from[y] = stride;
        w.to[y] = 0;
    }
}

// Flattens path through toDevice, outlines each subpath with radius r and
// collects the edges that can reach area (pixels), shifted to area's corner.
void collectEdges(Work &w, const QPainterPath &path, const QTransform &toDevice, double r, const QRect &area)
{
    w.edges.clear();
    const double left = area.left(), top = area.top();
    const float right = float(area.width()), bottom = float(area.height());
    const auto clampX = [right](double v) { return float(std::min(std::max(v, 0.0), double(right))); };
    const auto clampY = [bottom](double v) { return float(std::min(std::max(v, 0.0), double(bottom))); };
    Outliner outliner(w, r);
    const auto flush = [&] {
        outliner.build();
        const std::vector<Point> &o = w.outline;
        if (o.size() < 2)
            return;
        Point prev = o.back();
        for (const Point &p : o) {
            // Clamped to the area: what lies left of it still shades the
            // cells right of it, what lies above or below adds nothing.
            w.edges.push_back({clampX(prev.x - left), clampY(prev.y - top), clampX(p.x - left), clampY(p.y - top)});
            prev = p;
        }
    };
    w.line.clear();
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.isMoveTo() && !w.line.empty()) {
            flush();
            w.line.clear();
        }
        if (e.isCurveTo() && i + 2 < n && !w.line.empty()) {
            const QPointF c1 = toDevice.map(QPointF(e.x, e.y));
            const QPointF c2 = toDevice.map(QPointF(path.elementAt(i + 1)));
            const QPointF p3 = toDevice.map(QPointF(path.elementAt(i + 2)));
            const Point p0 = w.line.back();
            addCubic(w.line, p0, {c1.x(), c1.y()}, {c2.x(), c2.y()}, {p3.x(), p3.y()});
            i += 2;
            continue;
        }
        const QPointF q = toDevice.map(QPointF(e.x, e.y));
        w.line.push_back({q.x(), q.y()});
    }
    if (!w.line.empty())
        flush();
}

// The scale of a transform that maps circles to circles; 0 for any other.
double conformalScale(const QTransform &t)
{
    if (t.type() == QTransform::TxProject)
        return 0;
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double s1 = a * a + b * b;
    const double s2 = c * c + d * d;
    if (!(s1 > 0) || std::abs(s1 - s2) > 1e-9 * s1 || std::abs(a * c + b * d) > 1e-9 * s1)
        return 0;
    return std::sqrt(s1);
}

bool inkImage(QImage &image, const QPainterPath &path, const QTransform &toImage, double width, uint color,
              const QRect &clip, float opacity, InkRaster::Composite mode = InkRaster::Composite::ByPenWidth)
{
    Work &w = work();
    const double r = width / 2;
    QRect area = InkRaster::reach(path, toImage, width) & image.rect();
    if (!clip.isNull())
        area &= clip;
    if (area.isEmpty())
        return true;
    collectEdges(w, path, toImage, r, area);
    const int stride = area.width() + 2;
    const int bandCount = (area.height() + BandRows - 1) / BandRows;
    if (int(w.bands.size()) < bandCount)
        w.bands.resize(bandCount);
    for (int b = 0; b < bandCount; ++b)
        w.bands[b].clear();
    for (int i = 0; i < int(w.edges.size()); ++i) {
        const Edge &e = w.edges[i];
        if (e.y0 == e.y1)
            continue;
        const int b0 = std::min(bandCount - 1, int(std::min(e.y0, e.y1)) / BandRows);
        const int b1 = std::min(bandCount - 1, int(std::max(e.y0, e.y1)) / BandRows);
        for (int b = b0; b <= b1; ++b)
            w.bands[b].push_back(i);
    }
    if (w.cells.size() < std::size_t(stride) * BandRows)
        w.cells.assign(std::size_t(stride) * BandRows, 0.0f);
    w.from.assign(BandRows, stride);
    w.to.assign(BandRows, 0);
    if (mode == InkRaster::Composite::ByPenWidth)
        mode = width >= SpanWidth ? InkRaster::Composite::Spans : InkRaster::Composite::EveryCell;
    w.marking = mode == InkRaster::Composite::Spans;
    if (w.marking) {
        w.words = (((stride + (1 << GroupShift) - 1) >> GroupShift) + 63) / 64;
        if (w.touched.size() < std::size_t(w.words) * BandRows)
            w.touched.assign(std::size_t(w.words) * BandRows, 0);
    }
    for (int b = 0; b < bandCount; ++b) {
        const int top = b * BandRows;
        const int rows = std::min(BandRows, area.height() - top);
        const float ftop = float(top), fbottom = float(top + rows);
        // The image's rows are far apart in memory and the strokes of a
        // page come in no order: asking for the rows now lets them arrive
        // while the edges are accumulated.
        for (int y = 0; y < rows; ++y) {
            const auto *line = image.constScanLine(area.top() + top + y) + std::size_t(area.left()) * 4;
            for (int x = 0; x < area.width() * 4; x += 64)
                __builtin_prefetch(line + x, 1);
        }
        for (int i : w.bands[b]) {
            const Edge &e = w.edges[i];
            // The part of the edge within the band's rows.
            float x0 = e.x0, y0 = e.y0, x1 = e.x1, y1 = e.y1;
            const float lo = std::min(y0, y1), hi = std::max(y0, y1);
            if (hi <= ftop || lo >= fbottom)
                continue;
            const float k = (x1 - x0) / (y1 - y0);
            const auto at = [&](float y) { return x0 + (y - y0) * k; };
            const float ya = std::min(std::max(y0, ftop), fbottom);
            const float yb = std::min(std::max(y1, ftop), fbottom);
            accumulate(w, stride, rows, at(ya), ya - ftop, at(yb), yb - ftop);
        }
        if (w.marking)
            compositeSpans(w, image, area.left(), area.top() + top, area.width(), rows, stride, color, opacity);
        else
            compositeEveryCell(w, image, area.left(), area.top() + top, area.width(), rows, stride, color, opacity);
    }
    return true;
}

} // namespace

bool InkRaster::handles(const QPen &pen)
{
    return pen.style() == Qt::SolidLine && pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin
           && pen.brush().style() == Qt::SolidPattern && !pen.isCosmetic() && pen.widthF() > 0
           && pen.widthF() < MaxWidth;
}

QRect InkRaster::reach(const QPainterPath &path, const QTransform &toDevice, qreal width)
{
    if (path.isEmpty())
        return QRect();
    const QRectF r = toDevice.mapRect(path.controlPointRect());
    const double m = width / 2 + 1;
    const QRectF reach = r.adjusted(-m, -m, m, m);
    if (!(std::abs(reach.left()) < 1e9 && std::abs(reach.right()) < 1e9 && std::abs(reach.top()) < 1e9
          && std::abs(reach.bottom()) < 1e9))
        return QRect();
    return reach.toAlignedRect();
}

bool InkRaster::stroke(QImage &image, const QPainterPath &path, const QTransform &toImage, qreal width,
                       const QColor &color, const QRect &clip, qreal opacity, Composite composite)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        return false;
    if (!(width > 0) || width >= MaxWidth)
        return false;
    return inkImage(image, path, toImage, width, color.rgba() == 0 ? 0u : qPremultiply(color.rgba()), clip,
                    float(opacity), composite);
}

bool InkRaster::stroke(QPainter *painter, const QPainterPath &path, const QPen &pen, const QRectF &clipRect)
{
    if (!handles(pen) || !painter->isActive())
        return false;
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform toDevice = painter->deviceTransform();
    const double scale = conformalScale(toDevice);
    if (!(scale > 0))
        return false;
    const double width = pen.widthF() * scale;
    if (width >= MaxWidth)
        return false;
    const uint color = qPremultiply(pen.color().rgba());
    const float opacity = float(painter->opacity());
    QRect ownClip;
    if (!clipRect.isNull()) {
        if (toDevice.m12() != 0 || toDevice.m21() != 0)
            return false;
        ownClip = toDevice.mapRect(clipRect).toAlignedRect();
        if (ownClip.isEmpty())
            return true;
    }

    // Straight into the device's pixels where its clip is a rectangle.
    QPaintDevice *device = engine->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        auto *image = static_cast<QImage *>(device);
        const QImage::Format format = image->format();
        if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) {
            QRegion clip = engine->systemClip();
            bool rectangular = clip.rectCount() <= 1;
            if (rectangular && painter->hasClipping()) {
                // The clip is kept in logical coordinates of the current
                // transform; it maps exactly only without a turn.
                const QTransform world = painter->transform();
                const QTransform rest = world.inverted() * toDevice;
                if (world.type() <= QTransform::TxScale && rest.type() <= QTransform::TxTranslate) {
                    const QRegion user = painter->clipRegion();
                    const QRegion mapped = toDevice.map(user);
                    rectangular = mapped.rectCount() <= 1;
                    clip = clip.isEmpty() ? mapped : clip & mapped;
                    if (mapped.isEmpty())
                        return true;
                } else {
                    rectangular = false;
                }
            }
            if (rectangular) {
                QRect rect = clip.isEmpty() ? image->rect() : clip.boundingRect();
                if (!ownClip.isNull())
                    rect &= ownClip;
                if (rect.isEmpty())
                    return true;
                return inkImage(*image, path, toDevice, width, color, rect, opacity);
            }
        }
    }

    // Elsewhere as a picture of the stroke's pixels, which QPainter lays
    // over the device with its own clip.
    QRect area = reach(path, toDevice, width);
    if (!ownClip.isNull())
        area &= ownClip;
    if (area.isEmpty())
        return true;
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return false;
    picture.fill(0);
    inkImage(picture, path, toDevice * QTransform::fromTranslate(-area.left(), -area.top()), width, color, QRect(),
             1.0f);
    painter->save();
    painter->setTransform(QTransform::fromTranslate(area.left(), area.top()) * toDevice.inverted()
                          * painter->transform());
    painter->drawImage(QPointF(0, 0), picture);
    painter->restore();
    return true;
}
