#pragma once
// The tool dialogs a 2D window keeps, grouped by what they work on. Each is made on first use by
// its command, kept while its items exist and deleted with the window (null until made).

namespace marlith {

class TDlg;

// The tools on the curves: zeros, intersections, extremes, shading, and the dy/dx solutions.
struct CurveToolDialogs {
    TDlg* Ivp11Dlg = nullptr;
    TDlg* ZerosDlg = nullptr;
    TDlg* InterDlg = nullptr;
    TDlg* ExtremesDlg = nullptr;
    TDlg* ShadeDlg = nullptr;
};

// The integration tools: Riemann sums, volumes and areas of revolution, sector areas, the solid
// of known section, the surface of revolution and the volume between two curves.
struct IntegrationToolDialogs {
    TDlg* RiemDlg = nullptr;
    TDlg* RevolveDlg = nullptr;
    TDlg* AreaDlg = nullptr;
    TDlg* SectionDlg = nullptr;
    TDlg* SurfRevDlg = nullptr;
    TDlg* VolTwoDlg = nullptr;
};

// The tools that make new curves from old ones: reflection, rotation, translation, roulette and
// evolute.
struct TransformToolDialogs {
    TDlg* ReflectDlg = nullptr;
    TDlg* RotateDlg = nullptr;
    TDlg* TranslateDlg = nullptr;
    TDlg* RoulDlg = nullptr;
    TDlg* EvolDlg = nullptr;
};

}  // namespace marlith
