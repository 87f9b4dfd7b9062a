#include "PolygonTriangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct Vec {
    double X, Y, Z;
};

Vec Minus(const Vec& a, const Vec& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
double Dot(const Vec& a, const Vec& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// The corners' positions.
class Corners {
public:
    Corners(const float* positions, const std::uint32_t* vertexOf, std::size_t count)
        : positions_(positions), vertexOf_(vertexOf), count_(count) {}

    std::size_t Count() const { return count_; }
    Vec operator[](std::size_t k) const {
        const float* p = positions_ + 3 * std::size_t{vertexOf_[k]};
        return {p[0], p[1], p[2]};
    }

private:
    const float* positions_;
    const std::uint32_t* vertexOf_;
    std::size_t count_;
};

// Newell's normal: twice the polygon's area long, towards the side from which its corners turn
// counter-clockwise, and the best fit of a plane to corners that are not on one. Taken about the
// first corner, so that a polygon far from the origin keeps its precision.
Vec NewellNormal(const Corners& corners) {
    Vec normal{0, 0, 0};
    const Vec origin = corners[0];
    Vec a{0, 0, 0};
    for (std::size_t k = 0; k < corners.Count(); ++k) {
        const Vec b = Minus(corners[(k + 1) % corners.Count()], origin);
        normal.X += (a.Y - b.Y) * (a.Z + b.Z);
        normal.Y += (a.Z - b.Z) * (a.X + b.X);
        normal.Z += (a.X - b.X) * (a.Y + b.Y);
        a = b;
    }
    return normal;
}

// Whether the polygon turns the normal's way at every corner (or goes straight on, but never back):
// convex, or a star that winds more than once about its middle, which ear clipping could not resolve
// either.
bool TurnsOneWay(const Corners& corners, const Vec& normal) {
    const std::size_t n = corners.Count();
    Vec here = corners[n - 1], next = corners[0];
    Vec in = Minus(here, corners[n - 2]);
    for (std::size_t k = 0; k < n; ++k) {
        const Vec out = Minus(next, here);
        const double turn = Dot(Cross(in, out), normal);
        if (turn < 0 || (turn == 0 && Dot(in, out) < 0)) return false;
        in = out;
        here = next;
        next = corners[(k + 1) % n];
    }
    return true;
}

void Fan(std::size_t count, std::uint32_t* out) {
    for (std::uint32_t k = 1; k + 1 < count; ++k, out += 3) {
        out[0] = 0;
        out[1] = k;
        out[2] = k + 1;
    }
}

// A polygon in its plane, counter-clockwise, cut ear by ear: a corner whose triangle with its two
// neighbours turns the polygon's way and holds no other corner. Only a corner where the polygon turns
// back (or goes straight on) can lie in an ear without an edge crossing it, so those are the ones
// tried. For a large polygon the corners are also kept in their order along a z-order curve (through
// cells of a grid over the polygon, the bits of their columns and rows interleaved), so that those in
// an ear's bounding box are found between the box's least and greatest places on the curve, skipping
// the stretches of it outside the box.
class EarClipper {
public:
    EarClipper(std::vector<double> x, std::vector<double> y, std::uint32_t* out)
        : x_(std::move(x)), y_(std::move(y)), out_(out), left_(x_.size()) {
        const std::uint32_t n = static_cast<std::uint32_t>(x_.size());
        nodes_.resize(n);
        corner_.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) {
            nodes_[k] = {k == 0 ? n - 1 : k - 1, k + 1 == n ? 0 : k + 1};
            corner_[k] = k;
        }
        // Below this, trying every corner is quicker than keeping the curve.
        if (n > 80) IndexCurve();
    }

    void Run() {
        std::uint32_t ear = 0, stop = 0;
        // Steps and cuts since the last look at how the cutting goes.
        std::size_t steps = 0, cuts = 0;
        bool fromBehind = false;
        while (left_ > 2) {
            if (spent_ > budget_) {
                // Far more work than a simple polygon of this size needs (corners heaped on a few
                // places, or winding round many times): what is left stays a fan.
                FanFrom(ear);
                return;
            }
            ++spent_;
            const std::uint32_t prev = nodes_[ear].Prev, next = nodes_[ear].Next;
            if (++steps > left_) {
                // Going round and round for few ears: the polygon is being cut from one end, as a
                // strip or a spiral is, where the corner before the last ear is the one to try next.
                fromBehind = fromBehind || cuts * 16 < steps;
                steps = cuts = 0;
            }
            if (IsEar(ear)) {
                Cut(ear);
                ++cuts;
                // On from the corner after next, which keeps triangles small, where the polygon is cut all round.
                ear = stop = fromBehind ? prev : nodes_[next].Next;
                continue;
            }
            ear = next;
            if (ear == stop) {
                // Once round without an ear: the polygon crosses itself (or rounding hides its ears).
                FanFrom(ear);
                return;
            }
        }
    }

private:
    struct Node {
        std::uint32_t Prev, Next;
        std::uint32_t Z = 0;  // its place on the z-order curve
    };

    // Twice the signed area of triangle abc: positive where it turns counter-clockwise.
    double Area(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        return (x_[b] - x_[a]) * (y_[c] - y_[a]) - (y_[b] - y_[a]) * (x_[c] - x_[a]);
    }
    // Whether p lies in the counter-clockwise triangle abc or on its edges, but not on a.
    bool InTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t p) const {
        if (x_[p] == x_[a] && y_[p] == y_[a]) return false;
        return Area(a, b, p) >= 0 && Area(b, c, p) >= 0 && Area(c, a, p) >= 0;
    }
    // Whether corner p of the polygon may lie in the ear abc without an edge crossing it.
    bool Blocks(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t p) const {
        return p != a && p != c && InTriangle(a, b, c, p) && Area(nodes_[p].Prev, p, nodes_[p].Next) <= 0;
    }

    bool IsEar(std::uint32_t b) {
        const std::uint32_t a = nodes_[b].Prev, c = nodes_[b].Next;
        const double area = Area(a, b, c);
        if (area < 0) return false;
        // Corners on a line, or on one another: a triangle of no area takes the middle one away and
        // leaves the polygon as it was.
        if (area == 0) return true;
        if (curve_) return IsEarOnCurve(a, b, c);
        for (std::uint32_t p = nodes_[c].Next; p != a; p = nodes_[p].Next, ++spent_)
            if (Blocks(a, b, c, p)) return false;
        return true;
    }

    bool IsEarOnCurve(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const double minX = std::min({x_[a], x_[b], x_[c]}), maxX = std::max({x_[a], x_[b], x_[c]});
        const double minY = std::min({y_[a], y_[b], y_[c]}), maxY = std::max({y_[a], y_[b], y_[c]});
        const std::uint32_t minZ = ZOrder(minX, minY), maxZ = ZOrder(maxX, maxY);
        const std::uint32_t minCellX = Compact(minZ), minCellY = Compact(minZ >> 1);
        const std::uint32_t maxCellX = Compact(maxZ), maxCellY = Compact(maxZ >> 1);
        // The nodes along the curve from the box's least place to its greatest; past one outside the
        // box's cells, on to the next place of the curve within them.
        for (std::uint32_t p = LiveFrom(FirstAt(minZ, 0)); p < nodes_.size() && nodes_[p].Z <= maxZ;) {
            ++spent_;
            const std::uint32_t z = nodes_[p].Z, cellX = Compact(z), cellY = Compact(z >> 1);
            if (cellX < minCellX || cellX > maxCellX || cellY < minCellY || cellY > maxCellY) {
                p = LiveFrom(FirstAt(NextInBox(z, minZ, maxZ), p + 1));
                continue;
            }
            if (x_[p] >= minX && x_[p] <= maxX && y_[p] >= minY && y_[p] <= maxY && Blocks(a, b, c, p)) return false;
            p = LiveFrom(p + 1);
        }
        return true;
    }

    // The first node (from one on) whose place on the curve is z or after.
    std::uint32_t FirstAt(std::uint32_t z, std::uint32_t from) const {
        return static_cast<std::uint32_t>(
            std::lower_bound(nodes_.begin() + from, nodes_.end(), z,
                             [](const Node& node, std::uint32_t value) { return node.Z < value; }) -
            nodes_.begin());
    }
    // The first node from p on that is not cut yet (or the count), halving the paths on the way.
    std::uint32_t LiveFrom(std::uint32_t p) {
        while (p < nodes_.size() && live_[p] != p) {
            live_[p] = live_[live_[p]];
            p = live_[p];
        }
        return p;
    }

    // The least place on the curve after z (which is between the box's least and greatest places, but
    // outside it) within the box: the published "BIGMIN" of Tropf and Herzog, bit by bit from the top.
    static std::uint32_t NextInBox(std::uint32_t z, std::uint32_t least, std::uint32_t most) {
        std::uint32_t next = most;
        for (int bit = 31; bit >= 0; --bit) {
            const std::uint32_t mask = std::uint32_t{1} << bit;
            // This bit's coordinate's bits from this one down.
            const std::uint32_t same = (bit % 2 == 0 ? 0x55555555u : 0xAAAAAAAAu) & (mask | (mask - 1));
            const bool inZ = z & mask, inLeast = least & mask, inMost = most & mask;
            if (!inZ && !inLeast && inMost) {
                next = (least & ~same) | mask;
                most = (most & ~same) | (same & ~mask);
            } else if (!inZ && inLeast && inMost) {
                return least;
            } else if (inZ && !inLeast && !inMost) {
                return next;
            } else if (inZ && !inLeast && inMost) {
                least = (least & ~same) | mask;
            }
        }
        return next;
    }
    // A coordinate's cell from its place on the curve: every other bit, gathered.
    static std::uint32_t Compact(std::uint32_t z) {
        z &= 0x55555555;
        z = (z | (z >> 1)) & 0x33333333;
        z = (z | (z >> 2)) & 0x0F0F0F0F;
        z = (z | (z >> 4)) & 0x00FF00FF;
        z = (z | (z >> 8)) & 0x0000FFFF;
        return z;
    }

    void Cut(std::uint32_t b) {
        Node& node = nodes_[b];
        out_[0] = corner_[node.Prev];
        out_[1] = corner_[b];
        out_[2] = corner_[node.Next];
        out_ += 3;
        nodes_[node.Prev].Next = node.Next;
        nodes_[node.Next].Prev = node.Prev;
        if (curve_) live_[b] = b + 1;
        --left_;
    }

    void FanFrom(std::uint32_t first) {
        for (std::uint32_t p = nodes_[first].Next; nodes_[p].Next != first; p = nodes_[p].Next) {
            out_[0] = corner_[first];
            out_[1] = corner_[p];
            out_[2] = corner_[nodes_[p].Next];
            out_ += 3;
        }
        left_ = 2;
    }

    // A point's place on the z-order curve: its coordinates in 16 bits each, their bits interleaved.
    std::uint32_t ZOrder(double x, double y) const {
        const auto spread = [](std::uint32_t v) {
            v = (v | (v << 8)) & 0x00FF00FF;
            v = (v | (v << 4)) & 0x0F0F0F0F;
            v = (v | (v << 2)) & 0x33333333;
            v = (v | (v << 1)) & 0x55555555;
            return v;
        };
        const auto cell = [&](double value, double least) {
            return static_cast<std::uint32_t>(std::clamp((value - least) * scale_, 0.0, static_cast<double>(cells_)));
        };
        return spread(cell(x, minX_)) | (spread(cell(y, minY_)) << 1);
    }

    // The corners renumbered in their order along the curve, so that a look along it runs through
    // memory in turn: each node keeps the corner it stands for.
    void IndexCurve() {
        minX_ = *std::min_element(x_.begin(), x_.end());
        minY_ = *std::min_element(y_.begin(), y_.end());
        const double size =
            std::max(*std::max_element(x_.begin(), x_.end()) - minX_, *std::max_element(y_.begin(), y_.end()) - minY_);
        if (!(size > 0) || !std::isfinite(size)) return;
        // About two cells a side for each corner's square root: finer, a look would step over empty
        // cells of the curve more than it looks at corners.
        cells_ = 15;
        while (cells_ < 65535 && cells_ * cells_ < 4.0 * static_cast<double>(nodes_.size())) cells_ = 2 * cells_ + 1;
        scale_ = cells_ / size;
        const std::size_t n = nodes_.size();
        std::vector<std::uint32_t> z(n), order(n), place(n);
        for (std::size_t k = 0; k < n; ++k) z[k] = ZOrder(x_[k], y_[k]);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return z[a] < z[b]; });
        for (std::size_t i = 0; i < n; ++i) place[order[i]] = static_cast<std::uint32_t>(i);
        std::vector<double> x(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t k = order[i];
            x[i] = x_[k];
            y[i] = y_[k];
            corner_[i] = k;
            nodes_[i] = {place[k == 0 ? n - 1 : k - 1], place[k + 1 == n ? 0 : k + 1], z[k]};
        }
        x_ = std::move(x);
        y_ = std::move(y);
        live_.resize(n + 1);  // and one past the last, its own
        std::iota(live_.begin(), live_.end(), 0);
        curve_ = true;
    }

    std::vector<double> x_, y_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> corner_;  // the corner of each node
    std::vector<std::uint32_t> live_;    // along the curve: a node itself, or one at or before the next not cut
    std::uint32_t* out_;
    std::size_t left_;
    bool curve_ = false;
    // The corners tried and looked at so far (and the curve's stretches skipped), and how many that
    // may be: a simple polygon of 200,000 corners, however jagged, takes some tens of millions; one whose
    // corners heap up in a few places (of a hostile file) would take the square of their number.
    std::uint64_t spent_ = 0, budget_ = (std::uint64_t{1} << 26) + 64 * std::uint64_t{left_};
    double minX_ = 0, minY_ = 0, scale_ = 0, cells_ = 0;
};

}  // namespace

