/*
 * Checks that graphics effects turn into bytes and back without loss, and that broken bytes yield
 * no effect. Effects with known parameters are written and compared with stored fixtures, which
 * holds the writer and the reader to a fixed layout and not merely to each other. Effects have no
 * equality operator, so both sides are reduced to text before they are compared. The reader hands
 * back a parentless effect, which the test then owns, and each read starts from a null pointer so
 * that a failed one can be told by its staying null.
 */
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "testfixtures.h"

#include <QGraphicsEffect>
#include <QtTest>
#include <memory>

namespace {
// An effect class no record can hold.
class ForeignEffect : public QGraphicsEffect
{
protected:
    // QGraphicsEffect leaves draw() pure virtual, so the class could not be created without this.
    void draw(QPainter *painter) override { drawSource(painter); }
};

QByteArray fixture(const char *name)
{
    return TestFixtures::hex(TestFixtures::read(QStringLiteral("records/") + name).constData());
}

// The stream is a temporary that is gone by the end of the statement, so the bytes are complete
// when returned. An effect that has no record leaves them empty.
QByteArray written(QGraphicsEffect *e)
{
    QByteArray bytes;
    writeGraphicsEffect(*makeCoreStream(&bytes, QIODevice::WriteOnly), e);
    return bytes;
}

// A fresh effect of each storable kind with parameters unlike the defaults.
QGraphicsEffect *makeEffect(int kind)
{
    switch (kind) {
    case GraphicsEffectKindOpacity: {
        auto *e = new QGraphicsOpacityEffect;
        // 0.5, like 0.75 and 0.25 elsewhere, is exact in binary, so neither the bytes nor the text
        // suffer from rounding.
        e->setOpacity(0.5);
        return e;
    }
    case GraphicsEffectKindBlur: {
        auto *e = new QGraphicsBlurEffect;
        // QualityHint is 1 and AnimationHint 2, which gives the 3 in the expected "blur 3 4".
        e->setBlurHints(QGraphicsBlurEffect::QualityHint | QGraphicsBlurEffect::AnimationHint);
        e->setBlurRadius(4);
        return e;
    }
    case GraphicsEffectKindColorize: {
        auto *e = new QGraphicsColorizeEffect;
        e->setColor(QColor(10, 20, 30));
        e->setStrength(0.75);
        return e;
    }
    case GraphicsEffectKindDropShadow: {
        auto *e = new QGraphicsDropShadowEffect;
        e->setBlurRadius(2);
        e->setColor(QColor(1, 2, 3));
        e->setOffset(3, 4);
        return e;
    }
    default:
        return nullptr;
    }
}

// The parameters a record keeps, as text, to compare two effects.
QString describe(QGraphicsEffect *e)
{
    // qobject_cast gives null for a null pointer, so a null effect falls through all four casts to
    // "none". The four classes derive directly from QGraphicsEffect, so the order of the casts
    // makes no difference.
    if (auto *o = qobject_cast<QGraphicsOpacityEffect *>(e))
        return QStringLiteral("opacity %1 mask %2").arg(o->opacity()).arg(o->opacityMask().style());
    if (auto *b = qobject_cast<QGraphicsBlurEffect *>(e))
        return QStringLiteral("blur %1 %2").arg(int(b->blurHints())).arg(b->blurRadius());
    if (auto *c = qobject_cast<QGraphicsColorizeEffect *>(e))
        return QStringLiteral("colorize %1 %2").arg(c->color().name()).arg(c->strength());
    if (auto *d = qobject_cast<QGraphicsDropShadowEffect *>(e))
        return QStringLiteral("shadow %1 %2 %3,%4")
            .arg(d->blurRadius())
            .arg(d->color().name(QColor::HexArgb))
            .arg(d->offset().x())
            .arg(d->offset().y());
    return e ? QStringLiteral("foreign") : QStringLiteral("none");
}
} // namespace

class TestEffect : public QObject
{
    Q_OBJECT
private slots:
    void record_data();
    void record();
    void opacityMaskRoundTrip();
    void foreignEffectIsNotStored();
    void unknownKindReadsOnlyItsByte();
    void truncatedRecordMakesNoEffect();
    void nonFiniteFieldMakesNoEffect();
    void cloneOfForeignOrNullIsNull();
};

void TestEffect::record_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("described");
    QTest::newRow("opacity") << int(GraphicsEffectKindOpacity) << fixture("effect_opacity.hex") << "opacity 0.5 mask 0";
    QTest::newRow("blur") << int(GraphicsEffectKindBlur) << fixture("effect_blur.hex") << "blur 3 4";
    QTest::newRow("colorize") << int(GraphicsEffectKindColorize) << fixture("effect_colorize.hex")
                              << "colorize #0a141e 0.75";
    // The offset is stored twice: as a point and as x and y.
    QTest::newRow("drop shadow") << int(GraphicsEffectKindDropShadow) << fixture("effect_dropshadow.hex")
                                 << "shadow 2 #ff010203 3,4";
}

