/*
 * Checks what saving does to whatever already has the file's name. Each data row supplies a file
 * name, a function that writes that file and the size expected afterwards. linkIsReplaced() plants
 * a link under the name, runs the function and then looks at both ends of the link. Three rows go
 * through Config's save methods and one calls Paths::replaceFile() directly. init() provides new
 * folders for each row and resets the global device info.
 */
#include "settings/calibrationfiles.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "platform/paths.h"
#include "tempsettingsdirs.h"

#include <QtTest>

#include <functional>

// The driver replaces its files in the settings folder whole. A symbolic
// link planted at one of those names is replaced by the new file; what it
// points to is never written.
class TestSettingsFileLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linkIsReplaced_data();
    void linkIsReplaced();
    void plainFileIsReplaced();

private:
    std::unique_ptr<TempSettingsDirs> m_dirs;
};

void TestSettingsFileLinks::init()
{
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    // A global shared by the whole process, so it is put back to its default state before each
    // row.
    g_deviceInfo = DeviceInfo();
}

void TestSettingsFileLinks::cleanup()
{
    m_dirs.reset();
}

using Writer = std::function<bool(Config &)>;
// Lets the function travel through a QVariant, which is how Qt Test stores data columns. It must
// come before the first addColumn<Writer>().
Q_DECLARE_METATYPE(Writer)

void TestSettingsFileLinks::linkIsReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Writer>("write");
    QTest::addColumn<int>("size");
    QTest::newRow("checkdata") << CalibrationFiles::checkDataName() << Writer([](Config &c) {
        c.checkDataScaleX = 1.0;
        c.checkDataScaleY = 1.0;
        return c.saveCheckData();
    }) << CalibrationFiles::kCheckDataSize;
    QTest::newRow("shortcutcheckdata") << CalibrationFiles::shortcutName()
                                       << Writer([](Config &c) { return c.saveShortcutCheckData(); })
                                       << CalibrationFiles::kShortcutSize;
    // A new Config has no complex calibration to save, so the file is expected to be just the
    // header.
    QTest::newRow("checkdata_complex") << CalibrationFiles::complexName()
                                       << Writer([](Config &c) { return c.saveComplexCheckData(); })
                                       << CalibrationFiles::kComplexHeaderSize;
    QTest::newRow("AD.txt") << QStringLiteral("AD.txt") << Writer([](Config &) {
        return Paths::replaceFile(Paths::writablePath(QStringLiteral("AD.txt")), QByteArray(10, 'x'));
    }) << 10;
}

void TestSettingsFileLinks::linkIsReplaced()
{
    QFETCH(QString, name);
    QFETCH(Writer, write);
    QFETCH(int, size);

    const QString target = m_dirs->home() + QStringLiteral("/precious");
    {
        // The inner scope closes the file, so its contents are on disk before anything is linked
        // to it.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    const QString path = Paths::writablePath(name);
    // Creates the link at path, pointing to target. This fails if the name is taken, so it relies
    // on the new folder from init().
    QVERIFY(QFile::link(target, path));

    Config c;
    QVERIFY(write(c));

    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
    const QFileInfo written(path);
    // isFile() follows links and would also be true for the planted one, so the link check is
    // needed as well.
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QCOMPARE(written.size(), qint64(size));
}

void TestSettingsFileLinks::plainFileIsReplaced()
{
    // The second text is shorter on purpose: overwriting in place without truncating would leave
    // "new contents".
    const QString path = Paths::writablePath(QStringLiteral("AD.txt"));
    QVERIFY(Paths::replaceFile(path, "old contents"));
    QVERIFY(Paths::replaceFile(path, "new"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestSettingsFileLinks)
#include "tst_settingsfilelinks.moc"
