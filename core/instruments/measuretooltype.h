#pragma once

// The instrument kinds a page can be asked for; each names one instance for
// the whole process, moved between pages.
enum MeasureToolType : int {
    MeasureToolTypeRuler = 0,
    MeasureToolTypeCaliper = 1,
    MeasureToolTypeSetsquare30 = 2,
    MeasureToolTypeSetsquare45 = 3,
    MeasureToolTypeProtractor = 4,
    MeasureToolTypeCompasses = 5
};

// The kind of an instrument arc and of CustomArcItem, stored as a plain int
// in records and signals: values outside 0 to 2 are kept and draw nothing.
enum ArcType : int {
    ArcTypeArc = 0,
    // The arc closed by its two radii (a pie).
    ArcTypeSector = 1,
    // The two radii to the arc's ends, without the arc.
    ArcTypeAngle = 2
};
