// Number texts and start-record lines of a plot window in its own number format.

#include "document/plot_win.h"

namespace marlith {

std::string TPlotWin::FormatNumberText(Real a, Real b, char open, char close) const {
    const NumberTextFormat format{numberFormat.decimals, numberFormat.width, engine.ComplexWindow};
    return marlith::FormatNumberText(a, b, format, open, close);
}

std::string TPlotWin::DescribeTrajectory(const InitialPoint& record, int decimals) const {
    return marlith::DescribeTrajectory(record, TrajectoryTextContext{decimals, viewState.Dimension, view.logAxes});
}

}  // namespace marlith
