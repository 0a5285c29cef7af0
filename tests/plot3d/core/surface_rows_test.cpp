// Surface samples a line at a time: the same bits, failures and jump reports as sampling point by
// point, and lines refused where something else between the samples could reach the values.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/surface_rows.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

// The 80 bits of a long double (its padding left out).
bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

struct SurfaceCase {
    int type;
    std::vector<std::string> texts;
    Real u0, u1, v0, v1;
};

// Explicit and cylindrical surfaces use z only; the parametric ones fail in their first or
// second coordinate over part of the rectangle, so that later programs run on fewer points, and
// remember pieces and branches (floor, ifpos, tan, a quotient).
const SurfaceCase kSurfaces[] = {
    {kItemExplicitSurface, {"", "", "sin(xx+yy)/(xx+yy+0.0001)"}, -3, 3, -3, 3},
    {kItemExplicitSurface, {"", "", "sqrt(x+y)"}, -1, 1, -1, 1},
    {kItemExplicitSurface, {"", "", "ln(1-xx)+ifpos(x|y-x,1/x)"}, -1.2L, 1.2L, -1, 1},
    {kItemCylindrical, {"", "", "rrrcos(3t)/(1+rrrr)+floor(3r)"}, 0, 1.2L, 0, 6.3L},
    {kItemParametricSurface, {"sqrt(t)", "ln(u)", "floor(3t)+tan(u)"}, -1, 1, -0.5L, 1.5L},
    {kItemParametricSurface, {"1/(t-u)", "u", "ifpos(t|u-t,t*t)+sgn(u-t)"}, -1, 1, -1, 1},
};

class SurfaceRows : public test::CompileFixture {
public:
    void TearDown() override { EvalProgram::SetNativeAfter(nativeAfter); }

    PlotItem& Item(const SurfaceCase& c) {
        PlotItem& it = Add(c.type);
        for (std::size_t k = 0; k < c.texts.size(); ++k)
            if (!c.texts[k].empty()) {
                EXPECT_EQ(0, CompileDocumentText(engine, c.texts[k], it.Trees[k])) << c.texts[k];
            }
        it.RangeFrom = Complex(c.u0, c.v0);
        it.RangeTo = Complex(c.u1, c.v1);
        it.MeshT = 12;
        it.MeshU = 9;
        return it;
    }

    const int nativeAfter = EvalProgram::NativeAfter();
};

TEST_F(SurfaceRows, LinesGiveWhatPointByPointSamplingGives) {
    constexpr int kSamples = 40;
    for (const int after : {-1, 0}) {
        EvalProgram::SetNativeAfter(after);
        for (const SurfaceCase& c : kSurfaces) {
            // Two copies with their own trees, so that each keeps its own branch memory.
            SurfaceSampler lines(engine, Item(c));
            SurfaceSampler points(engine, Item(c));
            ASSERT_TRUE(lines.LinesAllowed()) << c.texts[2];
            int failed = 0, defined = 0;
            for (const bool firstVaries : {true, false}) {
                const Real lo = firstVaries ? c.u0 : c.v0, hi = firstVaries ? c.u1 : c.v1;
                const Real flo = firstVaries ? c.v0 : c.u0, fhi = firstVaries ? c.v1 : c.u1;
                std::vector<Real> ts(kSamples + 1);
                for (int i = 0; i <= kSamples; ++i) ts[std::size_t(i)] = lo + i * (hi - lo) / kSamples;
                for (int line = 0; line <= 6; ++line) {
                    const Real fixed = flo + line * (fhi - flo) / 6;
                    engine.JumpSeen = false;
                    lines.Line(firstVaries, fixed, ts.data(), ts.size());
                    const bool lineJumps = engine.JumpSeen;
                    engine.JumpSeen = false;
                    for (std::size_t i = 0; i < ts.size(); ++i) {
                        Vec3 a, b;
                        const bool okA = lines.LinePoint(i, ts[i], a);
                        const bool okB = firstVaries ? points.At(ts[i], fixed, b) : points.At(fixed, ts[i], b);
                        ASSERT_EQ(okB, okA) << c.texts[2] << " line " << line << " point " << i;
                        if (!okA) {
                            ++failed;
                            continue;
                        }
                        ++defined;
                        EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z))
                            << c.texts[2] << " line " << line << " point " << i;
                    }
                    EXPECT_EQ(engine.JumpSeen, lineJumps) << c.texts[2] << " line " << line;
                }
            }
            EXPECT_GT(defined, 0) << c.texts[2];
            if (c.texts[2].find("sqrt") != std::string::npos || c.type == kItemParametricSurface) {
                EXPECT_GT(failed, 0) << c.texts[2];
            }
        }
    }
}

