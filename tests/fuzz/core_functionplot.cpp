// Evaluates arbitrary expression text the way the function plotter does at
// every paint: it must end, and no value that reaches the plot's geometry
// may be infinite or NaN.
#include "instruments/functionplot.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // Three leading bytes choose the sample, the cell and the angle mode.
    const int sample = int(int8_t(data[0])) * 7;
    const int xcell = data[1];
    const bool degrees = data[2] & 1;
    const QString expression = QString::fromUtf8(reinterpret_cast<const char *>(data + 3), int(size - 3));

    FunctionPlot plot;
    plot.setXcell(xcell);
    plot.setXString(expression);
    plot.setYString(expression.toUpper());
    const float values[] = {
        plot.plotValue(sample, degrees, true),
        plot.plotValue(sample, degrees, false),
        plot.valueAt(expression, std::nanf("")),
    };
    for (float v : values) {
        if (!std::isfinite(v))
            std::abort();
    }
    return 0;
}
