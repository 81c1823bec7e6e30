// Over 800 lines: every case inserts content through the page's insert calls, sharing this program's page and file helpers.
// Putting content on a page: files by suffix, pictures under the size cap,
// drops from other programs, placement with the seeded jitter, the
// letterbox shift, document snapshots, apparatus, plotters, masks and
// charts, and what a locked page refuses.
#include "canvas/page/iteminserter.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/charts/chartdata.h"
#include "content/charts/customhistogramitem.h"
#include "content/custommaskitem.h"
#include "content/charts/custompiechartitem.h"
#include "content/media/custompixmapitem.h"
#include "content/media/customswfitem.h"
#include "instruments/custommathfunctionitem.h"
#include "instruments/customcaliperitem.h"
#include "instruments/customcompassesitem.h"
#include "instruments/custommeasuretoolitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/customruleritem.h"
#include "instruments/customsetsquareitem.h"
#include "instruments/measuretooltype.h"
#include "items/customitemtype.h"
#include "mediafiles.h"
#include "pagefixture.h"
#include "pngbytes.h"
#include "platform/corerandom.h"
#include "platform/screeninfo.h"
#include "shapes/customchemistrycontaineritem.h"
#include "shapes/customchemistryequipmentitem.h"
#include "shapes/shapetypes.h"
#include "state/boardcontext.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QtTest>
#include <cmath>

namespace {
// Logs each created item with the undo steps on the stack at that moment,
// so the order of record and push shows.
class CreationRecorder : public RecordingPageRecorder
{
public:
    CreationRecorder(const QUuid &pageId, QUndoStack *stack)
        : RecordingPageRecorder(pageId)
        , m_stack(stack)
    {
    }
    void createItem(QGraphicsItem *item) override
    {
        // Reads the stack while the insertion is under way: steps=1 means the command was pushed
        // before the record was made, steps=0 that the record came first, as for the mask. A null
        // item is logged with type -1 instead of being followed.
        log << QStringLiteral("createItem %1 steps=%2").arg(item ? item->type() : -1).arg(m_stack->count());
        RecordingPageRecorder::createItem(item);
    }

private:
    // Borrowed: the stack belongs to the fixture inside Host and has to be there whenever the page
    // records.
    QUndoStack *m_stack;
};

// A page with its undo stack and, unless told otherwise, a recorder. Tests make their own Host, so
// no item or undo step passes from one test to the next. Instruments are the exception, as they
// are shared between pages.
struct Host
{
    explicit Host(bool record = true)
    {
        if (record) {
            recorder = new CreationRecorder(fixture.page->id(), &fixture.stack);
            fixture.page->setRecorder(recorder);
        }
    }
    WorkSpace *page() const { return fixture.page; }
    QList<CustomAbstractItem *> items() const { return fixture.page->childItems(); }
    // Keeps the log lines that contain createItem, so it counts creations alone and not the other
    // things a recorder logs. Without a recorder the list is empty.
    QStringList creations() const
    {
        return recorder ? recorder->log.filter(QStringLiteral("createItem")) : QStringList();
    }

    PageFixture fixture;
    CreationRecorder *recorder = nullptr;
};

// A real PNG of width x height, cut or lying as a test needs.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open before the image is saved, and the format is named because a
    // buffer has no suffix to tell it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A PNG whose header claims width x height over the data of a small one.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Only the header is changed. That is what makes a claim of 60000 x 60000 cheap to test:
    // decoded at 4 bytes a pixel, such a picture would take 14.4 GB.
    QByteArray png = pngOf(16, 16);
    claimPngSize(png, width, height);
    return png;
}

// A PNG cut in the middle of its picture data: the size can be read, the
// picture cannot.
QByteArray pngCutShort()
{
    const QByteArray png = pngOf(64, 64);
    // Counted from the start of the chunk's name: the 4 letters of IDAT and 8 bytes of data stay.
    // The header lies before them and is whole, which is why the size can still be read.
    return png.left(png.indexOf("IDAT") + 12);
}

QImage filled(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Hands the drop straight to the scene, with no view in between, so the position is a scene point
// as it stands. sendEvent() returns only after the page has dealt with the event, and the event
// does not own the mime data: the caller deletes it afterwards.
void sendDrop(WorkSpace *page, QMimeData *mime, const QPointF &scenePos)
{
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(mime);
    drop.setScenePos(scenePos);
    drop.setProposedAction(Qt::CopyAction);
    drop.setPossibleActions(Qt::CopyAction);
    QCoreApplication::sendEvent(page, &drop);
}

// Measured in the scene, so it also holds on a roamed page, where an item's own position is
// relative to the moved root.
QPointF sceneCentre(const QGraphicsItem *item)
{
    return item->sceneBoundingRect().center();
}

// The jitter the placement rules draw, replayed from the same seed.
int replayJitter()
{
    // Two draws for one coordinate, kept in separate variables because their order matters and
    // would be unspecified within one expression. The remainder takes the sign of the difference,
    // which gives -199 to 199: 50 and 1000 give -950 % 200 = -150. Callers replay x first, then y.
    const int a = CoreRandom::next();
    const int b = CoreRandom::next();
    return (a - b) % 200;
}
} // namespace

// A page that counts what the instrument it holds draws on it.
class DrawCountingPage : public WorkSpace
{
    Q_OBJECT
public:
    DrawCountingPage()
        : WorkSpace(0, 0, 800, 600)
    {
    }
    // Running totals that are never reset, so the tests compare them with the sum of what was
    // drawn so far.
    int lines = 0;
    int arcs = 0;

public slots:
    // Slots of a Q_OBJECT class, so a connection made by signature finds them in this page's own
    // meta-object. They only count and put no item on the page.
    void drawLine(QPointF, QPointF, bool, bool) { ++lines; }
    void drawArc(QPointF, qreal, qreal, qreal, qreal, int, bool, bool) { ++arcs; }
};