// The grid of a surface is its rows: every point what the point-by-point sampler gives there,
// failures marked; parameters restored afterwards.
TEST_F(SurfaceRows, MeshesAreSampledRowByRowToTheSameBits) {
    for (const SurfaceCase& c : kSurfaces) {
        PlotItem& mesh = Item(c);
        SurfaceSampler points(engine, Item(c));
        engine.SetParam(ParamIndexT, 42);
        SampleSurfaceMesh(engine, mesh);
        EXPECT_EQ(42, engine.GetParam(ParamIndexT));
        const Real du = (c.u1 - c.u0) / mesh.MeshT, dv = (c.v1 - c.v0) / mesh.MeshU;
        for (int i = 0; i <= mesh.MeshT; ++i)
            for (int j = 0; j <= mesh.MeshU; ++j) {
                const Real u = c.u0 + i * du, v = c.v0 + j * dv;
                Vec3 p;
                const bool ok = points.At(u, v, p);
                const std::size_t k = std::size_t(i) * std::size_t(mesh.MeshU + 1) + std::size_t(j);
                ASSERT_EQ(ok, IsGridPointValid(mesh, k)) << c.texts[2] << " " << i << "," << j;
                if (!ok) p = Vec3(u, v, 0);
                const Vec3& q = mesh.Points[k];
                EXPECT_TRUE(SameBits(p.x, q.x) && SameBits(p.y, q.y) && SameBits(p.z, q.z))
                    << c.texts[2] << " " << i << "," << j;
            }
    }
}

// The hidden-point tests between the samples of a mesh line set X, Y, Z, R and T: a surface
// reading one of them besides its own two letters, anywhere in its tree, is sampled point by
// point; so is one without a flat program.
TEST_F(SurfaceRows, LinesAreRefusedWhereTheHiddenPointTestsReachTheValues) {
    const struct {
        int type;
        const char* text;
        bool allowed;
    } cases[] = {
        {kItemExplicitSurface, "x*y+a", true},
        {kItemExplicitSurface, "x+z", false},
        {kItemExplicitSurface, "x+t", false},
        {kItemExplicitSurface, "ifpos(1|z,2)+x", false},
        {kItemExplicitSurface, "joinx(y|0,y*y)", true},  // its switch is X
        {kItemExplicitSurface, "sum(k*x,k,1,3)", false},
        {kItemCylindrical, "r*cos(t)", true},
        {kItemCylindrical, "r+x", false},
        {kItemParametricSurface, "t+u", true},
        {kItemParametricSurface, "t+y", false},
        {kItemParametricSurface, "joinx(t|0,u)", false},
    };
    for (const auto& c : cases) {
        PlotItem& it = Add(c.type);
        for (std::size_t k = 0; k < 3; ++k)
            if (c.type == kItemParametricSurface || k == 2) {
                ASSERT_EQ(0, CompileDocumentText(engine, c.text, it.Trees[k])) << c.text;
            }
        EXPECT_EQ(c.allowed, SurfaceSampler(engine, it).LinesAllowed()) << c.text;
    }
    // A letter only in a switch (JOIN's fourth link, IFPOS's third) is found too.
    PlotItem& it = Add(kItemExplicitSurface);
    ASSERT_EQ(0, CompileDocumentText(engine, "ifpos(1|z,2)", it.Trees[2]));
    EXPECT_TRUE(ReadsLetters(it.Trees[2].get(), LetterBit(ParamIndexZ)));
    EXPECT_FALSE(ReadsLetters(it.Trees[2].get(), LetterBit(ParamIndexX) | LetterBit(ParamIndexY)));
}

}  // namespace
}  // namespace marlith
