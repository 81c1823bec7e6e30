/*
 * Checks three platform helpers by their results: rounding a QRectF to a QRect, opening a data
 * stream at a fixed version, and handing out a temporary directory. The rounding test runs once
 * per data row, while the other two each stand alone. No state is shared between the tests, so
 * they can run in any order.
 */
#include "platform/coreplatform.h"

#include <QFileInfo>
#include <QPen>
#include <QtTest>

class TestCorePlatform : public QObject
{
    Q_OBJECT
private slots:
    void qt4ToRectRoundsEachField_data();
    void qt4ToRectRoundsEachField();
    void streamsAreVersion12();
    void tempDirIsPrivate();
};

void TestCorePlatform::qt4ToRectRoundsEachField_data()
{
    QTest::addColumn<QRectF>("in");
    QTest::addColumn<QRect>("out");
    // Qt 5's own toRect() gives 11 x 5 here.
    QTest::newRow("corner rounding differs") << QRectF(0.4, 0, 10.4, 5) << QRect(0, 0, 10, 5);
    // Each of x, y, width and height is rounded by itself: 0.5 gives 1, 1.5 gives 2, 2.5 gives 3
    // and 3.5 gives 4.
    QTest::newRow("halves round away from zero") << QRectF(0.5, 1.5, 2.5, 3.5) << QRect(1, 2, 3, 4);
    QTest::newRow("negative") << QRectF(-1.4, -2.6, 3, 3) << QRect(-1, -3, 3, 3);
    // Far beyond int: held within +-1e9, so the corners still fit.
    QTest::newRow("far off") << QRectF(-2.1e10, 3e12, 4e10, 10) << QRect(-1000000000, 1000000000, 1000000000, 10);
    // A field that is NaN becomes 0 and leaves its neighbours alone. Converting NaN straight to
    // int would be undefined in C++.
    QTest::newRow("not a number") << QRectF(qQNaN(), 1, 2, qQNaN()) << QRect(0, 1, 2, 0);
}

void TestCorePlatform::qt4ToRectRoundsEachField()
{
    QFETCH(QRectF, in);
    QFETCH(QRect, out);
    QCOMPARE(qt4ToRect(in), out);
}

void TestCorePlatform::streamsAreVersion12()
{
    QByteArray bytes;
    auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
    QCOMPARE(s->version(), 12);
    *s << QPen();
    // A default pen takes 115 bytes at version 12 and 116 from Qt 5.0 on.
    QCOMPARE(bytes.size(), 115);
}

void TestCorePlatform::tempDirIsPrivate()
{
    const QString p = CoreTempDir::path();
    QVERIFY(!p.isEmpty());
    QFileInfo fi(p);
    QVERIFY(fi.isDir());
    // Masks out the owner's bits, so the comparison fails as soon as group or others hold one
    // permission.
    QCOMPARE(fi.permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther),
             QFile::Permissions());
    QCOMPARE(CoreTempDir::path(), p);
    // The slash matters: without it a sibling whose name merely begins with the same text would
    // pass.
    QVERIFY(CoreTempDir::filePath(QStringLiteral("x.png")).startsWith(p + QLatin1Char('/')));
}

QTEST_MAIN(TestCorePlatform)
#include "tst_coreplatform.moc"
