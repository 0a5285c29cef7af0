#pragma once
// Two SVG files of the same scene compared by their lines, for the benches that time the program
// against gnuplot: both are rasterised by Qt's SVG renderer (nothing of the program's drawing),
// the line pixels are the dark ones (antialiased edges included), and since every program frames
// a scene its own way (margins, the plot area's proportions), the peer's picture is rendered
// again with its lines' bounding box stretched onto ours before the lines are compared
// (bench/pictures.h). Same view, same box and same grid leave the lines within a pixel or two;
// another view, box or grid does not. Pictures of mesh lines are also compared piece by piece
// (the straight pieces of line their files draw between the grid's points), which tells a finer
// grid, or hidden parts drawn, from the same picture where their pixels would blur together.
//
// Include after the program's headers (Qt's keyword macros, emit, would break them).

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/pictures.h"

namespace marlith::bench {

// A line pixel of a rasterised SVG: a colour well away from white.
inline Ink DarkInk(const QImage& picture) {
    return InkWhere(picture, [](QRgb c) { return 255 - std::min({qRed(c), qGreen(c), qBlue(c)}) >= 96; });
}

// The bounding box of the line pixels, right and bottom edges exclusive; empty without lines.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
inline InkBox BoxOf(const Ink& ink) {
    InkBox b{ink.width, ink.height, 0, 0};
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.on[std::size_t(y) * std::size_t(ink.width) + std::size_t(x)]) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

// The SVG file rendered on white into width x height pixels, its own picture filling target.
inline QImage RenderSvg(const std::string& path, int width, int height, const QRectF& target) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFF);
    QSvgRenderer renderer(QString::fromStdString(path));
    if (!renderer.isValid()) return QImage();
    QPainter painter(&image);
    renderer.render(&painter, target);
    return image;
}
inline QImage RenderSvg(const std::string& path, int width, int height) {
    return RenderSvg(path, width, height, QRectF(0, 0, width, height));
}

// Our SVG file's line pixels and the peer's, the peer's lines stretched onto the bounding box of
// ours; false, with why, when either does not render or holds no lines. The pictures as compared
// are kept under MARLITH_SHOT_DIR as name_ours.png and name_peer.png.
inline bool SvgLinePair(const std::string& ours, const std::string& peer, int width, int height,
                        const std::string& name, Ink& inkOurs, Ink& inkPeer, std::string& why,
                        QRectF* peerTarget = nullptr) {
    const QImage a = RenderSvg(ours, width, height), b0 = RenderSvg(peer, width, height);
    if (a.isNull() || b0.isNull()) {
        why = a.isNull() ? "our SVG file does not render" : "the peer's SVG file does not render";
        return false;
    }
    inkOurs = DarkInk(a);
    const Ink inkB0 = DarkInk(b0);
    const InkBox boxA = BoxOf(inkOurs), boxB = BoxOf(inkB0);
    if (boxA.Empty() || boxB.Empty()) {
        why = boxA.Empty() ? "our picture holds no lines" : "the peer's picture holds no lines";
        return false;
    }
    const double sx = double(boxA.right - boxA.left) / (boxB.right - boxB.left);
    const double sy = double(boxA.bottom - boxA.top) / (boxB.bottom - boxB.top);
    const QRectF target(boxA.left - boxB.left * sx, boxA.top - boxB.top * sy, width * sx, height * sy);
    const QImage b = RenderSvg(peer, width, height, target);
    if (peerTarget) *peerTarget = target;
    KeepPicture(a, name + "_ours");
    KeepPicture(b, name + "_peer");
    inkPeer = DarkInk(b);
    return true;
}

// A straight piece of a line in an SVG file, in its own coordinates.
struct SvgSegment {
    double x0, y0, x1, y1;
};