// One call of the instrument's drawing signal, as its drawing would make.
void drawWith(CustomMeasureToolItem *instrument)
{
    // One signal is emitted per call, so a counter that grows by two gives away a doubled
    // connection. No branch names the caliper, yet the test that uses this expects a line in its
    // row: that holds only if the caliper passes one of the line casts, and qobject_cast does
    // accept subclasses.
    if (auto *ruler = qobject_cast<CustomRulerItem *>(instrument))
        emit ruler->drawLine(QPointF(1, 1), QPointF(9, 9), false, true);
    else if (auto *square = qobject_cast<CustomSetsquareItem *>(instrument))
        emit square->drawLine(QPointF(1, 1), QPointF(9, 9), false, true);
    else if (auto *protractor = qobject_cast<CustomProtractorItem *>(instrument))
        emit protractor->drawArc(QPointF(1, 1), 10, 10, 0, 90, 0, false, true);
    else if (auto *compasses = qobject_cast<CustomCompassesItem *>(instrument))
        emit compasses->drawArc(QPointF(1, 1), 10, 10, 0, 90, 0, false, true);
}

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each test or data row. A slot ending in _data supplies the rows of the one it is named
// after. The order counts for the instruments, which are kept in a list shared by all pages.
class TestItemInsertion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void suffixDispatch_data();
    void suffixDispatch();
    void lyingFileInsertsNothing_data();
    void lyingFileInsertsNothing();
    void dropOfThreeFilesStepsBy20();
    void dropOfUnknownFileSelects();
    void dropThroughTheView();
    void cloudDrop_data();
    void cloudDrop();
    void lockedPageRefusesDrags();
    void lockTests_data();
    void lockTests();
    void jitterFromTheSeededSource();
    void jitterStaysWithin199();
    void pictureCentredOnPointOfARoamedPage();
    void pictureAtNullPointNearCentre();
    void largePictureFileShrinksToTheDesktop();
    void fittingPictureFileKeepsItsSize();
    void imageLargerThanPageShrinks();
    void letterboxShift_data();
    void letterboxShift();
    void insertionIsOneUndoStep();
    void mediaAndFlashGiveTheirItem_data();
    void mediaAndFlashGiveTheirItem();
    void documentSnapshot_data();
    void documentSnapshot();
    void apparatus_data();
    void apparatus();
    void bonfireIsAPicture();
    void physicsPictures();
    void maskRecordsBeforePush();
    void charts();
    void instrumentsOnePerTypeMoveBetweenPages_data();
    void instrumentsOnePerTypeMoveBetweenPages();
    void instrumentsRefusedOnALockedPageOrUnknownType();
    void instrumentDrawsOnTheHoldingPageOnly_data();
    void instrumentDrawsOnTheHoldingPageOnly();
    void rulerDrawsALineOnThePage();

private:
    // Both writers are kept out of the slots, so QtTest does not run them as tests.
    QString writePicture(const QString &name, const QImage &image, const char *format = "PNG");
    QString writeBytes(const QString &name, const QByteArray &bytes);
    // Shared by the tests of the class. Writing a name again replaces the file, which lets a test
    // with several rows use one fixed name.
    QTemporaryDir m_dir;
};

void TestItemInsertion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    WorkSpace::initializeStaticTool();
    // Sets the pen once for the whole run. The apparatus test later compares an item's pen with
    // GlobalPen::hardPen(0).
    GlobalPen::init(Qt::darkGreen, QImage(), QString(), 3, Qt::SolidLine, -1);
}

void TestItemInsertion::init()
{
    // The size cap for picture files comes from the desktop, so a fixed 1024 x 768 keeps the
    // expected sizes independent of the real screen.
    ScreenInfo::setOverride(QRect(0, 0, 1024, 768));
    CoreRandom::seed(7);
    // Starting from the pen makes a switch to ActionSelect visible after a drop, and equally the
    // lack of one.
    UserAction::setAction(ActionHardPen);
}

// Runs after a failed test as well, so a test that sets a smaller desktop or its own seed cannot
// disturb the next one.
void TestItemInsertion::cleanup()
{
    ScreenInfo::resetOverride();
    CoreRandom::reset();
}

QString TestItemInsertion::writePicture(const QString &name, const QImage &image, const char *format)
{
    const QString path = m_dir.filePath(name);
    // The format is passed on explicitly, so it goes before whatever the suffix says. A failure
    // ends the program through qFatal(), because QVERIFY returns without a value and cannot stand
    // in a method that returns a string.
    if (!image.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestItemInsertion::writeBytes(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too. An empty array writes 0 of 0 bytes and passes, which
    // the row with the empty jpg relies on. The file is closed, and its buffer written out, when
    // the method returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestItemInsertion::suffixDispatch_data()
{
    QTest::addColumn<QString>("name");
    // Decides both what is written to the file and what the page should make of it. The kind
    // "dropped" stands for a file that the page leaves to the application.
    QTest::addColumn<QString>("kind");
    // A real picture lies behind every picture name, so only the suffix
    // decides.
    // clang-format off
    QTest::newRow("png") << "a.png" << "picture";
    QTest::newRow("PNG in capitals") << "b.PNG" << "picture";
    QTest::newRow("Jpg mixed") << "c.Jpg" << "picture";
    QTest::newRow("bmp") << "d.bmp" << "picture";
    QTest::newRow("Mp3 mixed") << "song.Mp3" << "media";
    QTest::newRow("wav") << "sound.wav" << "media";
    QTest::newRow("swf") << "movie.swf" << "flash";
    QTest::newRow("SWF in capitals") << "movie2.SWF" << "flash";
    QTest::newRow("text") << "notes.txt" << "dropped";
    QTest::newRow("no suffix") << "README" << "dropped";
    QTest::newRow("pdf") << "paper.pdf" << "dropped";
    // clang-format on
}

void TestItemInsertion::suffixDispatch()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QString path = m_dir.filePath(name);
    if (kind == QLatin1String("picture")) {
        // Turns the suffix into a format name for the image writer: "Jpg" becomes "JPG" and then
        // "JPEG", while "PNG" and "BMP" stay as they are. The array is a named local so that
        // constData() stays valid during the call.
        const QByteArray format = QFileInfo(name).suffix().toUpper().toLatin1().replace("JPG", "JPEG");
        path = writePicture(name, filled(30, 20), format.constData());
    } else {
        // Sound, flash and unknown files all get the same few letters, so nothing in the content
        // could tell them apart. The returned path is the one already in path.
        writeBytes(name, "content");
    }
    Host host;
    QSignalSpy dropped(host.page(), &WorkSpace::fileDropped);
    host.page()->insertFile(path, QPointF(100, 100));
    // An unknown suffix is not an error: the path goes out unchanged through fileDropped, and the
    // page keeps neither an item nor an undo step.
    if (kind == QLatin1String("dropped")) {
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().first().toString(), path);
        QVERIFY(host.items().isEmpty());
        QCOMPARE(host.fixture.stack.count(), 0);
        return;
    }
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(host.items().size(), 1);
    const int expected = kind == QLatin1String("picture") ? int(CustomItemTypePixmap)
                         : kind == QLatin1String("media") ? int(CustomItemTypeMedia)
                                                          : int(CustomItemTypeSwf);
    QCOMPARE(host.items().first()->type(), expected);
    QCOMPARE(sceneCentre(host.items().first()), QPointF(100, 100));
    QCOMPARE(host.fixture.stack.count(), 1);
    // steps=1: the creation is recorded after the undo command has been pushed.
    QCOMPARE(host.creations(), QStringList{QStringLiteral("createItem %1 steps=1").arg(expected)});
}

void TestItemInsertion::lyingFileInsertsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The part of the message that follows "Picture not inserted, ". It tells the three refusals
    // apart: not a picture at all, a claimed size beyond the limit, and data that breaks off.
    QTest::addColumn<QString>("warning");
    QTest::newRow("text named png") << "words.png" << QByteArray("just some words\n") << "not a readable picture";
    QTest::newRow("one-byte gif") << "tiny.gif" << QByteArray("G") << "not a readable picture";
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray() << "not a readable picture";
    QTest::newRow("60000 x 60000 png header") << "huge.png" << pngClaiming(60000, 60000) << "too large";
    QTest::newRow("header without data") << "cut.png" << pngCutShort() << "its data cannot be decoded";
}

