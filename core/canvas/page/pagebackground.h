#pragma once

#include "core_global.h"

#include <QString>

class BackgroundImageItem;
class BackgroundTextureItem;
class QColor;
class QImage;
class QPointF;
class QRectF;
class WorkSpace;

// The page's two background layers, a texture tiled from the content's
// origin and a picture fitted to the view, over the scene's brush: their
// setters (each recorded), the dialogs (each answer one undo step through
// PageActions) and making the selected item the picture. WorkSpace forwards
// its names of these here; what the members do is described there.
class CORE_EXPORT PageBackground
{
public:
    explicit PageBackground(WorkSpace &page);
    PageBackground(const PageBackground &) = delete;
    PageBackground &operator=(const PageBackground &) = delete;

    // Makes both layers and puts them on the page, below its items.
    void initialize();

    // The page moved its content by delta: the texture goes with it.
    void moveTexture(const QPointF &delta);
    // A new visible rectangle: the picture is fitted to it by mode and the
    // texture covers it.
    void fitToSceneRect(const QRectF &rect, int mode);

    void setBackgroundImage(const QImage &image, int mode);
    void setBackgroundImage(const QString &file, int mode);
    void setBackgroundTexture(const QImage &texture);
    void setBackgroundTexture(const QString &file);
    void setBackgroundColor(const QColor &color);
    QImage backgroundImage() const;
    QImage backgroundTexture() const;
    BackgroundImageItem *backgroundImageItem() const { return m_backgroundImage; }
    BackgroundTextureItem *backgroundTextureItem() const { return m_backgroundTexture; }
    QString backgroundImageFile() const { return m_backgroundImageFile; }
    QString textureFile() const { return m_textureFile; }
    QString backgroundDir() const { return m_backgroundDir; }
    QString tempImageFile() const { return m_tempImageFile; }
    int backgroundImageType() const { return m_backgroundImageType; }
    void setBackgroundImageType(int type) { m_backgroundImageType = type; }

    void chooseBackgroundColor();
    void chooseBackgroundImage();
    void clearBackgroundImage();
    void chooseTextureImage();
    void clearTextureImage();
    void saveImage();
    void setBackground(int mode);

private:
    // The texture covers the visible rectangle, in its own coordinates.
    void refreshTextureRect();
    // A chosen background file's folder becomes the current folder, the
    // offered folder and the setting.
    void rememberBackgroundDir(const QString &file);

    WorkSpace &m_page;
    BackgroundImageItem *m_backgroundImage = nullptr;
    BackgroundTextureItem *m_backgroundTexture = nullptr;
    QString m_backgroundImageFile;
    QString m_textureFile;
    QString m_backgroundDir;
    QString m_tempImageFile;
    int m_backgroundImageType = 0;
};
