#pragma once

#include <QByteArray>
#include <QRectF>
#include <QScopedArrayPointer>
#include <QtTest>

// A rectangle as QtTest prints it, for a QVERIFY2 message. QTest::toString
// hands over a new[] buffer the message macros never free; this one is
// freed here.
inline QByteArray rectDescription(const QRectF &rect)
{
    const QScopedArrayPointer<char> text(QTest::toString(rect));
    return QByteArray(text.data());
}
