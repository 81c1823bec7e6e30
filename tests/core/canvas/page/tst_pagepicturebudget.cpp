// Hostile pages against a process of 1 GiB: a page of six 8000 x 8000
// pictures and an HTML text naming a 16000 x 16000 picture on this machine,
// opened the way the board opens a file, and such an HTML page inserted.
// Each runs in a child process whose address space is limited to 1 GiB
// (setrlimit), so a page that takes more cannot pass unnoticed; the child
// also reports its peak resident memory. A page already open must come out
// unchanged.
//
// Under AddressSanitizer the limit is left off: the sanitizer reserves
// terabytes of address space for its shadow memory at start, so no process
// of it can live under RLIMIT_AS, and its shadow and quarantine make the
// resident size meaningless. The outcomes are checked there all the same.
#include "canvas/page/pagestream.h"
#include "canvas/page/textinsertion.h"
#include "canvas/page/workspace.h"
#include "content/media/custompixmapitem.h"
#include "content/text/customtextitem.h"
#include "content/text/textitemdocument.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "records/picturelimits.h"
#include "pngbytes.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QB_ADDRESS_SANITIZER 1
#endif

namespace {

constexpr rlim_t AddressSpace = rlim_t(1) << 30;
#ifdef QB_ADDRESS_SANITIZER
constexpr bool Limited = false;
#else
constexpr bool Limited = true;
#endif

QByteArray pageBytes(WorkSpace &page)
{
    QByteArray bytes;
    PageStream::savePage(page, *makeCoreStream(&bytes, QIODevice::WriteOnly));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A page file: the header of an empty page, then six picture records, each
// holding the same black 8000 x 8000 PNG.
QByteArray sixPicturePage()
{
    WorkSpace page(0, 0, 800, 600);
    QByteArray bytes;
    page.tempSave(*makeCoreStream(&bytes, QIODevice::WriteOnly));
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::black);
    CustomPixmapItem item;
    item.setImage(tiny);
    QByteArray record;
    writeCustomItem(*makeCoreStream(&record, QIODevice::WriteOnly), &item);
    // The record's PNG, from its signature to the end of its IEND chunk.
    const int start = record.indexOf("\x89PNG");
    const int end = record.indexOf("IEND", start) + 8;
    record.replace(start, end - start, blackPng(8000, 8000));
    for (int i = 0; i < 6; ++i)
        bytes += record;
    return bytes;
}

// A page with one HTML text item holding html, its record made by hand so
// that making it decodes nothing: type, id, position, kind 2 (an HTML
// page), the HTML, its file name and folder.
QByteArray htmlPage(const QString &html)
{
    WorkSpace page(0, 0, 800, 600);
    QByteArray bytes;
    auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
    page.tempSave(*out);
    *out << qint32(CustomItemTypeText) << QUuid::createUuid() << QPointF(20, 20) << qint32(2) << html
         << QStringLiteral("index.html") << QStringLiteral("/nowhere");
    return bytes;
}

// ---- The child: one case under the limit, its findings on stdout. ----

// The page that is open when the hostile file comes: a picture and a text.
void fillOpenPage(WorkSpace &page)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto *pixmap = new CustomPixmapItem(page.parentItem());
    pixmap->setImage(picture);
    pixmap->setPos(100, 100);
    auto *text = new CustomTextItem(page.parentItem());
    text->setPlainText(QStringLiteral("open page"));
}

QImage render(WorkSpace &page)
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.render(&painter, QRectF(), page.sceneRect());
    return image;
}

// Every text item of page refused picture (a URL) and holds no picture.
bool pictureRefused(WorkSpace &page, const QUrl &picture)
{
    int texts = 0;
    for (QGraphicsItem *child : page.parentItem()->childItems()) {
        auto *text = dynamic_cast<CustomTextItem *>(child);
        if (!text || !text->isVisible())
            continue;
        auto *doc = qobject_cast<TextItemDocument *>(text->document());
        if (!doc || !doc->isRefused(picture) || doc->picturePixels() != 0)
            return false;
        ++texts;
    }
    return texts == 1;
}

int runChild(int argc, char **argv)
{
    if (Limited) {
        const rlimit limit{AddressSpace, AddressSpace};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 3;
    }
    QApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);

    WorkSpace open(0, 0, 800, 600);
    fillOpenPage(open);
    const QByteArray before = pageBytes(open);

    if (kind == QLatin1String("refuse") || kind == QLatin1String("read")) {
        // A page that must be refused is also tried on the open page itself;
        // every page is opened into a new page, as the board does.
        const bool refuse = kind == QLatin1String("refuse");
        for (bool intoOpen : {true, false}) {
            if (intoOpen && !refuse)
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return 4;
            auto stream = makeCoreStream(&file);
            std::unique_ptr<WorkSpace> fresh(intoOpen ? nullptr : new WorkSpace(0, 0, 800, 600));
            WorkSpace &target = intoOpen ? open : *fresh;
            const PageStream::LoadResult result = PageStream::load(target, *stream);
            std::printf("%s=%d\n", intoOpen ? "intoOpen" : "intoNew", int(result));
            if (fresh && result == PageStream::LoadResult::Loaded) {
                render(*fresh);
                const QUrl picture(QString::fromLocal8Bit(argv[4]));
                std::printf("refused=%d\n", int(pictureRefused(*fresh, picture)));
            }
        }
    } else if (kind == QLatin1String("insert")) {
        WorkSpace page(0, 0, 800, 600);
        TextInsertion::insertHTML(&page, path, QStringLiteral("index.html"), 300, 300);
        render(page);
        std::printf("refused=%d\n", int(pictureRefused(page, QUrl(path + QStringLiteral("/big.png")))));
    }
    std::printf("unchanged=%d\n", int(pageBytes(open) == before));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peakMB=%ld\n", long(usage.ru_maxrss / 1024));
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestPagePictureBudget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hostilePages_data();
    void hostilePages();