// The straight pieces an SVG file draws: in every path outside its definitions, each step of a
// line (moves, line commands, horizontal and vertical steps, absolute or relative), and each step
// of a polyline. A mesh of lines drawn with its hidden parts left out draws about as many pieces
// in any program that draws it on the same grid (they cut the lines that go behind a surface a
// little apart); a finer grid draws more.
inline std::vector<SvgSegment> SvgSegments(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Definitions (markers, point symbols) draw nothing by themselves.
    for (std::size_t at = svg.find("<defs"); at != std::string::npos; at = svg.find("<defs", at)) {
        const std::size_t end = svg.find("</defs>", at);
        svg.erase(at, end == std::string::npos ? std::string::npos : end + 7 - at);
    }
    // The value of an element's attribute.
    const auto attribute = [&svg](std::size_t element, const char* name) {
        const std::size_t end = svg.find('>', element);
        const std::string key = std::string(" ") + name + "=";
        const std::size_t at = svg.find(key, element);
        if (at == std::string::npos || at > end || at + key.size() + 1 >= svg.size()) return std::string();
        const char quote = svg[at + key.size()];
        const std::size_t close = svg.find(quote, at + key.size() + 1);
        return svg.substr(at + key.size() + 1, close - at - key.size() - 1);
    };
    std::vector<SvgSegment> out;
    // Walks a path's steps (a polyline's points are a move and line steps).
    const auto walk = [&out](const std::string& d, char first) {
        char command = first;
        double x = 0, y = 0, startX = 0, startY = 0, number[2] = {0, 0};
        int have = 0;
        bool started = false;
        const auto step = [&](double nx, double ny) {
            if (started) out.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        };
        for (std::size_t k = 0; k < d.size();) {
            const char c = d[k];
            if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
                command = c;
                have = 0;
                if (c == 'Z' || c == 'z') {
                    step(startX, startY);
                    started = false;
                }
                ++k;
                continue;
            }
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) {
                ++k;
                continue;
            }
            char* end = nullptr;
            const double v = std::strtod(d.c_str() + k, &end);
            k = std::max(k + 1, std::size_t(end - d.c_str()));
            const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
            switch (std::toupper(static_cast<unsigned char>(command))) {
                case 'H': step(relative ? x + v : v, y); break;
                case 'V': step(x, relative ? y + v : v); break;
                case 'M':
                case 'L':
                    number[have++] = v;
                    if (have == 2) {
                        have = 0;
                        const double nx = relative ? x + number[0] : number[0], ny = relative ? y + number[1] : number[1];
                        if (std::toupper(static_cast<unsigned char>(command)) == 'M') {
                            x = startX = nx;
                            y = startY = ny;
                            started = true;
                            command = relative ? 'l' : 'L';  // the pairs after a move's first are lines
                        } else {
                            step(nx, ny);
                        }
                    }
                    break;
                default: break;  // curves and arcs: not in these pictures
            }
        }
    };
    for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1))
        walk(attribute(at, "d"), 'M');
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
        walk(attribute(at, "points"), 'M');
    return out;
}

// The pieces of an SVG file in the pixels of its picture rendered into target (as RenderSvg
// renders it).
inline std::vector<SvgSegment> SvgSegmentsIn(const std::string& path, const QRectF& target) {
    std::vector<SvgSegment> pieces = SvgSegments(path);
    const QRectF box = QSvgRenderer(QString::fromStdString(path)).viewBoxF();
    if (box.width() <= 0 || box.height() <= 0) return {};
    const double sx = target.width() / box.width(), sy = target.height() / box.height();
    for (SvgSegment& p : pieces) {
        p.x0 = target.x() + (p.x0 - box.x()) * sx;
        p.x1 = target.x() + (p.x1 - box.x()) * sx;
        p.y0 = target.y() + (p.y0 - box.y()) * sy;
        p.y1 = target.y() + (p.y1 - box.y()) * sy;
    }
    return pieces;
}

