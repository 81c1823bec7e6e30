#include "settings/config.h"

#include <QtTest>

#include <atomic>
#include <thread>

// The serial number is set by the reader thread when it queries the frame
// while the GUI thread may read it, and the report key is taken by the
// reader thread when it opens the device. Each value read is always one
// whole value that was set; the thread sanitizer build checks the access.
class TestConfigSharedText : public QObject
{
    Q_OBJECT

private slots:
    void serialNumberAcrossThreads();
    void reportKeyAcrossThreads();
};

void TestConfigSharedText::serialNumberAcrossThreads()
{
    Config c;
    const QString a = QStringLiteral("FRAME-A-0001");
    const QString b = QStringLiteral("another frame 2");
    c.setSerialNumber(a);
    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            c.setSerialNumber(i % 2 ? a : b);
        done = true;
    });
    int torn = 0;
    int reads = 0;
    while (!done.load() || reads == 0) {
        const QString s = c.serialNumber();
        if (s != a && s != b)
            ++torn;
        ++reads;
    }
    writer.join();
    QCOMPARE(torn, 0);
    QCOMPARE(c.serialNumber(), a);
}

void TestConfigSharedText::reportKeyAcrossThreads()
{
    Config c;
    const QByteArray builtIn = Config::builtInReportKey();
    const QByteArray other(68, 'Q');
    std::atomic<bool> done {false};
    std::atomic<int> torn {0};
    std::thread reader([&] {
        while (!done.load()) {
            const QByteArray k = c.reportKey();
            if (k != builtIn && k != other)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        c.setReportKey(i % 2 ? builtIn : other);
    done = true;
    reader.join();
    QCOMPARE(torn.load(), 0);
    // Compared without printing: the key stays out of test logs too.
    QVERIFY(c.reportKey() == builtIn);
}

QTEST_GUILESS_MAIN(TestConfigSharedText)
#include "tst_configsharedtext.moc"