private:
    QMap<QString, QString> runChild(const QStringList &arguments);

    QTemporaryDir m_dir;
};

void TestPagePictureBudget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString big = m_dir.filePath(QStringLiteral("big.png"));
    QVERIFY(writeFile(big, blackPng(16000, 16000)));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("six.page")), sixPicturePage()));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("html.page")),
                      htmlPage(QStringLiteral("<p>Before</p><img src=\"%1\"><p>After</p>").arg(big))));
    // Two pictures the text carries, 64 and 37 million pixels: each within
    // the limit of one picture, together beyond the page's budget.
    const QString carried = QStringLiteral(
                                "<img src=\"data:image/png;base64,%1\"><img src=\"data:image/png;base64,%2\">")
                                .arg(QString::fromLatin1(blackPng(8000, 8000).toBase64()),
                                     QString::fromLatin1(blackPng(6000, 6200).toBase64()));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("carried.page")), htmlPage(carried)));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("index.html")),
                      "<html><body><p>Lesson</p><img src=\"big.png\"></body></html>"));
}

QMap<QString, QString> TestPagePictureBudget::runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    QMap<QString, QString> found;
    if (!child.waitForFinished(540000)) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray out = child.readAllStandardOutput();
    for (const QByteArray &line : out.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            found.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)));
    }
    found.insert(QStringLiteral("exit"), child.exitStatus() == QProcess::NormalExit ? QString::number(child.exitCode())
                                                                                    : QStringLiteral("crashed"));
    found.insert(QStringLiteral("stderr"), QString::fromLocal8Bit(child.readAllStandardError().right(2000)));
    return found;
}

void TestPagePictureBudget::hostilePages_data()
{
    const auto result = [](PageStream::LoadResult r) { return QString::number(int(r)); };
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("readsText");
    QTest::addColumn<int>("peakLimitMB");
    // Refused from the second picture's header: one picture is decoded.
    QTest::newRow("six 8000 x 8000 pictures")
        << QStringList{QStringLiteral("refuse"), m_dir.filePath(QStringLiteral("six.page")), QString()}
        << result(PageStream::LoadResult::OverPictureBudget) << false << 700;
    // Loaded, the picture never read: the page does not carry it.
    QTest::newRow("HTML naming a 16000 x 16000 picture here")
        << QStringList{QStringLiteral("read"), m_dir.filePath(QStringLiteral("html.page")),
                       m_dir.filePath(QStringLiteral("big.png"))}
        << result(PageStream::LoadResult::Loaded) << true << 300;
    // The first picture is read, the second would pass the budget.
    QTest::newRow("HTML carrying pictures beyond the budget")
        << QStringList{QStringLiteral("refuse"), m_dir.filePath(QStringLiteral("carried.page")), QString()}
        << result(PageStream::LoadResult::OverPictureBudget) << false << 700;
    // Inserted, the picture beside it refused from its header: above the
    // limit of one picture.
    QTest::newRow("HTML page inserted beside a 16000 x 16000 picture")
        << QStringList{QStringLiteral("insert"), m_dir.path()} << QString() << true << 300;
}

void TestPagePictureBudget::hostilePages()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(bool, readsText);
    QFETCH(int, peakLimitMB);
    const QMap<QString, QString> found = runChild(arguments);
    qInfo().noquote() << "child: peak" << found.value(QStringLiteral("peakMB")) << "MB, open page unchanged"
                      << found.value(QStringLiteral("unchanged")) << (Limited ? "(1 GiB address space)" : "");
    QVERIFY2(
        found.value(QStringLiteral("exit")) == QLatin1String("0"),
        qPrintable(found.value(QStringLiteral("exit")) + QLatin1Char('\n') + found.value(QStringLiteral("stderr"))));
    if (arguments.first() == QLatin1String("refuse"))
        QCOMPARE(found.value(QStringLiteral("intoOpen")), expected);
    if (!expected.isEmpty())
        QCOMPARE(found.value(QStringLiteral("intoNew")), expected);
    if (readsText)
        QCOMPARE(found.value(QStringLiteral("refused")), QStringLiteral("1"));
    QCOMPARE(found.value(QStringLiteral("unchanged")), QStringLiteral("1"));
    if (Limited) {
        const int peak = found.value(QStringLiteral("peakMB")).toInt();
        QVERIFY2(peak > 0 && peak < peakLimitMB, qPrintable(QStringLiteral("peak %1 MB").arg(peak)));
    }
}

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestPagePictureBudget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagepicturebudget.moc"