// Which pieces of a b draws too: a piece of b whose ends lie within tolerance pixels of the
// piece's ends, either way round (1; 0 when none; 2 for a piece shorter than a pixel, which says
// nothing). Two programs that draw the same grid of lines draw the same pieces between its points
// (save those they cut where a line goes behind a surface); another grid draws other pieces.
inline std::vector<std::uint8_t> MatchedPieces(const std::vector<SvgSegment>& a, const std::vector<SvgSegment>& b,
                                               double tolerance) {
    // b's pieces by the cell of their midpoints.
    constexpr double kCell = 8;
    using Cell = std::pair<long, long>;
    const auto cellOf = [](double x, double y) { return Cell(std::lround(std::floor(x / kCell)), std::lround(std::floor(y / kCell))); };
    std::vector<std::pair<Cell, std::size_t>> cells;
    for (std::size_t k = 0; k < b.size(); ++k) cells.push_back({cellOf((b[k].x0 + b[k].x1) / 2, (b[k].y0 + b[k].y1) / 2), k});
    std::sort(cells.begin(), cells.end());
    const auto near = [tolerance](double x0, double y0, double x1, double y1) {
        return std::fabs(x0 - x1) <= tolerance && std::fabs(y0 - y1) <= tolerance;
    };
    std::vector<std::uint8_t> matched(a.size(), 0);
    for (std::size_t n = 0; n < a.size(); ++n) {
        const SvgSegment& p = a[n];
        if (std::max(std::fabs(p.x1 - p.x0), std::fabs(p.y1 - p.y0)) < 1) {
            matched[n] = 2;
            continue;
        }
        // A midpoint within the tolerance lies in this cell or a neighbour (the tolerance is below a cell).
        const Cell c = cellOf((p.x0 + p.x1) / 2, (p.y0 + p.y1) / 2);
        for (long dx = -1; dx <= 1 && !matched[n]; ++dx)
            for (long dy = -1; dy <= 1 && !matched[n]; ++dy) {
                const Cell key(c.first + dx, c.second + dy);
                for (auto it = std::lower_bound(cells.begin(), cells.end(), std::make_pair(key, std::size_t(0)));
                     it != cells.end() && it->first == key && !matched[n]; ++it) {
                    const SvgSegment& q = b[it->second];
                    matched[n] = (near(p.x0, p.y0, q.x0, q.y0) && near(p.x1, p.y1, q.x1, q.y1)) ||
                                 (near(p.x0, p.y0, q.x1, q.y1) && near(p.x1, p.y1, q.x0, q.y0));
                }
            }
    }
    return matched;
}

// The share of the pieces of a, at least a pixel long, that b draws too (MatchedPieces).
inline double MatchedShare(const std::vector<SvgSegment>& a, const std::vector<SvgSegment>& b, double tolerance) {
    long counted = 0, found = 0;
    for (const std::uint8_t m : MatchedPieces(a, b, tolerance))
        if (m != 2) {
            ++counted;
            found += m;
        }
    return counted ? double(found) / double(counted) : 0;
}

// The parts ours hides: the pieces of all (our picture drawn with nothing hidden, in the same
// frame as ours) neither of whose ends ours draws (a piece with one end in sight is cut a little
// apart by another program), save those that lie, within tolerance, where ours draws a piece (a
// peer that draws such a piece may draw the one in sight).
inline std::vector<SvgSegment> HiddenPieces(const std::vector<SvgSegment>& ours, const std::vector<SvgSegment>& all,
                                            double tolerance) {
    std::vector<std::pair<double, double>> ends;
    for (const SvgSegment& p : ours) {
        ends.emplace_back(p.x0, p.y0);
        ends.emplace_back(p.x1, p.y1);
    }
    std::sort(ends.begin(), ends.end());
    const auto drawn = [&ends](double x, double y) { return std::binary_search(ends.begin(), ends.end(), std::make_pair(x, y)); };
    std::vector<SvgSegment> hidden;
    for (const SvgSegment& p : all)
        if (!drawn(p.x0, p.y0) && !drawn(p.x1, p.y1)) hidden.push_back(p);
    const std::vector<std::uint8_t> seen = MatchedPieces(hidden, ours, tolerance);
    std::vector<SvgSegment> out;
    for (std::size_t k = 0; k < hidden.size(); ++k)
        if (seen[k] == 0) out.push_back(hidden[k]);
    return out;
}

