/*
 * Reads the common chart fields in stored order and holds each against the live chart. QCOMPARE
 * returns on a mismatch, which leaves the stream partway through the record.
 */
#include "chartrecordwalk.h"

#include "content/charts/customchartitem.h"

#include <QGraphicsEffect>
#include <QtTest>

void walkChartRecordFields(QDataStream &in, CustomChartItem *chart)
{
    QUuid id;
    QPointF pos;
    QTransform transform;
    QRectF rect;
    bool is3D = false;
    QColor background;
    QString title;
    qint32 n = 0;
    in >> id >> pos >> transform >> rect >> is3D >> background >> title >> n;
    QCOMPARE(id, chart->id());
    QCOMPARE(pos, chart->pos());
    QCOMPARE(transform, chart->transform());
    QCOMPARE(rect, chart->boundingRect());
    QCOMPARE(is3D, chart->enable3D());
    QCOMPARE(background, chart->backgroundColor());
    QCOMPARE(title, chart->title());
    // Checked before the loop, so at(i) can't run past the chart's list.
    QCOMPARE(n, chart->charDataList().size());
    for (int i = 0; i < n; ++i) {
        QString name;
        double value = 0;
        qint32 colour = 0;
        in >> name >> value >> colour;
        QCOMPARE(name, chart->charDataList().at(i).name);
        QCOMPARE(value, chart->charDataList().at(i).value);
        QCOMPARE(QRgb(colour), chart->charDataList().at(i).colour);
    }
    bool effect = true;
    in >> effect;
    QCOMPARE(effect, chart->graphicsEffect() != nullptr);
    // A short record yields zero values that could match by chance, so the status is checked too.
    QCOMPARE(in.status(), QDataStream::Ok);
}
