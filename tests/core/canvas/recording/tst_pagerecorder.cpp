/*
 * Checks the byte stream and the step count that a PageRecorder produces, and what becomes of its
 * file when flushing, writing or opening goes wrong. Most tests build a recorder or a WorkSpace,
 * make recording calls, read recordCount(), then flush and compare the file with expected bytes.
 * Those bytes are either hand-written hex or the output of a separate core stream filled by the
 * test through oracle(). Bytes and steps are checked apart because many records add bytes without
 * adding a step. The last tests lower process limits through LimitGuard to provoke real failures,
 * and the item kind table is shared state that one test changes and restores.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/itemkinds.h"
#include "records/itemrecord.h"
#include "records/variant.h"
#include "content/custommaskitem.h"
#include "shapes/custompolygonitem.h"
#include "recordtestkind.h"
#include "testitem.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QGraphicsRectItem>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using RecorderCall = std::function<void(PageRecorder &)>;
// Qt must know the function type as a metatype before it can be a column of recordBytes_data() and
// be fetched again in recordBytes().
Q_DECLARE_METATYPE(RecorderCall)

namespace {
// The digits run in a fixed pattern, so a swapped byte or a mixed-up pair of ids shows at once in
// a failed hex comparison.
const QUuid IdA(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid IdB(QStringLiteral("{ffeeddcc-bbaa-9988-7766-554433221100}"));
// A streamed QUuid is 16 raw bytes in big-endian order, so its hex equals the text form without
// braces and dashes.
const QByteArray HexA = "00112233445566778899aabbccddeeff";
const QByteArray HexB = "ffeeddccbbaa99887766554433221100";
// 1.5 and -2 as big-endian doubles.
const QByteArray X = "3ff8000000000000";
// Together X and Y form the streamed point (1.5, -2): 16 bytes, x before y. The tests use Y + X
// for the mirrored point (-2, 1.5).
const QByteArray Y = "c000000000000000";

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about the difference also check QFileInfo::exists() or the size.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the recorder has written since construction, flushed to its file.
QByteArray flushed(PageRecorder &recorder)
{
    // The result of the flush is dropped here; a failed flush shows up as missing bytes in the
    // caller's comparison. Tests about failure call flushBuffer() themselves.
    recorder.flushBuffer();
    return fileBytes(recorder.recorderFilePath());
}

// Expected bytes written by an independent version 12 stream.
QByteArray oracle(const std::function<void(QDataStream &)> &write)
{
    // The stream writes into a local array through its address, so the array must outlive the
    // stream's last write. The callback receives a reference and must not keep it.
    QByteArray bytes;
    auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
    write(*s);
    return bytes;
}

// A scene item that claims a type it does not belong to.
class TypedRectItem : public QGraphicsRectItem
{
public:
    // The type is passed in so that one class can pose as a background, an instrument or a stroke
    // while remaining a plain rectangle item for any cast.
    explicit TypedRectItem(int type)
        : m_type(type)
    {
    }
    int type() const override { return m_type; }

private:
    int m_type;
};

// An effect class the effect record does not know.
class PlainEffect : public QGraphicsEffect
{
protected:
    // Draws the source unchanged. Only the class matters to the tests, but the function is pure
    // virtual in QGraphicsEffect and must exist.
    void draw(QPainter *painter) override { drawSource(painter); }
};

// A chart-like page item: its creation row writes no z value.
// Stands in for a chart under a type no item class records (background
// items are always recorded as unknown), so the real chart rows stay out.
class ChartLikeItem : public TestItem
{
public:
    // The constant serves as the key of the table row and type() returns the same value, so the
    // row added under it is the one found for this item.
    static constexpr int Type = CustomItemTypeBackgroundTexture;
    int type() const override { return Type; }
};

// Passed to creationWriter as a template argument. What it streams lands after the common head
// (type, id, position) and before the effect flag, as the expected bytes in creationTableIsOpen()
// show.
void writeChartFields(QDataStream &stream, ChartLikeItem *item)
{
    stream << item->boundingRect();
}

// The cast fixes the width at four bytes. The test sets paints to 0x1234, a value easy to spot
// between the z value and the effect flag.
void writeTestFields(QDataStream &stream, TestItem *item)
{
    stream << qint32(item->paints);
}

// Lowers one resource limit for the lifetime of the guard.
class LimitGuard
{
public:
    LimitGuard(int resource, rlim_t soft)
        : m_resource(resource)
    {
        // The full old limit is kept first. Only the soft value is lowered and the hard one stays,
        // because an unprivileged process could not raise a hard limit again and the destructor
        // could not restore the old state.
        getrlimit(m_resource, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_ok = setrlimit(m_resource, &lowered) == 0;
    }
    ~LimitGuard() { setrlimit(m_resource, &m_saved); }
    // Must be checked before relying on the limit: if setrlimit() failed, the operation under test
    // would simply succeed.
    bool ok() const { return m_ok; }

private:
    int m_resource;
    rlimit m_saved{};
    bool m_ok = false;
};

// Records one move group of 44 bytes.
void recordMove(PageRecorder &r, int i)
{
    // One record is 36 bytes: 4 for the opcode, 16 for the id and 16 for the point. The point (i,
    // -i) differs for each index, so a lost, repeated or reordered record changes the bytes.
    r.moveItem(IdA, QPointF(i, -i));
}
} // namespace

// Qt Test runs the private slots in the order they are declared, calling initTestCase() first and
// feeding each slot from the function of the same name ending in _data, if there is one.
class TestPageRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void freshRecording();
    void filesAreUniquePerRecorder();
    void recordingStartsWithTheBackground_data();
    void recordingStartsWithTheBackground();
    void recordBytes_data();
    void recordBytes();
    void stepTable_data();
    void stepTable();
    void touchBracketCountsOneStep();
    void strokeCountsItsWritingRecords();
    void creationRecords_data();
    void creationRecords();
    void creationTableIsOpen();
    void filledShapeCreation_data();
    void filledShapeCreation();
    void copyItems();
    void payloadsMatchQtEncodings();
    void flushAtThreshold();
    void writeFailureKeepsRecords();
    void openFailure();
};

void TestPageRecorder::initTestCase()
{
    // Registers the test kind once for the whole run. creationTableIsOpen() takes the row for
    // TestItem::Type out of the table for a while, so it has to put back what it found.
    registerRecordTestKind();
    // Mutes only the debug level of the category, leaving its warnings on; the failure tests wait
    // for warning texts through ignoreMessage(), which fails a test when the message does not
    // come.
    QLoggingCategory::setFilterRules(QStringLiteral("core.canvas.recorder.debug=false"));
}

void TestPageRecorder::freshRecording()
{
    WorkSpace page;
    QVERIFY(page.enableRecord(true));
    PageRecorder *recorder = page.recorder();
    QVERIFY(recorder);
    QVERIFY(recorder->isFileOpen());
    // The one step is the page creation that enableRecord() records. A recorder built directly
    // starts at 0, as filesAreUniquePerRecorder() checks.
    QCOMPARE(recorder->recordCount(), 1);
    const QString path = recorder->recorderFilePath();
    const QFileInfo info(path);
    QCOMPARE(info.absolutePath(), CoreTempDir::path());
    // The name is the page id in braces, 36 characters of lower-case hex and dashes, then a dash
    // and six word characters. That suffix is what keeps recorders of the same page apart.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}-\\w{6}$")).match(info.fileName()).hasMatch(),
             qPrintable(info.fileName()));
    QVERIFY(info.fileName().startsWith(page.id().toString()));
    // Nothing reaches the file before a flush.
    QCOMPARE(fileBytes(path), QByteArray());
    // Opcode 1 as a four-byte big-endian integer. The creation record has no payload, so these
    // four bytes are the whole file.
    QCOMPARE(flushed(*recorder).toHex(), QByteArray("00000001"));
    // A second enable keeps the running recording.
    QVERIFY(page.enableRecord(true));
    QCOMPARE(page.recorder(), recorder);
    // Turning recording off destroys the recorder and removes its file. The local pointer dangles
    // from here on, so only the saved path is used below.
    QVERIFY(page.enableRecord(false));
    QVERIFY(!page.recorder());
    QVERIFY(!QFileInfo::exists(path));
}

void TestPageRecorder::filesAreUniquePerRecorder()
{
    // Two pages loaded from one page file share their id.
    const QUuid pageId = QUuid::createUuid();
    // Held by pointer so that it can be destroyed in the middle of the test while the second
    // recorder is still in use.
    auto first = std::make_unique<PageRecorder>(pageId);
    PageRecorder second(pageId);
    QVERIFY(first->recorderFilePath() != second.recorderFilePath());
    // Each recorder gets a different record, so bytes that ended up in the wrong file would show
    // in one of the two comparisons.
    first->roam(QPointF(1.5, -2));
    second.createWorkSpace();
    QCOMPARE(flushed(*first).toHex(), QByteArray("00000007" + X + Y));
    QCOMPARE(flushed(second).toHex(), QByteArray("00000001"));

    const QString firstPath = first->recorderFilePath();
    // Destroying one recorder deletes its own file and must leave the other recorder's file alone,
    // although both carry the same page id.
    first.reset();
    QVERIFY(!QFileInfo::exists(firstPath));
    QCOMPARE(fileBytes(second.recorderFilePath()).toHex(), QByteArray("00000001"));
    // A new recorder for the same page starts from an empty file.
    PageRecorder third(pageId);
    QCOMPARE(flushed(third), QByteArray());
    QCOMPARE(third.recordCount(), 0);
}

void TestPageRecorder::recordingStartsWithTheBackground_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<bool>("texture");
    QTest::addColumn<bool>("picture");
    QTest::newRow("no background") << false << false << false;
    QTest::newRow("colour") << true << false << false;
    QTest::newRow("texture") << false << true << false;
    QTest::newRow("colour, texture and picture") << true << true << true;
}

// A page that has a background when its recording starts records it right
// after the page creation, as the background records the page writes for
// a change; a page without one records the creation alone.
void TestPageRecorder::recordingStartsWithTheBackground()
{
    QFETCH(bool, colour);
    QFETCH(bool, texture);
    QFETCH(bool, picture);
    // Tile and photo differ in both size and colour, so recording one in place of the other cannot
    // pass.
    QImage tile(4, 3, QImage::Format_ARGB32);
    tile.fill(QColor(10, 200, 30));
    QImage photo(6, 5, QImage::Format_ARGB32);
    photo.fill(QColor(200, 20, 90));
    WorkSpace page;
    if (colour)
        page.setBackgroundColor(QColor(255, 0, 0));
    if (texture)
        page.setBackgroundTexture(tile);
    if (picture)
        page.setBackgroundImage(photo, 0);
    QVERIFY(page.enableRecord(true));
    PageRecorder *recorder = page.recorder();
    // The creation is one step and each background part adds one more: with colour, texture and
    // picture set, the count is 1 + 3 = 4.
    QCOMPARE(recorder->recordCount(), 1 + int(colour) + int(texture) + int(picture));

    // The parts are appended in the order colour, texture, picture, and the recorder has to write
    // them in that order whichever of them are set.
    QByteArray expected("00000001");
    // Red as the colour record holds it.
    // clang-format off
    if (colour)
        expected += "00000002" "01" "ffff" "ffff" "0000" "0000" "0000";
    // clang-format on
    if (texture)
        expected += oracle([&](QDataStream &s) { s << qint32(RecordOpSetBackgroundTexture) << tile; }).toHex();
    // The opcode and the image go through the oracle because the encoded image is too long to
    // spell out. The result is turned into hex to join the text built so far.
    if (picture)
        expected += oracle([&](QDataStream &s) { s << qint32(RecordOpSetBackgroundImage) << photo; }).toHex();
    QCOMPARE(flushed(*recorder).toHex(), expected);
}

void TestPageRecorder::recordBytes_data()
{
    // A row holds the calls to make, the exact file content as hex and the steps they should add.
    // The first four bytes of the hex are the opcode of the first record.
    QTest::addColumn<RecorderCall>("call");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("steps");

    // The point (1.5, -2) as it appears in the records. The coordinates differ in size and sign,
    // so swapping x and y changes the bytes.
    const QByteArray p = X + Y;
    // clang-format off
    QTest::newRow("create workspace") << RecorderCall([](PageRecorder &r) { r.createWorkSpace(); })
                                      << QByteArray("00000001") << 1;
    // Red as Qt 4.8 streams a colour: colour model, alpha, red, green, blue, pad.
    QTest::newRow("background colour")
        << RecorderCall([](PageRecorder &r) { r.setBackgroundColor(QColor(255, 0, 0)); })
        << QByteArray("00000002" "01" "ffff" "ffff" "0000" "0000" "0000") << 1;
    // Qt streams a null image as a single 32-bit zero, so the payload is four bytes. The opcode is
    // 3, not the 4 of the clearing call, and the record still counts as a step.
    QTest::newRow("background image null")
        << RecorderCall([](PageRecorder &r) { r.setBackgroundImage(QImage()); }) << QByteArray("00000003" "00000000")
        << 1;
    QTest::newRow("clear background image")
        << RecorderCall([](PageRecorder &r) { r.clearBackgroundImage(); }) << QByteArray("00000004") << 1;
    QTest::newRow("texture null") << RecorderCall([](PageRecorder &r) { r.setBackgroundTexture(QImage()); })
                                  << QByteArray("00000005" "00000000") << 1;
    QTest::newRow("clear texture") << RecorderCall([](PageRecorder &r) { r.clearBackgroundTexture(); })
                                   << QByteArray("00000006") << 1;
    QTest::newRow("roam") << RecorderCall([](PageRecorder &r) { r.roam(QPointF(1.5, -2)); })
                          << QByteArray("00000007" + p) << 1;
    // The two lists are interleaved: a pair count, then id and point for each stroke. Two strokes
    // take 4 + 4 + 2 * (16 + 16) = 72 bytes and still make one step.
    QTest::newRow("hard pen two strokes")
        << RecorderCall([](PageRecorder &r) {
               r.writingWithHardPen({IdA, IdB}, {QPointF(1.5, -2), QPointF(-2, 1.5)});
           })
        << QByteArray("00000009" "00000002" + HexA + p + HexB + Y + X) << 1;
    // Ending a stroke writes a record but adds no step, since the strokes' writing records have
    // been counted already. The same holds for the calligraphy and brush ends below.
    QTest::newRow("hard pen end") << RecorderCall([](PageRecorder &r) { r.endWritingWithHardPen(IdA); })
                                  << QByteArray("0000000a" + HexA) << 0;
    QTest::newRow("calligraphy")
        << RecorderCall([](PageRecorder &r) { r.writingWithChineseBrushPen({IdA}, {QPointF(1.5, -2)}); })
        << QByteArray("0000000b" "00000001" + HexA + p) << 1;
    QTest::newRow("calligraphy end")
        << RecorderCall([](PageRecorder &r) { r.endWritingWithChineseBrushPen(IdB); })
        << QByteArray("0000000c" + HexB) << 0;
    QTest::newRow("brush") << RecorderCall([](PageRecorder &r) { r.writingWithBrushPen({IdB}, {QPointF(1.5, -2)}); })
                           << QByteArray("0000000d" "00000001" + HexB + p) << 1;
    QTest::newRow("brush end") << RecorderCall([](PageRecorder &r) { r.endWritingWithBrushPen(IdA); })
                               << QByteArray("0000000e" + HexA) << 0;
    // A caller's mismatched lists never give a count the pairs do not fill.
    QTest::newRow("pen lists of different lengths")
        << RecorderCall([](PageRecorder &r) { r.writingWithHardPen({IdA, IdB}, {QPointF(1.5, -2)}); })
        << QByteArray("00000009" "00000001" + HexA + p) << 1;
    // Empty lists still produce a record, with a count of 0, and still count as a step.
    QTest::newRow("pen no points") << RecorderCall([](PageRecorder &r) { r.writingWithBrushPen({}, {}); })
                                   << QByteArray("0000000d" "00000000") << 1;
    // After the id and the number of touch points comes each point's state (8 is
    // Qt::TouchPointReleased), its scene position and its last scene position. The touch id 3
    // given to the point does not appear in the bytes. The two positions mirror each other, so
    // writing them in the wrong order is noticed.
    QTest::newRow("select with touch, outside a bracket")
        << RecorderCall([](PageRecorder &r) {
               QTouchEvent::TouchPoint t(3);
               t.setState(Qt::TouchPointReleased);
               t.setScenePos(QPointF(1.5, -2));
               t.setLastScenePos(QPointF(-2, 1.5));
               r.selectItemWithTouch(IdA, {t});
           })
        << QByteArray("00000011" + HexA + "00000001" "00000008" + p + Y + X) << 0;
    // The begin record (0x12) carries the group's one step; the moves (0x14) and the end record
    // (0x13) add none. Note that the end opcode is smaller than that of the moves it closes.
    QTest::newRow("move group") << RecorderCall([](PageRecorder &r) {
        r.beginMoveItem();
        r.moveItem(IdA, QPointF(1.5, -2));
        r.moveItem(IdB, QPointF(1.5, -2));
        r.endMoveItem();
    }) << QByteArray("00000012" "00000014" + HexA + p + "00000014" + HexB + p + "00000013")
                                << 1;
    // The step comes from the begin record, so a group counts even when nothing happens inside it.
    QTest::newRow("empty shape group") << RecorderCall([](PageRecorder &r) {
        r.beginChangeShape();
        r.endChangeShape();
    }) << QByteArray("00000015" "00000016")
                                       << 1;
    // Removal (0x1a) and addition (0x1b) are written in call order between the brackets 0x18 and
    // 0x19, with the id as their only payload.
    QTest::newRow("add/remove group") << RecorderCall([](PageRecorder &r) {
        r.beginAddRemoveItem();
        r.removeItem(IdA);
        r.addItem(IdB);
        r.endAddRemoveItem();
    }) << QByteArray("00000018" "0000001a" + HexA + "0000001b" + HexB + "00000019")
                                      << 1;
    // Scale and rotation are written as doubles after the id and the point: 2.0 is
    // 4000000000000000 and 90.0 is 4056800000000000.
    QTest::newRow("scale or rotation")
        << RecorderCall([](PageRecorder &r) { r.scaleOrRotationChanged(IdA, QPointF(1.5, -2), 2.0, 90.0); })
        << QByteArray("0000001d" + HexA + p + "4000000000000000" "4056800000000000") << 1;
    // The list is preceded by its length, 2, while the last argument follows as a bare id. IdB
    // occurs in both places, hence twice in a row.
    QTest::newRow("add to group") << RecorderCall([](PageRecorder &r) { r.addToGroup({IdA, IdB}, IdB); })
                                  << QByteArray("0000001e" "00000002" + HexA + HexB + HexB) << 0;
    QTest::newRow("remove from group") << RecorderCall([](PageRecorder &r) { r.removeFromGroup(IdA); })
                                       << QByteArray("0000001f" + HexA) << 0;
    // The flag takes a single byte and is followed by a 32-bit count, so an empty copy is 4 + 1 +
    // 4 = 9 bytes.
    QTest::newRow("copy nothing") << RecorderCall([](PageRecorder &r) { r.copyItems({}, true); })
                                  << QByteArray("00000020" "01" "00000000") << 0;
    // The first argument is a 32-bit integer (20 is 0x14). Points and ids follow as two lists,
    // each with its own count, so a reader can tell where the first ends.
    QTest::newRow("erase") << RecorderCall([](PageRecorder &r) {
        r.erasePixel(20, {QPointF(1.5, -2), QPointF(-2, 1.5)}, {IdB});
    }) << QByteArray("00000021" "00000014" "00000002" + p + Y + X + "00000001" + HexB)
                           << 0;
    // The same layout as erasing, here with no points: the zero count must still be written, or
    // the id count after it would be read as the point count.
    QTest::newRow("restore erase")
        << RecorderCall([](PageRecorder &r) { r.restorErasePixel(7, {}, {IdA, IdB}); })
        << QByteArray("00000022" "00000007" "00000000" "00000002" + HexA + HexB) << 0;
    // Items without a creation row: nothing but the unknown type.
    QTest::newRow("create null item") << RecorderCall([](PageRecorder &r) { r.createItem(nullptr); })
                                      << QByteArray("00000008" "00010001") << 1;
    // The unknown type 0x00010001 ends the record at eight bytes: no id, position or effect flag
    // follows. It still counts as one step, so the count does not depend on whether an item could
    // be recorded.
    QTest::newRow("create group") << RecorderCall([](PageRecorder &r) {
        CustomGroupItem group;
        r.createItem(&group);
    }) << QByteArray("00000008" "00010001")
                                  << 1;
    QTest::newRow("create background item") << RecorderCall([](PageRecorder &r) {
        TypedRectItem background(CustomItemTypeBackgroundImage);
        r.createItem(&background);
    }) << QByteArray("00000008" "00010001")
                                             << 1;
    QTest::newRow("create instrument") << RecorderCall([](PageRecorder &r) {
        TypedRectItem instrument(CustomItemTypeMeasureTool);
        r.createItem(&instrument);
    }) << QByteArray("00000008" "00010001")
                                       << 1;
    // A scene item that only claims a stroke's type is no stroke.
    QTest::newRow("create foreign item with a stroke type") << RecorderCall([](PageRecorder &r) {
        TypedRectItem foreign(CustomItemTypeWriting);
        r.createItem(&foreign);
    }) << QByteArray("00000008" "00010001")
                                                            << 1;
    // clang-format on
}

void TestPageRecorder::recordBytes()
{
    QFETCH(RecorderCall, call);
    QFETCH(QByteArray, hex);
    QFETCH(int, steps);
    // A new recorder for each row, so the count starts at 0 and the file holds nothing but this
    // row's records.
    PageRecorder recorder(QUuid::createUuid());
    call(recorder);
    QCOMPARE(recorder.recordCount(), steps);
    QCOMPARE(flushed(recorder).toHex(), hex);
}

void TestPageRecorder::stepTable_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("counts");
    // Brackets count through their begin opcode only: 15, 18, 21 and 24 are listed, while their
    // ends 16, 19, 22 and 25 are not. A new opcode that counts has to be added here as well as in
    // countsStep().
    const QList<int> counted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 18, 21, 24, 28, 29};
    // The range starts at 0 and runs to 42, past the highest counted opcode 29, so opcodes that
    // must not count are checked too.
    for (int op = 0; op <= 42; ++op)
        QTest::addRow("op %d", op) << op << counted.contains(op);
}

void TestPageRecorder::stepTable()
{
    QFETCH(int, op);
    QFETCH(bool, counts);
    QCOMPARE(PageRecorder::countsStep(op), counts);
}

void TestPageRecorder::touchBracketCountsOneStep()
{
    PageRecorder recorder(QUuid::createUuid());
    recorder.createWorkSpace();
    recorder.beginSelectWithTouch();
    recorder.selectItemWithTouch(IdA, {});
    recorder.beginMoveItem();
    recorder.moveItem(IdA, QPointF(1.5, -2));
    recorder.endMoveItem();
    recorder.transformChanged(IdA, QTransform());
    recorder.transformChanged(IdB, QTransform());
    // Inside an open bracket the steps still add up one by one: page creation, touch begin, move
    // begin and two transforms make 5. The selection, the move and the move's end add none.
    QCOMPARE(recorder.recordCount(), 5);
    // Closing the bracket folds everything since its begin into one step, so the count falls from
    // 5 to 2: the page creation and the bracket. Code that reads recordCount() must therefore
    // expect it to go down.
    recorder.endSelectWithTouch();
    QCOMPARE(recorder.recordCount(), 2);
    // Counting goes on from there.
    recorder.roam(QPointF());
    QCOMPARE(recorder.recordCount(), 3);
    // An empty bracket is one step as well, so the fold must not lose the step of the begin
    // record: 3 becomes 4.
    recorder.beginSelectWithTouch();
    recorder.endSelectWithTouch();
    QCOMPARE(recorder.recordCount(), 4);

    const QByteArray bytes = flushed(recorder);
    // Folding changes the count, not the bytes: the begin record still follows the four bytes of
    // the page creation, and the selection with zero touch points comes next.
    QCOMPARE(bytes.mid(4, 4).toHex(), QByteArray("0000000f"));
    QCOMPARE(bytes.mid(8, 4 + 16 + 4).toHex(), QByteArray("00000011" + HexA + "00000000"));
    // clang-format off
    QCOMPARE(bytes.right(8).toHex(), QByteArray("0000000f" "00000010"));
    // clang-format on
}

void TestPageRecorder::strokeCountsItsWritingRecords()
{
    PageRecorder recorder(QUuid::createUuid());
    CustomWritingItem stroke;
    recorder.createItem(&stroke);
    for (int k = 0; k < 5; ++k)
        recorder.writingWithHardPen({stroke.id()}, {QPointF(k, k)});
    // Creation is one step, each of the five writing records is one more, and this end record adds
    // none, which gives 6.
    recorder.endWritingWithHardPen(stroke.id());
    QCOMPARE(recorder.recordCount(), 1 + 5);
}

void TestPageRecorder::creationRecords_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("translucent");
    // Four kinds, each opaque and translucent, give eight rows. The numbers are chosen by the test
    // and only select a case in creationRecords().
    for (int kind : {0, 1, 2, 3}) {
        QTest::addRow("kind %d opaque", kind) << kind << false;
        QTest::addRow("kind %d translucent", kind) << kind << true;
    }
}

void TestPageRecorder::creationRecords()
{
    QFETCH(int, kind);
    QFETCH(bool, translucent);
    std::unique_ptr<CustomAbstractItem> item;
    // There is no default case: a kind added to the data rows needs a case here, because the item
    // is used right after the switch.
    switch (kind) {
    case 0:
        item = std::make_unique<CustomWritingItem>();
        break;
    case 1:
        item = std::make_unique<CustomChineseBrushLineItem>();
        break;
    case 2:
        item = std::make_unique<CustomBrushLineItem>();
        break;
    case 3: {
        // A line and a curve, so that the path holds more than one sort of element when it is
        // streamed.
        QPainterPath path(QPointF(1, 2));
        path.lineTo(30, 40);
        path.quadTo(QPointF(50, 10), QPointF(60, 70));
        item = std::make_unique<CustomPathItem>(path, CustomPathItem::PathStylePen);
        break;
    }
    }
    // A translucent pen colour turns into an opacity effect of the item.
    item->setPen(QPen(QColor(10, 20, 30, translucent ? 128 : 255), 4.5, Qt::DashLine, Qt::RoundCap));
    // Confirms the premise of the row: alpha 128 must have given the item an effect and alpha 255
    // none, otherwise the effect part of the record would not be exercised.
    QCOMPARE(item->graphicsEffect() != nullptr, translucent);
    item->setPos(1.5, -2);
    item->setZValue(7.25);

    const QByteArray expected = oracle([&](QDataStream &s) {
        // The head is opcode, type, id, position, z value and pen. Values are read back from the
        // item rather than repeated, since an item may adjust what it was given, as the
        // calligraphy stroke does with its pen style.
        s << qint32(RecordOpCreateItem) << qint32(item->type()) << item->id() << item->pos() << double(item->zValue())
          << item->pen();
        // Only the path item has fields of its own here, style and path. They belong between the
        // pen and the effect flag.
        if (kind == 3) {
            auto *path = static_cast<CustomPathItem *>(item.get());
            s << qint32(path->style()) << path->path();
        }
        // The flag is one byte and is written even without an effect; the effect data follows only
        // when it is true, so a reader knows whether to go on.
        s << translucent;
        if (translucent)
            writeGraphicsEffect(s, item->graphicsEffect());
    });
    PageRecorder recorder(QUuid::createUuid());
    recorder.createItem(item.get());
    QCOMPARE(recorder.recordCount(), 1);
    const QByteArray bytes = flushed(recorder);
    QCOMPARE(bytes.toHex(), expected.toHex());
    // The pen field is Qt 4.8's: 115 bytes for a solid pen plus a double per
    // dash, without Qt 5's trailing flag. (The calligraphy stroke keeps its
    // pen solid.)
    const QPen pen = item->pen();
    // Solid pens are counted as having no dashes. A pattern with two entries makes the field 115 +
    // 8 * 2 = 131 bytes.
    const int dashes = pen.style() == Qt::SolidLine ? 0 : int(pen.dashPattern().size());
    QCOMPARE(oracle([&](QDataStream &s) { s << pen; }).size(), 115 + 8 * dashes);
}

void TestPageRecorder::filledShapeCreation_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<bool>("fillRecord");
    const QBrush green(QColor(40, 180, 90));
    QTest::newRow("filled polygon") << int(CustomItemTypePolygon) << green << true;
    // A shape without a brush must have nothing after its creation record, so an empty fill would
    // be an error.
    QTest::newRow("polygon without fill") << int(CustomItemTypePolygon) << QBrush() << false;
    // The mask's creation record holds its brush already.
    QTest::newRow("filled mask") << int(CustomItemTypeMask) << green << false;
}

// A shape reported with its fill set is followed by the fill record; the
// creation record itself keeps its bytes and the fill adds no step.
void TestPageRecorder::filledShapeCreation()
{
    QFETCH(int, type);
    QFETCH(QBrush, brush);
    QFETCH(bool, fillRecord);
    std::unique_ptr<CustomAbstractItem> item;
    if (type == CustomItemTypeMask) {
        auto *mask = new CustomMaskItem;
        mask->setRect(QRectF(0, 0, 30, 20));
        item.reset(mask);
    } else {
        auto *polygon = new CustomPolygonItem(PolygonTypeRectangle);
        polygon->setPen(QPen(Qt::black, 3));
        polygon->setPolygon(QPolygonF({QPointF(0, 0), QPointF(40, 0), QPointF(40, 30), QPointF(0, 30)}));
        item.reset(polygon);
    }
    // The random id is replaced by a fixed one because the expected fill record is spelled out in
    // hex.
    item->setId(IdA);
    item->setPos(1.5, -2);
    item->setBrush(brush);

    PageRecorder recorder(QUuid::createUuid());
    recorder.createItem(item.get());
    // One step although a filled polygon writes two records: opcode 41 is not among the counted
    // ones.
    QCOMPARE(recorder.recordCount(), 1);
    const QByteArray bytes = flushed(recorder);
    // The creation record, unchanged by the fill.
    const QByteArray plain = oracle([&](QDataStream &s) {
        // The double(0) is the z value, which was left at its default. The cast matters, as an
        // integer 0 would be streamed in four bytes instead of eight.
        s << qint32(RecordOpCreateItem) << qint32(type) << IdA << QPointF(1.5, -2) << double(0);
        if (type == CustomItemTypeMask) {
            s << static_cast<CustomMaskItem *>(item.get())->rect() << brush;
        } else {
            auto *polygon = static_cast<CustomPolygonItem *>(item.get());
            s << polygon->pen() << qint32(polygon->polygonType()) << polygon->polygon();
        }
        s << false;
    });
    // The prefix is compared first, then everything behind it, so the second check sees exactly
    // the fill record or nothing. In the colour, 8-bit channels are doubled to 16 bits: 40 is 0x28
    // and becomes 2828, 180 becomes b4b4, 90 becomes 5a5a.
    QVERIFY(bytes.startsWith(plain));
    // Opcode 41, the id, then a solid brush as Qt 4.8 streams it: style,
    // colour (model, alpha, red, green, blue, pad) and an identity transform.
    // clang-format off
    const QByteArray fill = QByteArray("00000029") + HexA + "01" "01" "ffff" "2828" "b4b4" "5a5a" "0000"
        "3ff0000000000000" "0000000000000000" "0000000000000000"
        "0000000000000000" "3ff0000000000000" "0000000000000000"
        "0000000000000000" "0000000000000000" "3ff0000000000000";
    // clang-format on
    QCOMPARE(bytes.mid(plain.size()).toHex(), fillRecord ? fill : QByteArray());
    // Checks the hand-written hex against the stream as well, so the two sources of expected bytes
    // in these tests are known to agree.
    if (fillRecord)
        QCOMPARE(oracle([&](QDataStream &s) { s << qint32(RecordOpFillColor) << IdA << brush; }).toHex(), fill);
}

void TestPageRecorder::creationTableIsOpen()
{
    TestItem plain;
    // Unfilled: a filled shape has a fill record after its creation record.
    plain.setBrush(QBrush());
    plain.setPos(3, 4);
    plain.setZValue(2);
    ChartLikeItem chart;
    chart.setPos(-1, 1);
    chart.setZValue(9);
    // The stand-in's type is a real class's too: its row steps aside for
    // the test and comes back at the end.
    const ItemKind *real = ItemKinds::find(TestItem::Type);
    // The row is copied by value before it is removed, because the pointer belongs to the table.
    // If there was no row, a default one stands for that.
    const ItemKind realRow = real ? *real : ItemKind();
    ItemKinds::remove(TestItem::Type);

    // Without rows both types fall back to the unknown record.
    PageRecorder before(QUuid::createUuid());
    before.createItem(&plain);
    before.createItem(&chart);
    // clang-format off
    QCOMPARE(flushed(before).toHex(), QByteArray("00000008" "00010001" "00000008" "00010001"));
    // clang-format on

    ItemKind plainRow;
    plainRow.type = TestItem::Type;
    // The template binds the item class and its field function, so the table can hold one uniform
    // writer for classes that the recorder does not know.
    plainRow.writeCreation = creationWriter<TestItem, writeTestFields>();
    QVERIFY(ItemKinds::add(plainRow));
    ItemKind chartRow;
    chartRow.type = ChartLikeItem::Type;
    chartRow.writeCreation = creationWriter<ChartLikeItem, writeChartFields>();
    // Leaves the z value out of the head. The chart has z 9 and the expected bytes below hold no
    // trace of it.
    chartRow.storesZ = false;
    QVERIFY(ItemKinds::add(chartRow));
    plain.paints = 0x1234;
    // The effect flag is set only for an effect the reader can rebuild.
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(3);
    // The item takes ownership of the effect. The pointer stays valid for the oracle below because
    // the chart keeps this effect to the end of the test.
    chart.setGraphicsEffect(blur);

    PageRecorder recorder(QUuid::createUuid());
    recorder.createItem(&plain);
    recorder.createItem(&chart);
    // An effect of a class no reader can rebuild leaves the flag false.
    plain.setGraphicsEffect(new PlainEffect);
    recorder.createItem(&plain);
    // Removal takes effect at once: the next creation of the same item is written as unknown,
    // while the records made before keep their full form.
    ItemKinds::remove(TestItem::Type);
    ItemKinds::remove(ChartLikeItem::Type);
    QVERIFY(!ItemKinds::find(TestItem::Type));
    recorder.createItem(&plain);

    // Four records are expected: plain, chart with its blur, plain again with a foreign effect,
    // and the bare unknown type. The first and third are identical, as an unsupported effect
    // leaves no trace but the false flag.
    const QByteArray expected = oracle([&](QDataStream &s) {
        s << qint32(RecordOpCreateItem) << qint32(TestItem::Type) << plain.id() << QPointF(3, 4) << 2.0
          << qint32(0x1234) << false;
        // Chart heads carry no z value.
        s << qint32(RecordOpCreateItem) << qint32(ChartLikeItem::Type) << chart.id() << QPointF(-1, 1)
          << chart.boundingRect() << true;
        writeGraphicsEffect(s, blur);
        s << qint32(RecordOpCreateItem) << qint32(TestItem::Type) << plain.id() << QPointF(3, 4) << 2.0
          << qint32(0x1234) << false;
        s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeUnknown);
    });
    QCOMPARE(flushed(recorder).toHex(), expected.toHex());
    // Puts the earlier row back for tests that run later. A zero type means there was none to
    // save.
    if (realRow.type)
        ItemKinds::add(realRow);
    QCOMPARE(recorder.recordCount(), 4);
}

void TestPageRecorder::copyItems()
{
    TestItem a;
    a.setPos(5, 6);
    TestItem b;
    b.setZValue(3);
    PageRecorder recorder(QUuid::createUuid());
    // A null entry is left out of the count as well as the records.
    recorder.copyItems({&a, nullptr, &b}, true);
    recorder.copyItems({&b}, false);
    // Copying is not a step, however many items it covers.
    QCOMPARE(recorder.recordCount(), 0);
    const QByteArray expected = oracle([&](QDataStream &s) {
        // Each copied item is nested by writeCustomItem() without an opcode of its own; the
        // opcode, the flag and the count appear once per call.
        s << qint32(RecordOpCopyItems) << true << qint32(2);
        writeCustomItem(s, &a);
        writeCustomItem(s, &b);
        s << qint32(RecordOpCopyItems) << false << qint32(1);
        writeCustomItem(s, &b);
    });
    QCOMPARE(flushed(recorder).toHex(), expected.toHex());
}

void TestPageRecorder::payloadsMatchQtEncodings()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(1, 2, 3, 200));
    const QBrush fill(QColor(40, 50, 60), Qt::Dense4Pattern);
    const Variant shape(VariantKindRect, QRectF(1, 2, 3, 4));
    QTransform t;
    // Rotation, uneven scaling and translation together give the matrix differing elements, so a
    // transposed or reordered matrix would not pass.
    t.rotate(30).scale(2, 0.5).translate(4, -8);

    PageRecorder recorder(QUuid::createUuid());
    recorder.setBackgroundImage(picture);
    recorder.setBackgroundTexture(picture);
    recorder.fillColor(IdA, fill);
    recorder.beginChangeShape();
    recorder.changeShape(IdB, shape);
    recorder.endChangeShape();
    recorder.transformChanged(IdA, t);
    // Image, texture, shape begin and transform count; the fill, the shape change and the shape
    // end do not.
    QCOMPARE(recorder.recordCount(), 4);

    const QByteArray expected = oracle([&](QDataStream &s) {
        s << qint32(3) << picture << qint32(5) << picture << qint32(41) << IdA << fill << qint32(21) << qint32(23)
          << IdB << qint32(VariantKindRect) << QRectF(1, 2, 3, 4) << qint32(22) << qint32(28) << IdA << t;
    });
    QCOMPARE(flushed(recorder).toHex(), expected.toHex());
}

void TestPageRecorder::flushAtThreshold()
{
    PageRecorder recorder(QUuid::createUuid());
    const QString path = recorder.recorderFilePath();
    QByteArray all;
    auto mirror = makeCoreStream(&all, QIODevice::WriteOnly);
    // Each move record is 36 bytes.
    int i = 0;
    // Stops as soon as the threshold is exceeded. The record that crosses it adds 36 bytes at
    // most, which gives the upper bound checked below. The mirror receives the same records, so it
    // holds what the file must finally contain.
    while (recorder.pendingBytes() <= PageRecorder::FlushThreshold) {
        recordMove(recorder, i);
        *mirror << qint32(RecordOpMoveItem) << IdA << QPointF(i, -i);
        ++i;
    }
    // Past the threshold, but the flush waits for the start of a record.
    const qint64 whole = recorder.pendingBytes();
    QVERIFY(whole > PageRecorder::FlushThreshold);
    QVERIFY(whole <= PageRecorder::FlushThreshold + 36);
    // A new QFileInfo is made for each check because an existing one may return a cached size.
    QCOMPARE(QFileInfo(path).size(), 0);

    recordMove(recorder, i);
    *mirror << qint32(RecordOpMoveItem) << IdA << QPointF(i, -i);
    ++i;
    // Starting this record flushed all earlier ones first, so the file ends at a record boundary
    // and only the new 36 bytes are pending.
    QCOMPARE(QFileInfo(path).size(), whole);
    QCOMPARE(recorder.pendingBytes(), 36);
    QCOMPARE(fileBytes(path), all.left(int(whole)));

    // A flush appends; it never overwrites what is there.
    QVERIFY(recorder.flushBuffer());
    QCOMPARE(recorder.pendingBytes(), 0);
    QCOMPARE(fileBytes(path), all);
    // Flushing with nothing pending succeeds and leaves the file as it is.
    QVERIFY(recorder.flushBuffer());
    QCOMPARE(fileBytes(path), all);
}

void TestPageRecorder::writeFailureKeepsRecords()
{
    // A file size limit makes the kernel refuse a write part-way, as a full
    // disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    PageRecorder recorder(QUuid::createUuid());
    const QString path = recorder.recorderFilePath();
    QByteArray all;
    auto mirror = makeCoreStream(&all, QIODevice::WriteOnly);
    for (int i = 0; i < 100; ++i) {
        recordMove(recorder, i);
        *mirror << qint32(RecordOpMoveItem) << IdA << QPointF(i, -i);
    }
    QVERIFY(recorder.flushBuffer());
    const qint64 firstChunk = QFileInfo(path).size();
    // 100 records of 36 bytes. They are on disk before the limit is set, so the failing flush has
    // good data that it must not damage.
    QCOMPARE(firstChunk, 3600);
    for (int i = 100; i < 200; ++i) {
        recordMove(recorder, i);
        *mirror << qint32(RecordOpMoveItem) << IdA << QPointF(i, -i);
    }
    {
        // The limit leaves room for 100 more bytes: two whole records of 36 and 28 bytes of a
        // third. The kernel can thus accept part of the 3600 pending bytes, which would leave a
        // torn record unless the recorder goes back to the old end.
        LimitGuard limit(RLIMIT_FSIZE, rlim_t(firstChunk + 100));
        QVERIFY(limit.ok());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot write the record file.*keeping 3600 bytes")));
        QVERIFY(!recorder.flushBuffer());
        // No torn record at the end, and nothing dropped from memory.
        QCOMPARE(QFileInfo(path).size(), firstChunk);
        // All 100 records stay pending, including those that would have fitted. Keeping a part in
        // the file as well would write it twice on the next try.
        QCOMPARE(recorder.pendingBytes(), 3600);
        // Still failing: no second warning.
        recordMove(recorder, 200);
        *mirror << qint32(RecordOpMoveItem) << IdA << QPointF(200, -200);
        QVERIFY(!recorder.flushBuffer());
        QCOMPARE(QFileInfo(path).size(), firstChunk);
    }
    // The guard is gone and the old limit is back. This flush writes the 101 records kept in
    // memory, so the file reaches 3600 + 3636 = 7236 bytes with no gap or repeat.
    QVERIFY(recorder.flushBuffer());
    QCOMPARE(recorder.pendingBytes(), 0);
    QCOMPARE(fileBytes(path), all);
    // Restores the default action, as the signal setting holds for the whole process and later
    // tests share it.
    std::signal(SIGXFSZ, SIG_DFL);
}

void TestPageRecorder::openFailure()
{
    // Asks for the temp directory while files can still be opened, so that the failure below comes
    // from the record file.
    QVERIFY(!CoreTempDir::path().isEmpty());
    WorkSpace page;
    {
        // The lowest free descriptor becomes the limit: no file can open.
        const int lowestFree = dup(0);
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        LimitGuard limit(RLIMIT_NOFILE, rlim_t(lowestFree));
        QVERIFY(limit.ok());
        // The expected message has to be announced before the call that prints it, and each
        // announcement covers one message; hence the repetition for the second recorder below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot open a record file")));
        // A page whose record file cannot be opened reports failure and keeps no recorder, so
        // callers can test recorder() for null.
        QVERIFY(!page.enableRecord(true));
        QVERIFY(!page.recorder());

        // A recorder made directly keeps its records in memory and says so.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot open a record file")));
        PageRecorder orphan(page.id());
        QVERIFY(!orphan.isFileOpen());
        QVERIFY(orphan.recorderFilePath().isEmpty());
        // Recording works without a file: the four bytes of the page creation stay pending, and
        // the failed flush below keeps them.
        orphan.createWorkSpace();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keeping 4 bytes in memory")));
        QVERIFY(!orphan.flushBuffer());
        QCOMPARE(orphan.pendingBytes(), 4);
    }
    // With the limit lifted the same page can start recording; the earlier failure leaves nothing
    // behind that blocks it, and the count starts with the page creation alone.
    QVERIFY(page.enableRecord(true));
    QVERIFY(page.recorder());
    QCOMPARE(page.recorder()->recordCount(), 1);
}

// Supplies main() and the application object. The generated moc code is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPageRecorder)
#include "tst_pagerecorder.moc"
