#pragma once

#include "core_global.h"

#include <QObject>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTextCursor>
#include <QVariant>

class QEvent;
class QPainter;
class QTextDocument;
class QWidget;
class QWidgetTextControl;

// The rich text item's editing controller: Qt's own text control (the one
// QGraphicsTextItem drives), whose header is private to Qt. This file pair is
// the only place that sees that class, so a change of Qt's private API stays
// here. Coordinates are the text's own (item coordinates minus the offset
// the caller passes). The adapter owns the control; the control owns the
// document unless one is handed over with setDocument(). The document is
// always a TextItemDocument, which checks every picture the text names.
class CORE_EXPORT TextControlAdapter : public QObject
{
    Q_OBJECT

public:
    explicit TextControlAdapter(QObject *parent = nullptr);
    ~TextControlAdapter() override;

    QTextDocument *document() const;
    // The control takes the document; a document without a parent becomes
    // the control's. A document of another kind is replaced by a
    // TextItemDocument copy of it (owned by the same parent).
    void setDocument(QTextDocument *document);

    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);
    void mergeCurrentCharFormat(const QTextCharFormat &format);

    Qt::TextInteractionFlags textInteractionFlags() const;
    void setTextInteractionFlags(Qt::TextInteractionFlags flags);

    // -1 means no fixed width.
    double textWidth() const;
    void setTextWidth(double width);
    void adjustSize();
    // The document's size.
    QSizeF size() const;

    QPalette palette() const;
    void setPalette(const QPalette &palette);

    bool openExternalLinks() const;
    void setOpenExternalLinks(bool open);

    QString toHtml() const;
    void setHtml(const QString &html);
    QString toPlainText() const;
    void setPlainText(const QString &text);

    // A scene or widget event in item coordinates; offset is the text's
    // origin in those coordinates.
    void processEvent(QEvent *event, const QPointF &offset, QWidget *widget = nullptr);
    void drawContents(QPainter *painter, const QRectF &exposed);
    QVariant inputMethodQuery(Qt::InputMethodQuery query, const QVariant &argument) const;

signals:
    // Rectangles in text coordinates; an invalid one means everything.
    void updateRequest(const QRectF &rect);
    void documentSizeChanged(const QSizeF &size);
    void visibilityRequest(const QRectF &rect);
    void linkActivated(const QString &link);
    void linkHovered(const QString &link);

private:
    QWidgetTextControl *m_control;
};