// Takes each kind through the writer, the reader, the clone and the field form, all measured
// against the same fixture bytes.
void TestEffect::record()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, described);

    std::unique_ptr<QGraphicsEffect> original(makeEffect(kind));
    QCOMPARE(graphicsEffectKind(original.get()), kind);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(written(original.get()).toHex(), bytes.toHex());

    QGraphicsEffect *read = nullptr;
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    readGraphicsEffect(*in, read);
    // Ownership is taken before the first check, since a failing check returns at once and would
    // leak the effect.
    std::unique_ptr<QGraphicsEffect> owned(read);
    QCOMPARE(in->status(), QDataStream::Ok);
    // The reader must use up the whole record; a leftover byte would put whatever follows it in a
    // stream out of step.
    QVERIFY(in->atEnd());
    QVERIFY(read && !read->parent());
    QCOMPARE(describe(read), described);

    std::unique_ptr<QGraphicsEffect> clone(cloneGraphicsEffect(original.get()));
    QVERIFY(clone && !clone->parent());
    QCOMPARE(describe(clone.get()), described);
    QCOMPARE(written(clone.get()), bytes);

    // The field form: a true flag, then the record.
    QByteArray field;
    writeGraphicsEffectField(*makeCoreStream(&field, QIODevice::WriteOnly), original.get());
    QCOMPARE(field, QByteArray(1, '\x01') + bytes);
}

// The rows above all have mask style 0, which is no brush, so a gradient mask is tried here by
// itself.
void TestEffect::opacityMaskRoundTrip()
{
    QGraphicsOpacityEffect effect;
    effect.setOpacity(0.25);
    QLinearGradient g(0, 0, 10, 0);
    g.setColorAt(0, Qt::black);
    g.setColorAt(1, Qt::transparent);
    effect.setOpacityMask(QBrush(g));
    QByteArray bytes = written(&effect);
    QGraphicsEffect *read = nullptr;
    readGraphicsEffect(*makeCoreStream(&bytes, QIODevice::ReadOnly), read);
    std::unique_ptr<QGraphicsEffect> owned(read);
    auto *o = qobject_cast<QGraphicsOpacityEffect *>(read);
    QVERIFY(o);
    QCOMPARE(o->opacity(), 0.25);
    QCOMPARE(o->opacityMask(), effect.opacityMask());
}

void TestEffect::foreignEffectIsNotStored()
{
    ForeignEffect foreign;
    QCOMPARE(graphicsEffectKind(&foreign), 0);
    // The bare record form has no way to say "none" and writes nothing at all. Only the field
    // form, with its flag, can stand for such an effect.
    QVERIFY(written(&foreign).isEmpty());
    // The flag says "none", so a reader stays in step with what follows.
    QByteArray field;
    auto out = makeCoreStream(&field, QIODevice::WriteOnly);
    writeGraphicsEffectField(*out, &foreign);
    *out << qint32(42);
    // One byte 00 for the flag, then 42 as 0000002a. Without the flag the reader would take the
    // first byte of the number for it.
    QCOMPARE(field.toHex(), QByteArray("000000002a"));
    QGraphicsEffect *read = nullptr;
    qint32 next = 0;
    auto in = makeCoreStream(&field, QIODevice::ReadOnly);
    readGraphicsEffectField(*in, read);
    *in >> next;
    QVERIFY(!read);
    QCOMPARE(next, 42);
}

void TestEffect::unknownKindReadsOnlyItsByte()
{
    // The first byte is the kind and the ff behind it belongs to whatever comes next. The position
    // must therefore end at 1, and the status stays Ok because an unknown kind does not count as a
    // failed read.
    for (const char *hex : {"00ff", "05ff", "ffff"}) {
        QByteArray bytes = QByteArray::fromHex(hex);
        QGraphicsEffect *read = nullptr;
        auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
        readGraphicsEffect(*in, read);
        QVERIFY(!read);
        QCOMPARE(in->status(), QDataStream::Ok);
        QCOMPARE(in->device()->pos(), 1);
    }
}

void TestEffect::truncatedRecordMakesNoEffect()
{
    for (const char *name : {"effect_opacity.hex", "effect_blur.hex", "effect_colorize.hex", "effect_dropshadow.hex"}) {
        const QByteArray whole = fixture(name);
        // Cuts run from 0, an empty stream, to one byte short; the full length is left out because
        // it is a good record.
        for (int cut = 0; cut < whole.size(); ++cut) {
            QByteArray bytes = whole.left(cut);
            QGraphicsEffect *read = nullptr;
            auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
            readGraphicsEffect(*in, read);
            QVERIFY2(!read, qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(cut)));
            QVERIFY(in->status() != QDataStream::Ok);
        }
    }
}

void TestEffect::nonFiniteFieldMakesNoEffect()
{
    // The record ends with the repeated x and y, eight bytes each, so x starts 16 bytes from the
    // end. The offset stored earlier as a point is still 3, which means that the repeated copy has
    // to be checked as well. No byte is lacking, hence ReadCorruptData and not ReadPastEnd.
    QByteArray bytes = fixture("effect_dropshadow.hex");
    // The repeated x offset becomes NaN.
    bytes.replace(bytes.size() - 16, 8, QByteArray::fromHex("7ff8000000000000"));
    QGraphicsEffect *read = nullptr;
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    readGraphicsEffect(*in, read);
    QVERIFY(!read);
    QCOMPARE(in->status(), QDataStream::ReadCorruptData);
}

void TestEffect::cloneOfForeignOrNullIsNull()
{
    ForeignEffect foreign;
    QVERIFY(!cloneGraphicsEffect(&foreign));
    // QGraphicsItem::graphicsEffect() is null for an item without an effect, so such a result can
    // be passed straight in.
    QVERIFY(!cloneGraphicsEffect(nullptr));
}

QTEST_MAIN(TestEffect)
#include "tst_effect.moc"