void TriangulatePolygon(const float* positions, const std::uint32_t* vertexOf, std::size_t count, std::uint32_t* out) {
    if (count < 3) return;
    const Corners corners(positions, vertexOf, count);
    const Vec normal = NewellNormal(corners);
    const double length = std::sqrt(Dot(normal, normal));
    // No area (or coordinates that are not finite, which the mesh's check leaves out): a fan.
    if (count == 3 || !(length > 0) || !std::isfinite(length) || TurnsOneWay(corners, normal)) {
        Fan(count, out);
        return;
    }
    // Axes u, v of the plane with u x v along the normal: the polygon turns counter-clockwise in them.
    const Vec w{normal.X / length, normal.Y / length, normal.Z / length};
    const Vec other = std::abs(w.X) < 0.5 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    Vec u = Cross(other, w);
    const double uLength = std::sqrt(Dot(u, u));
    u = {u.X / uLength, u.Y / uLength, u.Z / uLength};
    const Vec v = Cross(w, u);
    std::vector<double> x(count), y(count);
    const Vec origin = corners[0];
    for (std::size_t k = 0; k < count; ++k) {
        const Vec p = Minus(corners[k], origin);
        x[k] = Dot(p, u);
        y[k] = Dot(p, v);
    }
    EarClipper(std::move(x), std::move(y), out).Run();
}
