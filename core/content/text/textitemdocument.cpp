/*
 * Resolves the pictures a text names and keeps each outcome, so that Qt's own lookup has nothing
 * left to read. loadResource() answers from the kept pictures or refusals, and otherwise asks
 * decode(), which takes data URLs, Qt resources and, through folderFile(), files below the granted
 * folder. resolvePictures() forces this work early, and copyOf() carries the kept state along with
 * the text. The folder has to be set before the first lookup, because a refusal is remembered and
 * a folder set later does not undo it.
 */
#include "content/text/textitemdocument.h"

#include "records/picturebudget.h"
#include "records/picturelimits.h"
#include "records/recordreader.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QVector>
#include <optional>

Q_LOGGING_CATEGORY(lcTextPictures, "core.content.textpictures")

namespace {
// Qt's own sign for a picture it cannot show; a grey square where the
// platform has no such resource.
QPixmap placeholder()
{
    QPixmap pixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::lightGray);
    }
    return pixmap;
}

// The bytes a data: URL carries ("data:[type][;base64],payload").
bool dataUrlPayload(const QUrl &url, QByteArray &payload)
{
    // The encoded form is plain ASCII, so toLatin1() loses nothing. For the path
    // "image/png;base64,QUJD" the comma is at 16, the part before it ends in ";base64" and the
    // payload becomes "ABC".
    const QByteArray text = url.path(QUrl::FullyEncoded).toLatin1();
    const int comma = text.indexOf(',');
    if (comma < 0)
        return false;
    // Percent signs are decoded after the split and before base64, so that an escaped "%2B" counts
    // as the base64 character "+".
    const QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    payload = text.left(comma).toLower().endsWith(";base64") ? QByteArray::fromBase64(data) : data;
    return true;
}

} // namespace

QUrl TextItemDocument::pictureUrl(const QString &name)
{
    const QUrl url(name);
    QString local = url.isLocalFile()                         ? url.toLocalFile()
                    : name.startsWith(QLatin1String("qrc:/")) ? name.mid(3)
                                                              : name;
    if (local.startsWith(QLatin1String(":/")))
        local.prepend(QLatin1String("qrc"));
    return QUrl(local);
}

TextItemDocument::TextItemDocument(QObject *parent)
    : QTextDocument(parent)
{
}

TextItemDocument *TextItemDocument::copyOf(const QTextDocument *source, QObject *parent)
{
    auto *doc = new TextItemDocument(parent);
    if (!source)
        return doc;
    if (const auto *from = qobject_cast<const TextItemDocument *>(source)) {
        // Copied before the text goes in, so that its pictures are already known. The pixel count
        // goes with them, which leaves the copy only the rest of the budget.
        doc->m_folder = from->m_folder;
        doc->m_pictures = from->m_pictures;
        doc->m_refused = from->m_refused;
        doc->m_pixels = from->m_pixels;
    }
    // QTextDocument::clone's steps, into this kind of document.
    if (source->isEmpty()) {
        // An empty document has no fragment to carry its formats, so they are read through a
        // cursor. The cast only satisfies QTextCursor's constructor; source is not changed.
        const QTextCursor cursor(const_cast<QTextDocument *>(source));
        const QTextBlockFormat blockFormat = cursor.blockFormat();
        if (blockFormat.isValid() && !blockFormat.isEmpty())
            QTextCursor(doc).setBlockFormat(blockFormat);
        const QTextCharFormat charFormat = cursor.blockCharFormat();
        if (charFormat.isValid() && !charFormat.isEmpty())
            QTextCursor(doc).setBlockCharFormat(charFormat);
    } else {
        QTextCursor(doc).insertFragment(QTextDocumentFragment(source));
    }
    doc->rootFrame()->setFrameFormat(source->rootFrame()->frameFormat());
    doc->setMetaInformation(DocumentTitle, source->metaInformation(DocumentTitle));
    doc->setMetaInformation(DocumentUrl, source->metaInformation(DocumentUrl));
    // The page size also holds the text width, so the copy wraps its lines like source.
    doc->setPageSize(source->pageSize());
    doc->setIndentWidth(source->indentWidth());
    doc->setDefaultTextOption(source->defaultTextOption());
    doc->setDefaultFont(source->defaultFont());
    doc->setDefaultStyleSheet(source->defaultStyleSheet());
    return doc;
}