void TestItemInsertion::lyingFileInsertsNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    const QString path = writeBytes(name, bytes);
    const QString good = writePicture(QStringLiteral("good.png"), filled(40, 40, Qt::blue));
    Host host;
    QSignalSpy dropped(host.page(), &WorkSpace::fileDropped);

    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path)});
    // Has to be set before the drop. It does more than silence the warning: the test fails if no
    // message matches the pattern.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Picture not inserted, %1").arg(warning)));
    sendDrop(host.page(), mime, QPointF(200, 200));
    delete mime;

    QVERIFY(host.items().isEmpty());
    // Looks at the raw children of the root as well, where an item begun and then given up would
    // show even if the page's own list left it out.
    QCOMPARE(host.page()->parentItem()->childItems().size(), 0);
    QCOMPARE(host.fixture.stack.count(), 0);
    QVERIFY(host.creations().isEmpty());
    QCOMPARE(dropped.count(), 0);
    // The drop still switches to selecting, although its file was refused.
    QCOMPARE(UserAction::currentAction(), ActionSelect);

    // The page goes on taking pictures.
    auto *next = new QMimeData;
    next->setUrls({QUrl::fromLocalFile(good)});
    sendDrop(host.page(), next, QPointF(200, 200));
    delete next;
    QCOMPARE(host.items().size(), 1);
    QCOMPARE(sceneCentre(host.items().first()), QPointF(200, 200));
    QCOMPARE(host.fixture.stack.count(), 1);
}

