// The replaceable layers the page reaches the platform through: dialogs,
// random draws and printing.
#include "platform/corerandom.h"
#include "platform/platformdialogs.h"
#include "platform/printservice.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatformSeams : public QObject
{
    Q_OBJECT
private slots:
    void dialogsAnsweredByTheOverride();
    void seededDrawsRepeat();
    void printToPdfWithoutADialog();
    void refusedPrint();
};

namespace {
// The replacement functions below are free functions, so they leave here what they were called
// with, or find here what they need.
QString lastCaption;
QColor lastInitial;
QString tempDir;

QColor pickRed(const QColor &initial)
{
    lastInitial = initial;
    return Qt::red;
}

QString pickFile(const QString &caption, const QString &dir, const QString &filter)
{
    lastCaption = caption;
    // Folds the directory and filter into the answer, so one comparison shows that both arrived:
    // "/srv" and "*.png" give "/srv/chosen.png|*.png". The caption goes through lastCaption
    // instead.
    return dir + QStringLiteral("/chosen.png|") + filter;
}

// Plays the part of an accepted print dialog: it sends the output to a file and returns true to go
// ahead. tempDir must be set beforehand.
bool toPdf(QPrinter &printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tempDir + QStringLiteral("/out.pdf"));
    return true;
}

bool refuse(QPrinter &)
{
    return false;
}
} // namespace

void TestPlatformSeams::dialogsAnsweredByTheOverride()
{
    PlatformDialogs::setColorFunction(pickRed);
    PlatformDialogs::setOpenFileFunction(pickFile);
    QCOMPARE(PlatformDialogs::getColor(Qt::blue), QColor(Qt::red));
    QCOMPARE(lastInitial, QColor(Qt::blue));
    QCOMPARE(
        PlatformDialogs::getOpenFileName(QStringLiteral("Picture"), QStringLiteral("/srv"), QStringLiteral("*.png")),
        QStringLiteral("/srv/chosen.png|*.png"));
    QCOMPARE(lastCaption, QStringLiteral("Picture"));
    // The replacements are set through static calls and would otherwise outlive this test.
    PlatformDialogs::setColorFunction(nullptr);
    PlatformDialogs::setOpenFileFunction(nullptr);
}

void TestPlatformSeams::seededDrawsRepeat()
{
    CoreRandom::seed(42);
    QList<int> first;
    for (int i = 0; i < 50; ++i)
        first << CoreRandom::next();
    // Seeding again with the same number must restart the sequence, so the 50 draws have to match
    // one by one.
    CoreRandom::seed(42);
    QList<int> second;
    for (int i = 0; i < 50; ++i)
        second << CoreRandom::next();
    QCOMPARE(first, second);
    CoreRandom::seed(43);
    // Compares just the first draw of each seed, enough to show that the seed has an effect.
    QVERIFY(CoreRandom::next() != first.first());
    // Leaves the seeded sequence, so the 1000 draws below cover the unseeded case. The seeded one
    // is covered by the stored list.
    CoreRandom::reset();
    // Every draw is a non-negative int, seeded or not.
    for (int i = 0; i < 1000; ++i)
        QVERIFY(CoreRandom::next() >= 0);
    for (int v : qAsConst(first))
        QVERIFY(v >= 0);
}

void TestPlatformSeams::printToPdfWithoutADialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    tempDir = dir.path();
    PrintService::setPrepareFunction(toPdf);
    QPrinter printer(QPrinter::ScreenResolution);
    QVERIFY(PrintService::preparePrinter(printer));
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QPainter painter;
    // begin() fails if the output file can't be opened, so this also checks the path set by toPdf.
    QVERIFY(painter.begin(&printer));
    painter.fillRect(QRect(10, 10, 100, 50), Qt::black);
    // Finishes the document. The size is checked after this, once the PDF has been written out.
    painter.end();
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/out.pdf")).size() > 0);
    PrintService::setPrepareFunction(nullptr);
}

// A false from the replacement has to come back through preparePrinter, which is how a caller
// learns not to paint.
void TestPlatformSeams::refusedPrint()
{
    PrintService::setPrepareFunction(refuse);
    QPrinter printer;
    QVERIFY(!PrintService::preparePrinter(printer));
    PrintService::setPrepareFunction(nullptr);
}

QTEST_MAIN(TestPlatformSeams)
#include "tst_platformseams.moc"