void TextItemDocument::setPictureFolder(const QString &folder)
{
    m_folder = folder;
}

void TextItemDocument::resolvePictures()
{
    // A set, so that a picture used many times is asked for once.
    QSet<QString> names;
    const QVector<QTextFormat> formats = allFormats();
    for (const QTextFormat &format : formats) {
        if (format.isImageFormat())
            names.insert(format.toImageFormat().name());
        if (format.hasProperty(QTextFormat::BackgroundImageUrl))
            names.insert(format.stringProperty(QTextFormat::BackgroundImageUrl));
    }
    // The returned pictures are dropped; what counts is that resource() reaches loadResource(),
    // which keeps them.
    for (const QString &name : qAsConst(names)) {
        if (!name.isEmpty())
            resource(ImageResource, pictureUrl(name));
    }
}

QVariant TextItemDocument::loadResource(int type, const QUrl &name)
{
    if (type != ImageResource) {
        qCWarning(lcTextPictures) << "Text resource refused, only pictures are loaded:" << name.toDisplayString();
        return QVariant();
    }
    const auto known = m_pictures.constFind(name);
    if (known != m_pictures.constEnd()) {
        // The base class has its own cache, which may be empty while the picture is still kept
        // here, so it is filled again.
        addResource(type, name, *known);
        return *known;
    }
    if (!m_refused.contains(name)) {
        // The budget of the page being read, or else the document's own:
        // all its pictures together stay within one page's budget.
        PictureBudget own(PictureLimits::MaxPagePixels - m_pixels);
        // Filled only when no budget is in force, and declared out here so that the scope lasts
        // until decode() is done.
        std::optional<PictureBudget::Scope> scope;
        if (!PictureBudget::current())
            scope.emplace(own);
        QImage image = decode(name, PictureLimits::MaxPicturePixels);
        if (!image.isNull()) {
            // Widened before multiplying, so the product cannot overflow an int. A picture of 4000
            // x 3000 adds 12000000.
            m_pixels += qint64(image.width()) * image.height();
            // Moved, so that a large picture is not held twice.
            const QPixmap pixmap = QPixmap::fromImage(std::move(image));
            m_pictures.insert(name, pixmap);
            addResource(type, name, pixmap);
            return pixmap;
        }
        // Whatever the reason for the failure, the name is not tried again by this document.
        m_refused.insert(name);
    }
    // Never null: Qt's picture handler reads the named file itself when
    // the document gives it nothing.
    const QPixmap sign = placeholder();
    addResource(type, name, sign);
    return sign;
}

// A null image means refused; loadResource() turns it into the placeholder.
QImage TextItemDocument::decode(const QUrl &name, qint64 limit)
{
    // A data URL can hold a whole picture, so the log gets at most 120 characters of it.
    const QString shown = name.toDisplayString(QUrl::RemoveQuery).left(120);
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        QByteArray payload;
        if (!dataUrlPayload(name, payload)) {
            qCWarning(lcTextPictures) << "Text picture refused, not a data URL:" << shown;
            return QImage();
        }
        return RecordReader::decodePicture(payload, QStringLiteral("a picture inside a text"), limit);
    }
    // The scheme is swapped for Qt's file notation: "qrc:/a.png" is loaded as ":/a.png".
    if (name.scheme() == QLatin1String("qrc"))
        return RecordReader::loadImageFile(QLatin1Char(':') + name.path(), limit);
    const QString file = folderFile(name);
    if (file.isEmpty()) {
        qCWarning(lcTextPictures) << "Text picture refused, it is not carried by the text:" << shown;
        return QImage();
    }
    return RecordReader::loadImageFile(file, limit);
}

QString TextItemDocument::folderFile(const QUrl &name) const
{
    if (m_folder.isEmpty())
        return QString();
    QString path;
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty())
        path = name.path(QUrl::FullyDecoded);
    // Still empty for a name with another scheme, such as http, which is thereby refused.
    if (path.isEmpty())
        return QString();
    if (QDir::isRelativePath(path))
        path = m_folder + QLatin1Char('/') + path;
    // Links are followed first: a link inside the folder to a file outside
    // it is outside.
    const QString file = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for something that does not exist, so a missing file is refused
    // as well. The added slash keeps sibling folders out: with "/a/pics" granted, "/a/pics2/x.png"
    // does not match.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return QString();
    return file;
}