void TestItemInsertion::dropOfThreeFilesStepsBy20()
{
    Host host;
    QList<QUrl> urls;
    // The index makes the names differ, so three files exist and not one that is written three
    // times.
    for (int k = 0; k < 3; ++k)
        urls << QUrl::fromLocalFile(writePicture(QStringLiteral("drop%1.png").arg(k), filled(40, 20)));
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    sendDrop(host.page(), mime, QPointF(300, 200));
    delete mime;
    const QList<CustomAbstractItem *> items = host.items();
    QCOMPARE(items.size(), 3);
    // The first file is centred on the drop point, and each further one lies 20 to the right and
    // 20 down, so that equal pictures do not hide each other.
    QCOMPARE(sceneCentre(items.at(0)), QPointF(300, 200));
    QCOMPARE(sceneCentre(items.at(1)), QPointF(320, 220));
    QCOMPARE(sceneCentre(items.at(2)), QPointF(340, 240));
    // Every file is a step of its own: one undo takes back the last picture and not the whole
    // drop.
    QCOMPARE(host.fixture.stack.count(), 3);
    QCOMPARE(host.creations().size(), 3);
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestItemInsertion::dropOfUnknownFileSelects()
{
    Host host;
    const QString notes = writeBytes(QStringLiteral("lesson.doc"), "doc");
    auto *mime = new QMimeData;
    // Mixes a local file of unknown kind with a web address. For the second, toLocalFile() gives
    // an empty string, and that is what the signal carries.
    mime->setUrls({QUrl::fromLocalFile(notes), QUrl(QStringLiteral("https://example.org/a.png"))});
    QSignalSpy dropped(host.page(), &WorkSpace::fileDropped);
    sendDrop(host.page(), mime, QPointF(10, 10));
    delete mime;
    // A URL that is no local file has no path: the application is told.
    QCOMPARE(dropped.count(), 2);
    QCOMPARE(dropped.at(0).first().toString(), notes);
    QCOMPARE(dropped.at(1).first().toString(), QString());
    QVERIFY(host.items().isEmpty());
    QCOMPARE(UserAction::currentAction(), ActionSelect);

    // A dropped picture without URLs inserts nothing, and neither does a
    // drop that carries nothing the page knows.
    auto *image = new QMimeData;
    image->setImageData(filled(10, 10));
    sendDrop(host.page(), image, QPointF(10, 10));
    delete image;
    auto *other = new QMimeData;
    other->setData(QStringLiteral("application/x-private"), "x");
    // The earlier drops have left the action at ActionSelect. It is set back so that the last
    // check can show that a drop with unknown data does not touch it.
    UserAction::setAction(ActionHardPen);
    sendDrop(host.page(), other, QPointF(10, 10));
    delete other;
    QVERIFY(host.items().isEmpty());
    QCOMPARE(UserAction::currentAction(), ActionHardPen);
}

void TestItemInsertion::dropThroughTheView()
{
    Host host;
    // Declared after the host and therefore destroyed before it, so the view is never left with a
    // page that is gone.
    View view;
    view.resize(800, 600);
    view.setWorkspace(host.page());
    view.show();
    // The drop point is converted through the view, so the window must be up and have its final
    // layout first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(writePicture(QStringLiteral("viewdrop.png"), filled(20, 20)))});
    const QPoint at(120, 90);
    // Drag events go to the viewport, where QGraphicsView turns them into scene events. They come
    // in the order of a real drag, enter, move and drop, and the enter must be accepted for the
    // rest to count.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
    QCOMPARE(host.items().size(), 1);
    // The point is in viewport pixels. It is mapped by the view itself, so the check does not
    // assume that pixels and scene units agree.
    QCOMPARE(sceneCentre(host.items().first()), view.mapToScene(at));
    // Takes the page out of the view before either of them is destroyed.
    view.setWorkspace(nullptr);
}

void TestItemInsertion::cloudDrop_data()
{
    QTest::addColumn<QString>("fileName");
    // An empty string in this column stands for a refused drop: a warning and no download. The
    // other rows give the bare name that is passed on, with every folder before it removed.
    QTest::addColumn<QString>("emitted");
    // clang-format off
    QTest::newRow("plain name") << "lesson.qvd" << "lesson.qvd";
    QTest::newRow("path reduced to its name") << "../../home/x/.profile" << ".profile";
    // clang-format on
    QTest::newRow("folder only") << "some/dir/" << QString();
    QTest::newRow("parent") << ".." << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestItemInsertion::cloudDrop()
{
    QFETCH(QString, fileName);
    QFETCH(QString, emitted);
    Host host;
    // An arbitrary index, set to see that the signal names the page that took the drop: it comes
    // back as the last argument.
    host.page()->setIndex(7);
    QSignalSpy download(host.page(), &WorkSpace::downLoad);
    auto *mime = new QMimeData;
    // A cloud drop is known by its text, while its details are dynamic properties of the mime
    // object itself. They reach the page because the event carries that same object and not a copy
    // of its data.
    mime->setText(QStringLiteral("cloud"));
    mime->setProperty("storedcode", QStringLiteral("code-42"));
    mime->setProperty("filename", fileName);
    mime->setProperty("downloadurl", QStringLiteral("https://example.org/f"));
    // Expected for refused rows only. Elsewhere an expected message that never came would itself
    // fail the test.
    if (emitted.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cloud drop without a usable file name")));
    sendDrop(host.page(), mime, QPointF(50, 50));
    delete mime;
    QVERIFY(host.items().isEmpty());
    // Holds for accepted and refused names alike, so it is checked before the two cases part.
    QCOMPARE(UserAction::currentAction(), ActionSelect);
    if (emitted.isEmpty()) {
        QCOMPARE(download.count(), 0);
        return;
    }
    QCOMPARE(download.count(), 1);
    const QList<QVariant> args = download.first();
    // The order of the arguments is code, file name, address and page index.
    QCOMPARE(args.at(0).toString(), QStringLiteral("code-42"));
    QCOMPARE(args.at(1).toString(), emitted);
    QCOMPARE(args.at(2).toString(), QStringLiteral("https://example.org/f"));
    QCOMPARE(args.at(3).toInt(), 7);
}

void TestItemInsertion::lockedPageRefusesDrags()
{
    Host host;
    const QString picture = writePicture(QStringLiteral("locked.png"), filled(20, 20));
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(picture)});

    // The unlocked page is tried first, to show that these events are accepted as built. The
    // refusals below can then only come from the lock.
    QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
    enter.setMimeData(mime);
    enter.setProposedAction(Qt::CopyAction);
    enter.setPossibleActions(Qt::CopyAction);
    QCoreApplication::sendEvent(host.page(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QGraphicsSceneDragDropEvent move(QEvent::GraphicsSceneDragMove);
    move.setMimeData(mime);
    // Events start out accepted. Ignoring this one first means that it can only be accepted
    // afterwards because the page did so.
    move.ignore();
    QCoreApplication::sendEvent(host.page(), &move);
    QVERIFY(move.isAccepted());

    host.page()->lock(true);
    QGraphicsSceneDragDropEvent lockedEnter(QEvent::GraphicsSceneDragEnter);
    lockedEnter.setMimeData(mime);
    lockedEnter.setProposedAction(Qt::CopyAction);
    // This event is not ignored beforehand: it starts accepted, so finding it refused shows that
    // the page turned it down.
    QCoreApplication::sendEvent(host.page(), &lockedEnter);
    QVERIFY(!lockedEnter.isAccepted());
    // Sent in spite of the refused enter: the drop is turned down on its own account. The action
    // stays at the pen, whereas a drop on an open page would have switched to selecting.
    sendDrop(host.page(), mime, QPointF(100, 100));
    delete mime;
    QVERIFY(host.items().isEmpty());
    QCOMPARE(UserAction::currentAction(), ActionHardPen);
}

void TestItemInsertion::lockTests_data()
{
    QTest::addColumn<QString>("operation");
    // True for the calls that return their item, insertPicture, insertSwfFile and insertMediaFile:
    // they insert on a locked page as well. insertFile does not, even for the very picture that
    // insertPicture takes.
    QTest::addColumn<bool>("insertsWhenLocked");
    QTest::newRow("insertFile") << "insertFile" << false;
    QTest::newRow("snapshot") << "snapshot" << false;
    QTest::newRow("mask") << "mask" << false;
    QTest::newRow("container") << "container" << false;
    QTest::newRow("equipment") << "equipment" << false;
    QTest::newRow("physics") << "physics" << false;
    QTest::newRow("plotter") << "plotter" << false;
    QTest::newRow("histogram") << "histogram" << false;
    QTest::newRow("pie chart") << "pie" << false;
    QTest::newRow("picture file") << "pictureFile" << true;
    QTest::newRow("picture image") << "pictureImage" << true;
    QTest::newRow("flash") << "flash" << true;
    QTest::newRow("media") << "media" << true;
}

void TestItemInsertion::lockTests()
{
    QFETCH(QString, operation);
    QFETCH(bool, insertsWhenLocked);
    const QString picture = writePicture(QStringLiteral("lock.png"), filled(20, 20));
    // One row with default values is enough, since what the chart shows does not matter here.
    const QList<ChartData> data{ChartData()};
    // The open page is the counter-test: without it, an operation that never inserts anything
    // would pass as refused by the lock.
    for (bool locked : {false, true}) {
        Host host;
        host.page()->lock(locked);
        WorkSpace *page = host.page();
        // A row without a branch here ends in QFAIL, so a new operation needs both. The flash and
        // media paths name no existing file, and the calls must give an item all the same.
        if (operation == QLatin1String("insertFile"))
            page->insertFile(picture, QPointF(50, 50));
        else if (operation == QLatin1String("snapshot"))
            page->insertDocumentSanpshot(filled(100, 100), false);
        else if (operation == QLatin1String("mask"))
            page->insertMaskItem();
        else if (operation == QLatin1String("container"))
            page->insertChemistryContainer(ChemistryContainerTypeBeaker);
        else if (operation == QLatin1String("equipment"))
            page->insertChemistryEquipment(ChemistryEquipmentTypeShelf);
        else if (operation == QLatin1String("physics"))
            page->createPhysicsTool(PhysicsToolTypeSpring, QVariant());
        else if (operation == QLatin1String("plotter"))
            page->createMathFunction(MathFunctionTypeSine);
        else if (operation == QLatin1String("histogram"))
            page->insertHistogram(data, QStringLiteral("t"), Qt::white, false);
        else if (operation == QLatin1String("pie"))
            page->insertPieChart(data, QStringLiteral("t"), Qt::white, true);
        else if (operation == QLatin1String("pictureFile"))
            QVERIFY(page->insertPicture(picture, QPointF(50, 50)));
        else if (operation == QLatin1String("pictureImage"))
            QVERIFY(page->insertPicture(filled(20, 20), QPointF(50, 50), false));
        else if (operation == QLatin1String("flash"))
            QVERIFY(page->insertSwfFile(QStringLiteral("/nowhere/movie.swf"), QPointF(50, 50)));
        else if (operation == QLatin1String("media"))
            QVERIFY(page->insertMediaFile(QStringLiteral("/nowhere/sound.wav"), QPointF(50, 50)));
        else
            QFAIL("unknown operation");
        const bool inserted = !host.items().isEmpty();
        // An open page takes every operation, a locked one only those marked. An insertion must
        // leave one undo step and one record, and a refusal must leave neither.
        QCOMPARE(inserted, !locked || insertsWhenLocked);
        QCOMPARE(host.fixture.stack.count(), inserted ? 1 : 0);
        QCOMPARE(host.creations().size(), inserted ? 1 : 0);
    }
}

void TestItemInsertion::jitterFromTheSeededSource()
{
    // The origin is off zero on purpose. The true middle of this rectangle would be (350, 270), so
    // the expected (400, 300) shows that only width and height are used.
    const QRectF rect(-50, -30, 800, 600);
    CoreRandom::seed(99);
    const QPointF centre = ItemInserter::jitteredCentre(rect);
    // A null point asks for the jittered centre, from which half the size is taken: 400 - 50 = 350
    // and 300 - 20 = 280. This draws four more numbers after the four of the call above.
    const QPointF placed = ItemInserter::sizeCentred(rect, QSizeF(100, 40), QPointF());
    // The same seed gives the same numbers again. They are used up in the order of the calls, x
    // before y, so the replays below must not be swapped.
    CoreRandom::seed(99);
    const int jx = replayJitter();
    const int jy = replayJitter();
    // Half the width and height from the scene origin, whatever the rect's
    // own origin.
    QCOMPARE(centre, QPointF(400 + jx, 300 + jy));
    const int kx = replayJitter();
    const int ky = replayJitter();
    QCOMPARE(placed, QPointF(350 + kx, 280 + ky));
    // Any other point centres the size on it.
    QCOMPARE(ItemInserter::sizeCentred(rect, QSizeF(100, 40), QPointF(10, 0)), QPointF(-40, -20));
}

void TestItemInsertion::jitterStaysWithin199()
{
    const QRectF rect(0, 0, 800, 600);
    CoreRandom::seed(3);
    bool below = false;
    bool above = false;
    for (int i = 0; i < 2000; ++i) {
        // Taking away the plain centre leaves only the jitter.
        const QPointF c = ItemInserter::jitteredCentre(rect) - QPointF(400, 300);
        QVERIFY2(qAbs(c.x()) <= 199 && qAbs(c.y()) <= 199, qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
        // The two flags guard against a jitter that keeps its bounds merely by staying small or
        // leaning to one side. With the fixed seed the outcome is the same on every run.
        below |= c.x() < -150;
        above |= c.x() > 150;
    }
    QVERIFY(below && above);
}

void TestItemInsertion::pictureCentredOnPointOfARoamedPage()
{
    Host host;
    // Moves the root, so that scene point and position under the root differ. A placement that
    // forgot to map the point would be off by (30, -40).
    host.page()->roam(QPointF(30, -40));
    QGraphicsItem *item = host.page()->insertPicture(filled(100, 50), QPointF(400, 300), false);
    QVERIFY(item);
    QCOMPARE(item->parentItem(), host.page()->parentItem());
    QCOMPARE(sceneCentre(item), QPointF(400, 300));
    QCOMPARE(item->zValue(), 0.0);
    QVERIFY(static_cast<CustomAbstractItem *>(item)->toolItemInstalled());
}

void TestItemInsertion::pictureAtNullPointNearCentre()
{
    Host host;
    // Seeded after the host is made, right before the insertion, so that nothing drawn earlier can
    // shift the sequence.
    CoreRandom::seed(5);
    QGraphicsItem *item = host.page()->insertPicture(filled(100, 50), QPointF(0, 0), false);
    QVERIFY(item);
    CoreRandom::seed(5);
    const int jx = replayJitter();
    const int jy = replayJitter();
    // The point (0, 0) counts as none given. Half of 100 x 50 is taken from the page's centre, 400
    // - 50 and 300 - 25, before the jitter is added.
    QCOMPARE(item->scenePos(), QPointF(350 + jx, 275 + jy));
}

void TestItemInsertion::largePictureFileShrinksToTheDesktop()
{
    // Replaces the desktop that init() has set, and does so before the insertion, which is when
    // the size is needed.
    ScreenInfo::setOverride(QRect(0, 0, 400, 300));
    const QString path = writePicture(QStringLiteral("large.png"), filled(1000, 500));
    Host host;
    auto *item = qgraphicsitem_cast<CustomPixmapItem *>(host.page()->insertPicture(path, QPointF(200, 150)));
    QVERIFY(item);
    // Fitted into 0.75 of the desktop, 300 x 225, keeping its shape.
    QCOMPARE(item->image().size(), QSize(300, 150));
    QVERIFY(!item->canPlay());
    QCOMPARE(sceneCentre(item), QPointF(200, 150));
}

void TestItemInsertion::fittingPictureFileKeepsItsSize()
{
    const QString path = writePicture(QStringLiteral("fits.png"), filled(120, 80, Qt::green));
    Host host;
    auto *item = qgraphicsitem_cast<CustomPixmapItem *>(host.page()->insertPicture(path, QPointF(100, 100)));
    QVERIFY(item);
    QCOMPARE(item->image().size(), QSize(120, 80));
    QCOMPARE(item->filePath(), path);
    // The cap here is 768 x 576, so 120 x 80 stays as it is, and half of it taken from (100, 100)
    // gives the corner (40, 60).
    QCOMPARE(item->sceneBoundingRect(), QRectF(40, 60, 120, 80));
    const QImage shown = renderPage(*host.page());
    QCOMPARE(shown.pixelColor(100, 100), QColor(Qt::green));
    // x = 30 lies left of the picture's edge at 40. The transparent pixel shows that the picture
    // does not spill over and that the page paints nothing of its own there.
    QCOMPARE(shown.pixelColor(30, 100).alpha(), 0);
}

void TestItemInsertion::imageLargerThanPageShrinks()
{
    Host host;
    auto *item = qgraphicsitem_cast<CustomPixmapItem *>(
        host.page()->insertPicture(filled(1600, 400), QPointF(400, 300), false));
    QVERIFY(item);
    // 0.75 of the 800 x 600 page, keeping its shape.
    QCOMPARE(item->image().size(), QSize(600, 150));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Picture not inserted, the image is null")));
    QVERIFY(host.page()->insertPicture(QImage(), QPointF(1, 1), false) == nullptr);
}

void TestItemInsertion::letterboxShift_data()
{
    QTest::addColumn<QSize>("document");
    QTest::addColumn<QPointF>("shift");
    // An invalid size stands for a page without a document.
    QTest::newRow("no document: half the page") << QSize() << QPointF(400, 300);
    // The document is scaled to fit the 800 x 600 page, and the shift is half of what is left
    // over. 400 x 100 grows to 800 x 200 and leaves 400 in height, so 200. 100 x 300 grows to 200
    // x 600 and leaves 600 in width, so 300.
    QTest::newRow("wide document") << QSize(400, 100) << QPointF(0, 200);
    QTest::newRow("tall document") << QSize(100, 300) << QPointF(300, 0);
    QTest::newRow("same shape") << QSize(400, 300) << QPointF(0, 0);
}

void TestItemInsertion::letterboxShift()
{
    QFETCH(QSize, document);
    QFETCH(QPointF, shift);
    // Checked twice: first the calculation alone, then through a page that has the document as its
    // background.
    QCOMPARE(ItemInserter::letterboxShift(QRectF(0, 0, 800, 600), document), shift);

    Host host;
    if (document.isValid())
        host.page()->setBackgroundImage(filled(document.width(), document.height(), Qt::white), 0);
    // The last argument turns the shift on. For the wide document the picture asked for at (100,
    // 100) lands at (100, 300), while the one inserted without alignment stays on its point.
    QGraphicsItem *aligned = host.page()->insertPicture(filled(20, 20), QPointF(100, 100), true);
    QVERIFY(aligned);
    QCOMPARE(sceneCentre(aligned), QPointF(100, 100) + shift);
    QGraphicsItem *plain = host.page()->insertPicture(filled(20, 20), QPointF(100, 100), false);
    QCOMPARE(sceneCentre(plain), QPointF(100, 100));
}

void TestItemInsertion::insertionIsOneUndoStep()
{
    Host host;
    QGraphicsItem *item = host.page()->insertPicture(filled(20, 20), QPointF(100, 100), false);
    QCOMPARE(host.fixture.stack.count(), 1);
    // The push did not repeat the insertion.
    QCOMPARE(host.recorder->log.filter(QStringLiteral("addItem")).size(), 0);
    // Undo hides the item and takes it out of the page's list but does not delete it, so the
    // pointer is still good for the checks and for redo.
    host.fixture.stack.undo();
    QVERIFY(!item->isVisible());
    QVERIFY(host.items().isEmpty());
    host.fixture.stack.redo();
    QVERIFY(item->isVisible());
    QCOMPARE(host.items().size(), 1);
}

void TestItemInsertion::mediaAndFlashGiveTheirItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("locked");
    // Runs the three kinds on an open and on a locked page with the same expectations, since these
    // calls are not held back by the lock.
    for (bool locked : {false, true}) {
        const char *page = locked ? "locked page" : "page";
        QTest::addRow("sound, %s", page) << "sound" << locked;
        QTest::addRow("video, %s", page) << "video" << locked;
        QTest::addRow("flash, %s", page) << "flash" << locked;
    }
}

void TestItemInsertion::mediaAndFlashGiveTheirItem()
{
    QFETCH(QString, kind);
    QFETCH(bool, locked);
    Host host;
    host.page()->lock(locked);
    // The host places or selects what it inserted: the item comes back,
    // centred on the point, on the page, recorded and one undo step.
    QGraphicsItem *item = nullptr;
    int type = 0;
    if (kind == QLatin1String("sound")) {
        const QString file = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(MediaFiles::writeWav(file, 200));
        item = host.page()->insertMediaFile(file, QPointF(300, 250));
        type = CustomItemTypeMedia;
    } else if (kind == QLatin1String("video")) {
        // No snapshot program reads a file that is no clip: the item keeps
        // its first picture.
        item = host.page()->insertMediaFile(writeBytes(QStringLiteral("clip.avi"), "no clip"), QPointF(300, 250));
        type = CustomItemTypeMedia;
    } else {
        item = host.page()->insertSwfFile(QStringLiteral("/nowhere/movie.swf"), QPointF(300, 250));
        type = CustomItemTypeSwf;
    }
    QVERIFY(item);
    QCOMPARE(item->type(), type);
    QCOMPARE(host.items().size(), 1);
    QCOMPARE(static_cast<QGraphicsItem *>(host.items().first()), item);
    // An item with no playable file behind it still needs an area, or there would be nothing to
    // centre or select.
    QVERIFY(!item->boundingRect().isEmpty());
    QCOMPARE(sceneCentre(item), QPointF(300, 250));
    QCOMPARE(item->zValue(), 0.0);
    QCOMPARE(host.creations(), QStringList{QStringLiteral("createItem %1 steps=1").arg(type)});
    QCOMPARE(host.fixture.stack.count(), 1);
    host.fixture.stack.undo();
    QVERIFY(!item->isVisible());
    QVERIFY(host.items().isEmpty());
    host.fixture.stack.redo();
    QVERIFY(item->isVisible());
    QCOMPARE(host.items().size(), 1);
}

void TestItemInsertion::documentSnapshot_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<bool>("fitPage");
    QTest::addColumn<QRectF>("placed");
    // The page is 800 x 600. Fitted, 400 x 400 becomes 600 x 600, with (800 - 600) / 2 = 100 on
    // its left.
    QTest::newRow("fit page") << QSize(400, 400) << true << QRectF(100, 0, 600, 600);
    QTest::newRow("small kept") << QSize(400, 200) << false << QRectF(200, 0, 400, 200);
    // Sizes up to twice the page are kept: 1100 is below 1200 and 1500 is below 1600. A picture
    // narrower than the page is centred across it, a wider one starts at the left edge, and all of
    // them start at the top.
    QTest::newRow("taller than page kept") << QSize(300, 1100) << false << QRectF(250, 0, 300, 1100);
    QTest::newRow("wider kept, at left") << QSize(1500, 300) << false << QRectF(0, 0, 1500, 300);
    // The limit is 1600 x 1200. 3200 has to be halved to fit, so the height goes from 1000 to 500.
    QTest::newRow("beyond twice shrunk") << QSize(3200, 1000) << false << QRectF(0, 0, 1600, 500);
}

void TestItemInsertion::documentSnapshot()
{
    QFETCH(QSize, image);
    QFETCH(bool, fitPage);
    QFETCH(QRectF, placed);
    Host host;
    // Moves the page away first, so that its return to the start is visible.
    host.page()->roam(QPointF(-120, -80));
    QSignalSpy area(host.page(), &WorkSpace::areaSizeChanged);
    host.page()->insertDocumentSanpshot(QPixmap::fromImage(filled(image.width(), image.height())), fitPage);
    QCOMPARE(host.items().size(), 1);
    CustomAbstractItem *item = host.items().first();
    QCOMPARE(item->type(), int(CustomItemTypePixmap));
    // Below ordinary content, which lies at 0, and locked: the snapshot serves as a background to
    // work on.
    QCOMPARE(item->zValue(), -1.0);
    QVERIFY(item->locked());
    // The page is back at its start, so page and scene coordinates agree.
    QCOMPARE(host.page()->parentItem()->scenePos(), QPointF(0, 0));
    QCOMPARE(item->sceneBoundingRect(), placed);
    // The page must have grown to hold the snapshot. The last row needs a width of 1600 where the
    // scene has 800.
    QVERIFY(host.page()->areaWidthMax() >= int(placed.right()));
    QVERIFY(host.page()->areaHeightMax() >= int(placed.bottom()));
    QVERIFY(area.count() >= 1);
    QCOMPARE(host.fixture.stack.count(), 1);
    QCOMPARE(host.creations().size(), 1);
}

void TestItemInsertion::apparatus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    // Marks the kinds that take the current hard pen. For the others the pen is not checked.
    QTest::addColumn<bool>("hardPen");
    // In the physics rows the last digit of the kind is the number handed to createPhysicsTool():
    // "physics2" asks for the lever.
    QTest::newRow("container") << "container" << int(CustomItemTypeChemistryContainer) << true;
    QTest::newRow("equipment") << "equipment" << int(CustomItemTypeChemistryEquipment) << true;
    QTest::newRow("small car") << "physics0" << int(CustomItemTypeSmallCar) << false;
    QTest::newRow("incline") << "physics1" << int(CustomItemTypeInclinePlane) << false;
    QTest::newRow("lever") << "physics2" << int(CustomItemTypeLever) << false;
    QTest::newRow("spring") << "physics3" << int(CustomItemTypeSpring) << false;
    QTest::newRow("plotter") << "plotter" << int(CustomItemTypeMathFunction) << false;
}

void TestItemInsertion::apparatus()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(bool, hardPen);
    Host host;
    // The page is moved before the insertion, so a jittered centre taken as a position under the
    // root would be off by (25, 35).
    host.page()->roam(QPointF(25, 35));
    CoreRandom::seed(11);
    if (kind == QLatin1String("container"))
        host.page()->insertChemistryContainer(ChemistryContainerTypeFlask);
    else if (kind == QLatin1String("equipment"))
        host.page()->insertChemistryEquipment(ChemistryEquipmentTypeClip);
    else if (kind == QLatin1String("plotter"))
        host.page()->createMathFunction(MathFunctionTypeCircle);
    else
        host.page()->createPhysicsTool(kind.right(1).toInt(), QVariant());
    QCOMPARE(host.items().size(), 1);
    CustomAbstractItem *item = host.items().first();
    QCOMPARE(item->type(), type);
    CoreRandom::seed(11);
    const int jx = replayJitter();
    const int jy = replayJitter();
    // The jittered centre is a scene point, mapped into the roamed page.
    QCOMPARE(item->scenePos(), QPointF(400 + jx, 300 + jy));
    QCOMPARE(item->zValue(), 0.0);
    if (hardPen)
        QCOMPARE(item->pen(), GlobalPen::hardPen(0));
    QCOMPARE(host.creations(), QStringList{QStringLiteral("createItem %1 steps=1").arg(type)});
}