// A picture of mesh lines with hidden parts left out against a peer's of the same scene.
struct MeshAgreement {
    double stray = 0;        // the share of line pixels of either over 2 pixels from the other's lines
    long piecesOurs = 0;     // the pieces of lines each draws, and those ours hides
    long piecesPeer = 0;
    long piecesHidden = 0;
    double oursMatched = 0;  // the share of our pieces the peer draws too
    double peerMatched = 0;  // the share of the peer's pieces we draw too
    double hiddenShown = 0;  // the share of the pieces ours hides that the peer draws
};
// The bounds: line pixels astray (the two cut a line that goes behind a surface a little apart,
// up to 6.5% where surfaces cross; turned by 3 degrees, 9% to 14%, but 7.4% on the 40 x 40 sphere
// drawn with nothing hidden); the pieces' ends (2.5 pixels: the peer's picture is stretched onto
// ours); the grid (on the same grid the peer draws 92% to 100% of our pieces and we draw 67% to
// 100% of its, which it cuts where lines go behind surfaces; on a grid 1.5 times as fine 28% to
// 31% and 12% to 14%); hidden parts (the peer draws up to 26% of the pieces ours hides, where the
// two decide apart at the outline of a hump or at the pixel's rounding; with nothing hidden, 95%
// to 100%).
constexpr double kMeshStrayShare = 0.075, kPieceTolerance = 2.5, kMinOursMatched = 0.85, kMinPeerMatched = 0.5,
                 kMaxHiddenShown = 0.5;

// Compares our picture of mesh lines (ours; all, the same scene with nothing hidden, in the same
// frame) with the peer's, all three SVG files of width x height: the same lines (within 2 pixels,
// all but kMeshStrayShare, as SameSvgLines), the same grid (each draws the other's pieces between
// the grid's points), and the parts ours hides hidden by the peer too. False, with why, when any
// differs; the figures in got.
inline bool SameMesh(const std::string& ours, const std::string& all, const std::string& peer, int width, int height,
                     const std::string& name, std::string& why, MeshAgreement& got) {
    Ink inkOurs, inkPeer;
    QRectF peerTarget;
    if (!SvgLinePair(ours, peer, width, height, name, inkOurs, inkPeer, why, &peerTarget)) return false;
    const bool sameLines = SameLines(inkOurs, inkPeer, 2, kMeshStrayShare, why, &got.stray);
    const QRectF frame(0, 0, width, height);
    const std::vector<SvgSegment> a = SvgSegmentsIn(ours, frame), b = SvgSegmentsIn(peer, peerTarget);
    const std::vector<SvgSegment> hidden = HiddenPieces(a, SvgSegmentsIn(all, frame), kPieceTolerance);
    got.piecesOurs = long(a.size());
    got.piecesPeer = long(b.size());
    got.piecesHidden = long(hidden.size());
    got.oursMatched = MatchedShare(a, b, kPieceTolerance);
    got.peerMatched = MatchedShare(b, a, kPieceTolerance);
    got.hiddenShown = MatchedShare(hidden, b, kPieceTolerance);
    if (!sameLines) return false;
    char text[240];
    if (got.oursMatched < kMinOursMatched || got.peerMatched < kMinPeerMatched) {
        std::snprintf(text, sizeof text,
                      "not the same grid: the peer draws %.0f%% of our %ld line pieces (at least %.0f%% asked), we "
                      "draw %.0f%% of its %ld (at least %.0f%% asked)",
                      got.oursMatched * 100, got.piecesOurs, kMinOursMatched * 100, got.peerMatched * 100,
                      got.piecesPeer, kMinPeerMatched * 100);
        why = text;
        return false;
    }
    if (hidden.empty()) {
        why = "our picture hides nothing: it cannot show whether the peer hides";
        return false;
    }
    if (got.hiddenShown > kMaxHiddenShown) {
        std::snprintf(text, sizeof text,
                      "hidden parts shown: the peer draws %.0f%% of the %ld line pieces our picture hides (at most "
                      "%.0f%% allowed)",
                      got.hiddenShown * 100, got.piecesHidden, kMaxHiddenShown * 100);
        why = text;
        return false;
    }
    return true;
}

}  // namespace marlith::bench
