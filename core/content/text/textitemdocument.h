#pragma once

#include "core_global.h"

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

// The document of a text item. A text item's content may come from a page
// file, so the pictures it names are resolved here and nowhere else:
// - a data: URL gives the picture it carries;
// - a picture of Qt's resources (":/..." or qrc:) is loaded;
// - a file is loaded only from the picture folder, which the host grants
//   to the document of an HTML page it inserted from that folder (the file
//   must lie inside it once links are followed), never from a page;
// - anything else (other files, the network, style sheets) is refused.
// Each picture goes through the checked loader of the record toolkit: its
// size is read from its header and checked against
// PictureLimits::MaxPicturePixels and the PictureBudget in force, and all
// pictures one document decodes stay within PictureLimits::MaxPagePixels.
// A refused picture shows as a small placeholder, so that Qt does not go
// and read the file itself. Pictures are kept once resolved or refused.
class CORE_EXPORT TextItemDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit TextItemDocument(QObject *parent = nullptr);

    // A copy of source as QTextDocument::clone makes it (text, formats,
    // default font, options, style sheet, page size), which also keeps the
    // pictures source resolved or refused and its picture folder when
    // source is a TextItemDocument.
    static TextItemDocument *copyOf(const QTextDocument *source, QObject *parent);

    // The folder an inserted HTML page came from; empty (the default) for
    // none.
    void setPictureFolder(const QString &folder);
    QString pictureFolder() const { return m_folder; }

    // Resolves every picture the document names now, so that the pictures
    // of content read from a page are charged to that page's budget.
    void resolvePictures();

    // The URL Qt's picture handler asks the document for when the text
    // names a picture: a file URL by its path, Qt's resources (":/..." or
    // "qrc:/...") as qrc: URLs, anything else as written.
    static QUrl pictureUrl(const QString &name);
    // Whether name (as asked for) was refused.
    bool isRefused(const QUrl &name) const { return m_refused.contains(name); }
    // Decoded pixels of the pictures resolved so far.
    qint64 picturePixels() const { return m_pixels; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QImage decode(const QUrl &name, qint64 limit);
    QString folderFile(const QUrl &name) const;

    QString m_folder;
    QHash<QUrl, QPixmap> m_pictures;
    QSet<QUrl> m_refused;
    qint64 m_pixels = 0;
};
