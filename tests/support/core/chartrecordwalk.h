#pragma once

#include <QDataStream>

class CustomChartItem;

// Reads the fields a pie and a bar chart record share (id, position,
// transform, rectangle, 3D flag, background, title, rows and the effect
// flag) one by one from in, comparing each with the chart's state. Check
// QTest::currentTestFailed() afterwards.
void walkChartRecordFields(QDataStream &in, CustomChartItem *chart);