void TestItemInsertion::bonfireIsAPicture()
{
    Host host;
    host.page()->insertChemistryEquipment(ChemistryEquipmentTypeBonfire);
    QCOMPARE(host.items().size(), 1);
    auto *item = qgraphicsitem_cast<CustomPixmapItem *>(host.items().first());
    QVERIFY(item);
    // This kind of equipment comes as a pixmap item of fixed size and not as an equipment item.
    QCOMPARE(item->image().size(), QSize(100, 200));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No equipment of kind 12")));
    // The cast makes a value that has no equipment. The page warns and inserts nothing, so the
    // count stays at one.
    host.page()->insertChemistryEquipment(ChemistryEquipmentType(12));
    QCOMPARE(host.items().size(), 1);
}

void TestItemInsertion::physicsPictures()
{
    Host host;
    const QString file = writePicture(QStringLiteral("physics.png"), filled(30, 30, Qt::yellow));
    CoreRandom::seed(21);
    host.page()->createPhysicsTool(PhysicsToolTypeSmallBall, QVariant());
    host.page()->createPhysicsTool(PhysicsToolTypePictureFile, file);
    host.page()->createPhysicsTool(PhysicsToolTypePictureFile2, file);
    // The numbers 7 and -1 stand for no physics tool. Like them, any further call without an item
    // must leave the page as it is, so three items remain from five calls.
    host.page()->createPhysicsTool(7, file);
    host.page()->createPhysicsTool(-1, file);
    const QList<CustomAbstractItem *> items = host.items();
    QCOMPARE(items.size(), 3);
    // One replay covers the three pictures in turn, two coordinates each. It fits only if the page
    // lists its items in the order they were inserted and draws nothing in between.
    CoreRandom::seed(21);
    for (CustomAbstractItem *item : items) {
        QCOMPARE(item->type(), int(CustomItemTypePixmap));
        const int jx = replayJitter();
        const int jy = replayJitter();
        QCOMPARE(sceneCentre(item), QPointF(400 + jx, 300 + jy));
    }
    QCOMPARE(static_cast<CustomPixmapItem *>(items.at(2))->filePath(), file);
}

