#pragma once

#include "core_global.h"

#include <QMenu>

// The shared context menu of an empty spot of a page; its actions only emit.
class CORE_EXPORT WorkSpaceMenu : public QMenu
{
    Q_OBJECT
public:
    explicit WorkSpaceMenu(QWidget *parent = nullptr);

    // All eight actions.
    void setActionsEnabled(bool enabled);
    void retranslateUi();

    QList<QAction *> entries() const;

signals:
    void paste();
    void selectAll();
    void clear();
    void setBackgroundColor();
    void chooseBackgroundImage();
    void clearBackgroundImage();
    void chooseTextureImage();
    void clearTextureImage();

private:
    QMenu *m_imageMenu;
    QMenu *m_textureMenu;
    QAction *m_paste, *m_selectAll, *m_clear, *m_backgroundColor;
    QAction *m_chooseImage, *m_clearImage, *m_chooseTexture, *m_clearTexture;
};
