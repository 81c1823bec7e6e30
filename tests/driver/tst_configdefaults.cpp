/*
 * Checks a sample of the default target positions in Config, which run left to right in one row
 * and right to left in the next.
 */
#include "config.h"

#include <QtTest>

class TestConfigDefaults : public QObject
{
    Q_OBJECT
private slots:
    void locate16Serpentine_data();
    void locate16Serpentine();
};

void TestConfigDefaults::locate16Serpentine_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("1") << 1 << 0.05 << 0.05;
    QTest::newRow("4") << 4 << 0.95 << 0.05;
    // Target 5 stays at x 0.95 under target 4 instead of returning to the left.
    QTest::newRow("5") << 5 << 0.95 << 0.25;
    QTest::newRow("8") << 8 << 0.05 << 0.25;
    QTest::newRow("9") << 9 << 0.05 << 0.75;
    QTest::newRow("13") << 13 << 0.95 << 0.95;
    QTest::newRow("16") << 16 << 0.05 << 0.95;
}

void TestConfigDefaults::locate16Serpentine()
{
    QFETCH(int, target);
    QFETCH(double, x);
    QFETCH(double, y);
    Config c;
    // Targets count from 1 and the array from 0.
    QCOMPARE(c.locate16Points[target - 1][0], x);
    QCOMPARE(c.locate16Points[target - 1][1], y);
}

QTEST_GUILESS_MAIN(TestConfigDefaults)
#include "tst_configdefaults.moc"