void TestItemInsertion::maskRecordsBeforePush()
{
    Host host;
    // Makes the two coordinate systems differ by (50, 50). The position under the root and the
    // scene position below can both be right only if the mask was placed without mapping.
    host.page()->roam(QPointF(50, 50));
    CoreRandom::seed(13);
    host.page()->insertMaskItem();
    QCOMPARE(host.items().size(), 1);
    auto *mask = qgraphicsitem_cast<CustomMaskItem *>(host.items().first());
    QVERIFY(mask);
    CoreRandom::seed(13);
    const int jx = replayJitter();
    const int jy = replayJitter();
    // Not mapped from the scene: the corner sits in the root's coordinates.
    QCOMPARE(mask->pos(), QPointF(400 + jx, 300 + jy));
    QCOMPARE(mask->scenePos(), QPointF(450 + jx, 350 + jy));
    // Above ordinary content at 0, as a mask has to cover it.
    QCOMPARE(mask->zValue(), 1.0);
    QCOMPARE(mask->rect(), QRectF(0, 0, 200, 100));
    QCOMPARE(mask->brush(), QBrush(Qt::blue, Qt::SolidPattern));
    // steps=0: unlike the other insertions, the mask is recorded before its command is pushed.
    // Whoever brings the order in line with the others changes what the recorder sees.
    QCOMPARE(host.creations(), QStringList{QStringLiteral("createItem %1 steps=0").arg(int(CustomItemTypeMask))});
    QCOMPARE(host.fixture.stack.count(), 1);
}

