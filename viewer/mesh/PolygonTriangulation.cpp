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

constexpr std::uint32_t NoNode = ~std::uint32_t{0};

// A polygon in its plane, counter-clockwise, cut ear by ear: a corner whose triangle with its two
// neighbours turns the polygon's way and holds no other corner. Only a corner where the polygon turns
// back (or goes straight on) can lie in an ear without an edge crossing it, so those are the ones
// tried. For a large polygon the corners are also linked along a z-order curve, so that those in an
// ear's bounding box are found among its neighbours on the curve.
class EarClipper {
public:
    EarClipper(std::vector<double> x, std::vector<double> y, std::uint32_t* out)
        : x_(std::move(x)), y_(std::move(y)), out_(out), left_(x_.size()) {
        const std::uint32_t n = static_cast<std::uint32_t>(x_.size());
        nodes_.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) nodes_[k] = {k == 0 ? n - 1 : k - 1, k + 1 == n ? 0 : k + 1};
        // Below this, trying every corner is quicker than keeping the curve.
        if (n > 80) IndexCurve();
    }

    void Run() {
        std::uint32_t ear = 0, stop = 0;
        // Steps and cuts since the last look at how the cutting goes.
        std::size_t steps = 0, cuts = 0;
        bool fromBehind = false;
        while (left_ > 2) {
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
        std::uint32_t PrevZ = NoNode, NextZ = NoNode;
        std::uint32_t Z = 0;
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

    bool IsEar(std::uint32_t b) const {
        const std::uint32_t a = nodes_[b].Prev, c = nodes_[b].Next;
        const double area = Area(a, b, c);
        if (area < 0) return false;
        // Corners on a line, or on one another: a triangle of no area takes the middle one away and
        // leaves the polygon as it was.
        if (area == 0) return true;
        if (curve_) return IsEarOnCurve(a, b, c);
        for (std::uint32_t p = nodes_[c].Next; p != a; p = nodes_[p].Next)
            if (Blocks(a, b, c, p)) return false;
        return true;
    }

    bool IsEarOnCurve(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        const double minX = std::min({x_[a], x_[b], x_[c]}), maxX = std::max({x_[a], x_[b], x_[c]});
        const double minY = std::min({y_[a], y_[b], y_[c]}), maxY = std::max({y_[a], y_[b], y_[c]});
        const std::uint32_t minZ = ZOrder(minX, minY), maxZ = ZOrder(maxX, maxY);
        const auto blocks = [&](std::uint32_t p) {
            return x_[p] >= minX && x_[p] <= maxX && y_[p] >= minY && y_[p] <= maxY && Blocks(a, b, c, p);
        };
        // Both ways along the curve from the ear's corner, for as long as its places are in the box's.
        std::uint32_t down = nodes_[b].PrevZ, up = nodes_[b].NextZ;
        for (; down != NoNode && nodes_[down].Z >= minZ; down = nodes_[down].PrevZ)
            if (blocks(down)) return false;
        for (; up != NoNode && nodes_[up].Z <= maxZ; up = nodes_[up].NextZ)
            if (blocks(up)) return false;
        return true;
    }

    void Cut(std::uint32_t b) {
        Node& node = nodes_[b];
        out_[0] = node.Prev;
        out_[1] = b;
        out_[2] = node.Next;
        out_ += 3;
        nodes_[node.Prev].Next = node.Next;
        nodes_[node.Next].Prev = node.Prev;
        if (node.PrevZ != NoNode) nodes_[node.PrevZ].NextZ = node.NextZ;
        if (node.NextZ != NoNode) nodes_[node.NextZ].PrevZ = node.PrevZ;
        --left_;
    }

    void FanFrom(std::uint32_t first) {
        for (std::uint32_t p = nodes_[first].Next; nodes_[p].Next != first; p = nodes_[p].Next) {
            out_[0] = first;
            out_[1] = p;
            out_[2] = nodes_[p].Next;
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
            return static_cast<std::uint32_t>(std::clamp((value - least) * scale_, 0.0, 65535.0));
        };
        return spread(cell(x, minX_)) | (spread(cell(y, minY_)) << 1);
    }

    void IndexCurve() {
        minX_ = *std::min_element(x_.begin(), x_.end());
        minY_ = *std::min_element(y_.begin(), y_.end());
        const double size =
            std::max(*std::max_element(x_.begin(), x_.end()) - minX_, *std::max_element(y_.begin(), y_.end()) - minY_);
        if (!(size > 0) || !std::isfinite(size)) return;
        scale_ = 65535 / size;
        std::vector<std::uint32_t> order(nodes_.size());
        std::iota(order.begin(), order.end(), 0);
        for (std::uint32_t k : order) nodes_[k].Z = ZOrder(x_[k], y_[k]);
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return nodes_[a].Z < nodes_[b].Z; });
        for (std::size_t i = 0; i < order.size(); ++i) {
            nodes_[order[i]].PrevZ = i > 0 ? order[i - 1] : NoNode;
            nodes_[order[i]].NextZ = i + 1 < order.size() ? order[i + 1] : NoNode;
        }
        curve_ = true;
    }

    std::vector<double> x_, y_;
    std::vector<Node> nodes_;
    std::uint32_t* out_;
    std::size_t left_;
    bool curve_ = false;
    double minX_ = 0, minY_ = 0, scale_ = 0;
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
