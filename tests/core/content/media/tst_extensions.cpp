/*
 * Pins the file-name suffix lists of Extensions, entry by entry and in order, and the three
 * strings an ExtensionList renders from them. The first table runs one check over member function
 * pointers, so a new list needs only a new row. Further tests cover the lists joined from others,
 * where an entry present in both parts appears once, and the value semantics: changing a returned
 * list leaves its source unchanged.
 */
#include "content/media/extensions.h"

#include <QtTest>

class TestExtensions : public QObject
{
    Q_OBJECT
private slots:
    void listsHoldTheirEntries_data();
    void listsHoldTheirEntries();
    void renderers_data();
    void renderers();
    void derivedListsAreBuiltOnce();
    void listsAreIndependentCopies();
};

namespace {

using Getter = ExtensionList (Extensions::*)() const;

// Splits at single spaces and drops empty parts, so a trailing or doubled space adds no empty
// entry.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Holds 35 entries. The space after "wmv" matters: the two literals are joined by the compiler,
// and without it they would give one entry "wmvbin".
const char *const kVideo = "avi vfw divx mpg mpeg m1v m2v mpv dv 3gp mov mp4 m4v mqv dat vcd ogg ogm ogv asf wmv "
                           "bin iso vob mkv nsv ram flv rm ts rmvb dvr-ms m2t m2ts rec";

} // namespace

// QtTest keeps column values in QVariant, which needs these declarations. They specialise a Qt
// template, so they must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(ExtensionList)

void TestExtensions::listsHoldTheirEntries_data()
{
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<QStringList>("entries");

    // The image list is in capitals while the others are in lower case, and the comparison is
    // case-sensitive.
    QTest::newRow("image") << Getter(&Extensions::image) << words("PNG JPG BMP GIF PBM PGM PPM XBM XPM TIFF TIF JPEG");
    QTest::newRow("qvdFile") << Getter(&Extensions::qvdFile) << words("qvd");
    QTest::newRow("qvdsFile") << Getter(&Extensions::qvdsFile) << words("qvds");
    QTest::newRow("pdf") << Getter(&Extensions::pdf) << words("pdf");
    QTest::newRow("word") << Getter(&Extensions::word) << words("docx doc");
    QTest::newRow("ppt") << Getter(&Extensions::ppt) << words("pptx ppt");
    QTest::newRow("excel") << Getter(&Extensions::excel) << words("xlsx xls");
    // The word, ppt and excel lists joined in that order.
    QTest::newRow("msoffice") << Getter(&Extensions::msoffice) << words("docx doc pptx ppt xlsx xls");
    QTest::newRow("video") << Getter(&Extensions::video) << words(kVideo);
    QTest::newRow("audio") << Getter(&Extensions::audio) << words("mp3 ogg wav wma ac3 ra ape flac");
    QTest::newRow("playlist") << Getter(&Extensions::playlist) << words("m3u m3u8 pls");
    QTest::newRow("subtitles") << Getter(&Extensions::subtitles) << words("srt sub ssa ass idx txt smi rt utf aqt");
    QTest::newRow("swf") << Getter(&Extensions::swf) << words("swf");
    // The audio "ogg" is already there as the video list's 17th entry.
    QTest::newRow("multimedia") << Getter(&Extensions::multimedia)
                                << words(kVideo) + words("mp3 wav wma ac3 ra ape flac");
    // The multimedia list followed by the playlist entries.
    QTest::newRow("allPlayable") << Getter(&Extensions::allPlayable)
                                 << words(kVideo) + words("mp3 wav wma ac3 ra ape flac m3u m3u8 pls");
    // "txt" and "dat" stay in subtitles and video as well.
    QTest::newRow("txt") << Getter(&Extensions::txt) << words("txt ini csv dat");
    QTest::newRow("cffFile") << Getter(&Extensions::cffFile) << words("iwb");
}

void TestExtensions::listsHoldTheirEntries()
{
    QFETCH(Getter, getter);
    QFETCH(QStringList, entries);
    // The parentheses are needed because a call binds tighter than .* does. The temporary
    // Extensions lives until the end of the statement, and the list is returned by value, so it
    // stays valid afterwards.
    const ExtensionList list = (Extensions().*getter)();
    QCOMPARE(QStringList(list), entries);
}

