/*
 * Checks a tagged value, a kind number with a QVariant, by its defaults, its exact stream bytes
 * and its behaviour on broken input. Kinds 0, 1 and 2 carry a real, a point and a rectangle. Table
 * rows feed the tests: written bytes are compared with hex fixtures and read back, and damaged
 * bytes must leave the target unchanged.
 */
#include "platform/coreplatform.h"
#include "records/variant.h"
#include "testfixtures.h"

#include <QtTest>
#include <limits>

class TestVariant : public QObject
{
    Q_OBJECT
private slots:
    void defaultIsInvalid();
    void streamForm_data();
    void streamForm();
    void corruptInput_data();
    void corruptInput();
};

void TestVariant::defaultIsInvalid()
{
    const Variant v;
    QCOMPARE(v.kind(), -1);
    QVERIFY(!v.value().isValid());
    const Variant copy = Variant(1, QPointF(2, 5));
    Variant assigned;
    assigned = copy;
    QCOMPARE(assigned.kind(), 1);
    QCOMPARE(assigned.value().toPointF(), QPointF(2, 5));
}

void TestVariant::streamForm_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("real") << Variant(0, 2.5) << "records/variant_real.hex" << QVariant(2.5);
    QTest::newRow("point") << Variant(1, QPointF(2, 5)) << "records/variant_point.hex" << QVariant(QPointF(2, 5));
    QTest::newRow("rect") << Variant(2, QRectF(1, 2, 3, 4)) << "records/variant_rect.hex"
                          << QVariant(QRectF(1, 2, 3, 4));
    // Another kind carries no value: only the kind goes out and comes back.
    QTest::newRow("other") << Variant(7, QPointF(9, 9)) << "records/variant_other.hex" << QVariant();
}

void TestVariant::streamForm()
{
    QFETCH(Variant, variant);
    QFETCH(QString, fixture);
    QFETCH(QVariant, readBack);

    QByteArray bytes;
    *makeCoreStream(&bytes, QIODevice::WriteOnly) << variant;
    QCOMPARE(bytes.toHex(), TestFixtures::hex(TestFixtures::read(fixture).constData()).toHex());

    Variant read;
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    *in >> read;
    QCOMPARE(in->status(), QDataStream::Ok);
    // Reaching the end shows that the reader consumes exactly what the writer produced; leftover
    // bytes would shift whatever follows in a longer stream.
    QVERIFY(in->atEnd());
    QCOMPARE(read.kind(), variant.kind());
    QCOMPARE(read.value(), readBack);
}

void TestVariant::corruptInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const double inf = std::numeric_limits<double>::infinity();
    // Writes a kind and then any number of doubles, so a row can leave some out: a rectangle needs
    // four, and "rect cut" gets three.
    auto encode = [](qint32 kind, const QList<double> &values) {
        QByteArray b;
        auto s = makeCoreStream(&b, QIODevice::WriteOnly);
        *s << kind;
        for (double v : values)
            *s << v;
        return b;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("short kind") << QByteArray::fromHex("000000");
    // Two bytes follow the kind where a double needs eight.
    QTest::newRow("real cut") << encode(0, {}).append(QByteArray::fromHex("4004"));
    QTest::newRow("point cut") << encode(1, {2.0});
    QTest::newRow("rect cut") << encode(2, {1, 2, 3});
    QTest::newRow("nan real") << encode(0, {qQNaN()});
    QTest::newRow("inf point") << encode(1, {0, inf});
    QTest::newRow("inf rect") << encode(2, {0, 0, inf, 1});
}

void TestVariant::corruptInput()
{
    QFETCH(QByteArray, bytes);
    // The target starts with a valid value that differs from the default, so both a partial write
    // and a reset would show up below.
    Variant v(0, 1.0);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    *in >> v;
    QVERIFY(in->status() != QDataStream::Ok);
    // Nothing half-read reaches the value.
    QCOMPARE(v.kind(), 0);
    QCOMPARE(v.value().toDouble(), 1.0);
}

QTEST_GUILESS_MAIN(TestVariant)
#include "tst_variant.moc"