void TestItemInsertion::charts()
{
    Host host;
    // The origin lies off zero, so the centre is 100 + 400 = 500 and 50 + 300 = 350. The apparatus
    // above leaves the origin out of account; the charts do not.
    host.page()->setSceneRect(QRectF(100, 50, 800, 600), 0);
    ChartData row;
    row.name = QStringLiteral("a");
    row.value = 0.5;
    host.page()->insertHistogram({row}, QStringLiteral("Bars"), Qt::yellow, true);
    host.page()->insertPieChart({row, row}, QStringLiteral("Pie"), Qt::cyan, false);
    QCOMPARE(host.items().size(), 2);
    auto *bars = qobject_cast<CustomHistogramItem *>(host.items().at(0));
    auto *pie = qobject_cast<CustomPieChartItem *>(host.items().at(1));
    QVERIFY(bars && pie);
    // The true centre of the scene rect, its origin included, no jitter.
    QCOMPARE(bars->scenePos(), QPointF(500 - 270, 350 - 180));
    // Half the chart's size is taken from the centre: 180 both ways for the 360 x 360 pie, and 270
    // across for the bars, which are 540 wide.
    QCOMPARE(pie->scenePos(), QPointF(500 - 180, 350 - 180));
    QCOMPARE(bars->boundingRect().size(), QSizeF(540, 360));
    QCOMPARE(pie->boundingRect().size(), QSizeF(360, 360));
    QCOMPARE(bars->title(), QStringLiteral("Bars"));
    QVERIFY(bars->enable3D());
    QCOMPARE(pie->backgroundColor(), QColor(Qt::cyan));
    QCOMPARE(pie->charDataList().size(), 2);
    QCOMPARE(host.fixture.stack.count(), 2);
    QCOMPARE(host.creations().size(), 2);
}

void TestItemInsertion::instrumentsOnePerTypeMoveBetweenPages_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("ruler") << int(MeasureToolTypeRuler);
    QTest::newRow("caliper") << int(MeasureToolTypeCaliper);
    QTest::newRow("set square 30") << int(MeasureToolTypeSetsquare30);
    QTest::newRow("set square 45") << int(MeasureToolTypeSetsquare45);
    QTest::newRow("protractor") << int(MeasureToolTypeProtractor);
    QTest::newRow("compasses") << int(MeasureToolTypeCompasses);
}