// The filter has a leading space and a space before the closing bracket, and the combined form
// ends in a space so that several can be strung together. An empty list renders as an empty string
// in each form, without brackets.
void TestExtensions::renderers_data()
{
    QTest::addColumn<ExtensionList>("list");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("combined");
    QTest::addColumn<QString>("regExp");

    const Extensions e;
    QTest::newRow("image") << e.image()
                           << " (*.PNG *.JPG *.BMP *.GIF *.PBM *.PGM *.PPM *.XBM *.XPM *.TIFF *.TIF *.JPEG )"
                           << "*.PNG *.JPG *.BMP *.GIF *.PBM *.PGM *.PPM *.XBM *.XPM *.TIFF *.TIF *.JPEG "
                           << "^PNG$|^JPG$|^BMP$|^GIF$|^PBM$|^PGM$|^PPM$|^XBM$|^XPM$|^TIFF$|^TIF$|^JPEG$";
    // clang-format off
    QTest::newRow("playlist") << e.playlist() << " (*.m3u *.m3u8 *.pls )"
                              << "*.m3u *.m3u8 *.pls " << "^m3u$|^m3u8$|^pls$";
    QTest::newRow("word") << e.word() << " (*.docx *.doc )" << "*.docx *.doc "
                          << "^docx$|^doc$";
    // With a single entry the pattern has no "|".
    QTest::newRow("one entry") << e.swf() << " (*.swf )" << "*.swf " << "^swf$";
    // clang-format on
    QTest::newRow("empty") << ExtensionList() << QString() << QString() << QString();
}

void TestExtensions::renderers()
{
    QFETCH(ExtensionList, list);
    QFETCH(QString, filter);
    QFETCH(QString, combined);
    QFETCH(QString, regExp);
    QCOMPARE(list.forFilter(), filter);
    QCOMPARE(list.forCombineFilter(), combined);
    QCOMPARE(list.forRegExp(), regExp);
}

void TestExtensions::derivedListsAreBuiltOnce()
{
    const ExtensionList multimedia = Extensions().multimedia();
    // 35 video entries and 8 audio entries, less the "ogg" they share, give 42. Three playlist
    // entries make 45 below.
    QCOMPARE(multimedia.size(), 42);
    QCOMPARE(multimedia.count(QStringLiteral("ogg")), 1);
    QCOMPARE(multimedia.indexOf(QStringLiteral("ogg")), 16);
    QCOMPARE(Extensions().allPlayable().size(), 45);
    // Joining the lists has not lengthened the video list itself.
    QCOMPARE(Extensions().video().size(), 35);

    // A rendered filter matches names the way the page's insertion does.
    const QRegularExpression re(Extensions().audio().forRegExp(), QRegularExpression::CaseInsensitiveOption);
    // Every alternative has its own ^ and $, so a suffix must match as a whole: "xmp3" contains
    // "mp3" and is still refused. Ignoring case is up to the caller's option, not the pattern.
    QVERIFY(re.match(QStringLiteral("FLAC")).hasMatch());
    QVERIFY(!re.match(QStringLiteral("flac2")).hasMatch());
    QVERIFY(!re.match(QStringLiteral("xmp3")).hasMatch());
}

void TestExtensions::listsAreIndependentCopies()
{
    Extensions e;
    ExtensionList video = e.video();
    // Empties only the returned list; the next call to video() must still give 35 entries.
    video.clear();
    QCOMPARE(e.video().size(), 35);
    Extensions copy = e;
    QCOMPARE(copy.msoffice(), e.msoffice());
    // Lists that share entries keep them; nothing moves between lists.
    QVERIFY(e.subtitles().contains(QStringLiteral("txt")));
    QVERIFY(e.txt().contains(QStringLiteral("txt")));
    QVERIFY(e.video().contains(QStringLiteral("dat")));
    QVERIFY(e.txt().contains(QStringLiteral("dat")));
}

// Only strings and lists are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestExtensions)
#include "tst_extensions.moc"
