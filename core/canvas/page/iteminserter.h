#pragma once

#include "core_global.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

struct ChartData;
class CustomAbstractItem;
class CustomChartItem;
class QColor;
class QGraphicsItem;
class QGraphicsSceneDragDropEvent;
class QImage;
class QVariant;
class WorkSpace;

// What puts new content on a page: files by type, pictures, document
// snapshots, media files, Flash movies, apparatus, plotters, masks, charts
// and the measuring instruments, and what a drop onto the page inserts. The
// page's insertion members each build one of these on the spot; it holds
// nothing but the page.
//
// A new page item goes under the page's root at z 0, gets its handles, and
// becomes one AddItemCommand (when the page has an undo stack) and one
// createItem report (when it records). Positions are scene coordinates
// unless said otherwise. Pictures are never decoded before their header
// size is known and within PictureLimits::MaxPicturePixels; a file that is
// not the picture its name promises inserts nothing and logs a warning.
class CORE_EXPORT ItemInserter
{
public:
    // Offsets between the files of one drop, in both directions.
    static constexpr qreal DropStep = 20;

    explicit ItemInserter(WorkSpace *page);

    // An item the host made goes under the page's root, keeping its
    // position there, and is finished as every insertion is (z unchanged);
    // a creation it reported itself is not recorded again. Inserted on a
    // locked page too: the host asked for it. Nothing for null.
    void insertItem(CustomAbstractItem *item);
    // The same, then moved so that its scene bounding rect is centred on
    // centre (scene); a centre that is not finite leaves it where it is.
    void insertItem(CustomAbstractItem *item, const QPointF &centre);
    // By the file's suffix, compared without case: media, picture or Flash;
    // any other suffix (an empty path too) emits fileDropped. Nothing on a
    // locked page.
    void insertFile(const QString &file, const QPointF &pos);
    // A picture file centred on pos (a null pos: near the page centre). One
    // larger than the desktop is shrunk to 0.75 of it and loses its frames.
    // Null when the file gives no picture or a picture above the cap.
    QGraphicsItem *insertPicture(const QString &file, const QPointF &pos);
    // An image shrunk into 0.75 of the page when larger than the page;
    // alignToDocument shifts it onto the background document's letterbox.
    // Null for a null image.
    QGraphicsItem *insertPicture(const QImage &image, const QPointF &pos, bool alignToDocument);
    // A locked picture at the top of the page, below every item; the page
    // roams back to its start and its visited area grows to hold it.
    void insertDocumentSnapshot(const QImage &image, bool fitPage);
    // An audio or video file, resp. a Flash movie, centred on pos (near the
    // page centre for a null pos); neither tests the page lock.
    QGraphicsItem *insertMediaFile(const QString &file, const QPointF &pos);
    QGraphicsItem *insertSwfFile(const QString &file, const QPointF &pos);
    void insertMaskItem();
    void insertChemistryContainer(int type);
    // 0 to 10 an item, 11 the bonfire picture, anything else nothing.
    void insertChemistryEquipment(int type);
    // 0 to 3 an item, 4 the ball picture, 5 and 6 the picture file named by
    // value, anything else nothing.
    void createPhysicsTool(int kind, const QVariant &value);
    void createMathFunction(int type);
    void insertHistogram(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                         bool enable3D);
    void insertPieChart(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                        bool enable3D);
    // The process's one instrument of the type (made on first use) comes to
    // this page, centred, at z 5, and draws on this page only. Nothing for a
    // type outside 0 to 5; not undoable, not recorded.
    void createMeasureTools(int type);

    // Drag and drop onto the page.
    void dragEnterEvent(QGraphicsSceneDragDropEvent *e);
    void dragMoveEvent(QGraphicsSceneDragDropEvent *e);
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *e);
    void dropEvent(QGraphicsSceneDragDropEvent *e);

    // Placement rules, public so that they can be checked alone.
    // Half the scene rect's size (from the scene origin) plus a jitter of
    // -199..199 in each direction, x drawn first, from CoreRandom.
    static QPointF jitteredCentre(const QRectF &sceneRect);
    // Where an item of size goes: centred on pos, or for a null pos centred
    // on the page with the jitter.
    static QPointF sizeCentred(const QRectF &sceneRect, const QSizeF &size, const QPointF &pos);
    // How far content given in the background document's coordinates moves
    // to land on the document as the page shows it (letterboxed).
    static QPointF letterboxShift(const QRectF &sceneRect, const QSize &documentSize);

private:
    // -199..199: the difference of two draws, remainder with its sign.
    static int jitter();
    // The steps every insertion ends with: handles, undo command, record.
    void finish(CustomAbstractItem *item);
    void insertChart(CustomChartItem *item, const QSizeF &size, const QList<ChartData> &data, const QString &title,
                     const QColor &backgroundColor, bool enable3D);
    void placeInScene(QGraphicsItem *item, const QPointF &scenePos);
    QPointF letterboxShift() const;

    WorkSpace *m_page;
};
