/*
 * Checks vectorAngle(a, b), which gives the direction from b to a in radians, counted
 * anticlockwise as seen on screen, from 0 up to but not including a full turn. Data tables feed
 * the value test and the range test row by row, while the last test swaps the arguments and
 * expects the two results to lie half a turn apart.
 */
#include "shapes/shapetypes.h"

#include <QPointF>
#include <QtMath>
#include <QtTest>
#include <limits>

class TestVectorAngle : public QObject
{
    Q_OBJECT

private slots:
    void angle_data();
    void angle();
    void staysBelowFullTurn_data();
    void staysBelowFullTurn();
    void reversedArgumentsTurnHalfway();
};

void TestVectorAngle::angle_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("expected");
    // Chooses the comparison. QCOMPARE on doubles is relative, so an exact row that expects 0.0
    // passes only for zero itself; the other rows get an absolute bound of 1e-12.
    QTest::addColumn<bool>("exact");

    // b is the origin of the vector; screen y points down.
    const QPointF o(50, 50);
    QTest::newRow("right") << QPointF(80, 50) << o << 0.0 << true;
    QTest::newRow("up the screen") << QPointF(50, 10) << o << M_PI / 2 << true;
    QTest::newRow("left") << QPointF(-5, 50) << o << M_PI << true;
    QTest::newRow("down the screen") << QPointF(50, 51) << o << 3 * M_PI / 2 << true;
    QTest::newRow("equal points") << o << o << 0.0 << true;
    QTest::newRow("up right") << QPointF(60, 40) << o << M_PI / 4 << false;
    QTest::newRow("up left") << QPointF(40, 40) << o << 3 * M_PI / 4 << false;
    QTest::newRow("down left") << QPointF(40, 60) << o << 5 * M_PI / 4 << false;
    QTest::newRow("down right") << QPointF(60, 60) << o << 7 * M_PI / 4 << false;
    // The offset is (sqrt 3, -1): a rise of 1 over a run of sqrt 3, whose arctangent is 30
    // degrees.
    QTest::newRow("30 degrees up") << QPointF(50 + std::sqrt(3.0), 49) << o << M_PI / 6 << false;
    // A coordinate that is not a finite number must give 0, as equal points do, so NaN never
    // reaches the caller.
    QTest::newRow("nan") << QPointF(std::numeric_limits<double>::quiet_NaN(), 0) << o << 0.0 << true;
    QTest::newRow("infinite") << QPointF(0, std::numeric_limits<double>::infinity()) << o << 0.0 << true;
}

void TestVectorAngle::angle()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, expected);
    QFETCH(bool, exact);

    const double angle = vectorAngle(a, b);
    if (exact)
        QCOMPARE(angle, expected);
    else
        QVERIFY2(std::fabs(angle - expected) < 1e-12, QByteArray::number(angle, 'g', 17).constData());
}

void TestVectorAngle::staysBelowFullTurn_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");

    // The true angle is a full turn less about 1e-300, which a double rounds to 2 * M_PI itself.
    // The result must still come out below that.
    QTest::newRow("a hair below +x") << QPointF(1, 1e-300) << QPointF(0, 0);
    QTest::newRow("far below +x") << QPointF(1e300, 1) << QPointF(0, 0);
    QTest::newRow("a hair above +x") << QPointF(1, -1e-300) << QPointF(0, 0);
    QTest::newRow("a hair left of down") << QPointF(-1e-300, 1) << QPointF(0, 0);
}

void TestVectorAngle::staysBelowFullTurn()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    const double angle = vectorAngle(a, b);
    QVERIFY2(angle >= 0 && angle < 2 * M_PI, QByteArray::number(angle, 'g', 17).constData());
}

void TestVectorAngle::reversedArgumentsTurnHalfway()
{
    // The argument order matters: the direction is from b to a.
    for (const QPointF &p : {QPointF(3, -7), QPointF(-2, 5), QPointF(0, 4), QPointF(-9, 0)}) {
        const double forward = vectorAngle(p, QPointF(0, 0));
        const double back = vectorAngle(QPointF(0, 0), p);
        double turn = back - forward;
        // Both angles lie in [0, 2 pi), so one added turn is enough. For (0, 4) forward is 3 pi /
        // 2 and back is pi / 2; the difference of -pi becomes pi.
        if (turn < 0)
            turn += 2 * M_PI;
        QVERIFY2(std::fabs(turn - M_PI) < 1e-12, QByteArray::number(turn, 'g', 17).constData());
    }
}

QTEST_APPLESS_MAIN(TestVectorAngle)
#include "tst_vectorangle.moc"