void TestItemInsertion::instrumentsOnePerTypeMoveBetweenPages()
{
    QFETCH(int, type);
    Host a;
    Host b;
    // Gives the second page another size, so that its centre cannot be mistaken for that of the
    // first.
    b.page()->setSceneRect(QRectF(0, 0, 1000, 700), 0);
    // The list is static and shared by all pages, and may hold instruments from earlier tests. The
    // new one is therefore found by comparing the list before and after.
    const QList<CustomMeasureToolItem *> before = WorkSpace::measureTools();
    a.page()->createMeasureTools(MeasureToolType(type));
    const QList<CustomMeasureToolItem *> made = WorkSpace::measureTools();
    CustomMeasureToolItem *instrument = nullptr;
    for (CustomMeasureToolItem *m : made) {
        if (!before.contains(m))
            instrument = m;
    }
    QVERIFY(instrument);
    // Holds only if no instrument of this type exists yet. A test that makes one and leaves it in
    // the list must not be placed before this one.
    QCOMPARE(made.size(), before.size() + 1);
    QCOMPARE(instrument->scene(), a.page());
    // It lies on the scene itself and not under the root, so roaming does not carry it along. At 5
    // it is above content at 0 and masks at 1.
    QVERIFY(!instrument->parentItem());
    QCOMPARE(instrument->zValue(), 5.0);
    const QSizeF size = instrument->boundingRect().size();
    // Centred by its own size in the scene rectangle, without jitter.
    QCOMPARE(instrument->pos(), QPointF((800 - size.width()) / 2, (600 - size.height()) / 2));
    // Not page content: no item, undo step or record.
    QVERIFY(a.items().isEmpty());
    QCOMPARE(a.fixture.stack.count(), 0);
    QVERIFY(a.creations().isEmpty());

    // Asked again on the same page it only comes back to the centre.
    instrument->setPos(5, 5);
    a.page()->createMeasureTools(MeasureToolType(type));
    QCOMPARE(instrument->scene(), a.page());
    QCOMPARE(instrument->pos(), QPointF((800 - size.width()) / 2, (600 - size.height()) / 2));

    // Another page takes the same instance.
    b.page()->createMeasureTools(MeasureToolType(type));
    // The very same list: moving to another page neither makes a second instrument nor drops the
    // first.
    QCOMPARE(WorkSpace::measureTools(), made);
    QCOMPARE(instrument->scene(), b.page());
    QVERIFY(!a.page()->items().contains(instrument));
    QCOMPARE(instrument->pos(), QPointF((1000 - size.width()) / 2, (700 - size.height()) / 2));
    if (type == MeasureToolTypeSetsquare30)
        QCOMPARE(static_cast<CustomSetsquareItem *>(instrument)->ratio(), double(std::sqrt(3.0f)));
}

void TestItemInsertion::instrumentsRefusedOnALockedPageOrUnknownType()
{
    Host host;
    const QList<CustomMeasureToolItem *> before = WorkSpace::measureTools();
    // The valid types run from 0 to 5, so these two lie just outside at either end.
    host.page()->createMeasureTools(MeasureToolType(6));
    host.page()->createMeasureTools(MeasureToolType(-1));
    QCOMPARE(WorkSpace::measureTools(), before);
    host.page()->lock(true);
    for (int type = 0; type <= 5; ++type)
        host.page()->createMeasureTools(MeasureToolType(type));
    // Nothing made, and nothing that exists comes to the locked page.
    QCOMPARE(WorkSpace::measureTools(), before);
    // An instrument left from an earlier test may exist and could be fetched instead of made. It
    // must not come to the locked page either.
    for (CustomMeasureToolItem *instrument : WorkSpace::measureTools())
        QVERIFY(instrument->scene() != host.page());
}

void TestItemInsertion::instrumentDrawsOnTheHoldingPageOnly_data()
{
    // Takes over the six rows of the other test, so both run through the same types.
    instrumentsOnePerTypeMoveBetweenPages_data();
}

void TestItemInsertion::instrumentDrawsOnTheHoldingPageOnly()
{
    QFETCH(int, type);
    // Protractor and compasses draw arcs and the rest draw lines, which decides the counter to
    // read.
    const bool arc = type == MeasureToolTypeProtractor || type == MeasureToolTypeCompasses;
    DrawCountingPage a;
    DrawCountingPage b;
    a.createMeasureTools(MeasureToolType(type));
    CustomMeasureToolItem *instrument = nullptr;
    // Searched by scene and not by comparing lists, because the instrument may be an old one that
    // has only been moved here.
    for (CustomMeasureToolItem *m : WorkSpace::measureTools()) {
        if (m->scene() == &a)
            instrument = m;
    }
    QVERIFY(instrument);
    drawWith(instrument);
    QCOMPARE(arc ? a.arcs : a.lines, 1);

    b.createMeasureTools(MeasureToolType(type));
    drawWith(instrument);
    // The first page stays at one: the instrument's signal was taken off it when the second page
    // took over.
    QCOMPARE(arc ? a.arcs : a.lines, 1);
    QCOMPARE(arc ? b.arcs : b.lines, 1);
    // Asked again by the page that holds it: still one connection.
    b.createMeasureTools(MeasureToolType(type));
    drawWith(instrument);
    // A second connection to the same page would have made this three.
    QCOMPARE(arc ? b.arcs : b.lines, 2);

    // Back on the first page; the page that loses it hears nothing more.
    a.createMeasureTools(MeasureToolType(type));
    drawWith(instrument);
    QCOMPARE(arc ? a.arcs : a.lines, 2);
    QCOMPARE(arc ? b.arcs : b.lines, 2);
    // The counter of the other kind must have stayed at zero on both pages.
    QCOMPARE(arc ? a.lines + b.lines : a.arcs + b.arcs, 0);
}

void TestItemInsertion::rulerDrawsALineOnThePage()
{
    Host host;
    host.page()->createMeasureTools(MeasureToolTypeRuler);
    // The board's context hands out the instrument by its type, and the cast checks that the ruler
    // is really registered there.
    auto *ruler = dynamic_cast<CustomRulerItem *>(BoardContext::instance().instrument(MeasureToolTypeRuler));
    QVERIFY(ruler);
    QCOMPARE(ruler->scene(), host.page());
    // The two signals make up one stroke: the first sets its start, with both points equal, and
    // the second carries it to (300, 100). One line item must come of it, not one per signal.
    emit ruler->drawLine(QPointF(100, 100), QPointF(100, 100), false, true);
    emit ruler->drawLine(QPointF(100, 100), QPointF(300, 100), true, false);
    QCOMPARE(host.items().size(), 1);
    QCOMPARE(host.items().first()->type(), int(CustomItemTypeLine));
}

// The .moc include that follows is needed for two classes here, the test and DrawCountingPage, as
// both declare Q_OBJECT in this source file.
QTEST_MAIN(TestItemInsertion)
#include "tst_iteminsertion.moc"
