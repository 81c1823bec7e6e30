#pragma once

// The preset a new function plotter starts with; stored in its record.
// Other values behave as MathFunctionTypeEmpty.
enum MathFunctionType : int {
    MathFunctionTypeEmpty = 0,
    MathFunctionTypeSine = 1,
    MathFunctionTypeSquare = 2,
    MathFunctionTypeSpiral = 3,
    MathFunctionTypeCircle = 4
};

// What the last press on a function plotter grabbed.
enum emMouseMode : int {
    emMouseModeNone = 0,
    // The right end of the x axis: the drag changes the plot width.
    emMouseModeXAxisEnd = 1,
    // The top end of the y axis: the drag changes the plot height.
    emMouseModeYAxisEnd = 2,
    // The first unit tick on the positive x axis: the drag changes xcell.
    emMouseModeXUnit = 3,
    // The first unit tick on the positive y axis: the drag changes ycell.
    emMouseModeYUnit = 4,
    emMouseModeXEdit = 5,
    emMouseModeYEdit = 6,
    // Anything else: the item is dragged as a whole.
    emMouseModeMove = 7
};
