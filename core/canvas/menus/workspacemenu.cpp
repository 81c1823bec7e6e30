/*
 * Builds a menu of eight actions, four at the top level and two in each of two submenus, and
 * passes each trigger on as a signal of the menu itself. The entries are created without text and
 * the constructor ends with retranslateUi(), which names them all, so a language change needs only
 * another call of it. setActionsEnabled() works through entries(), so a new action has to join
 * that list too.
 */
#include "canvas/menus/workspacemenu.h"

#include <QAction>

WorkSpaceMenu::WorkSpaceMenu(QWidget *parent)
    : QMenu(parent)
{
    m_paste = addAction(QString());
    m_selectAll = addAction(QString());
    m_clear = addAction(QString());
    addSeparator();
    m_backgroundColor = addAction(QString());
    m_imageMenu = addMenu(QString());
    m_chooseImage = m_imageMenu->addAction(QString());
    m_clearImage = m_imageMenu->addAction(QString());
    m_textureMenu = addMenu(QString());
    m_chooseTexture = m_textureMenu->addAction(QString());
    m_clearTexture = m_textureMenu->addAction(QString());

    // Signal to signal: the action's checked flag is dropped, as the menu's signals take no
    // argument.
    connect(m_paste, &QAction::triggered, this, &WorkSpaceMenu::paste);
    connect(m_selectAll, &QAction::triggered, this, &WorkSpaceMenu::selectAll);
    connect(m_clear, &QAction::triggered, this, &WorkSpaceMenu::clear);
    connect(m_backgroundColor, &QAction::triggered, this, &WorkSpaceMenu::setBackgroundColor);
    connect(m_chooseImage, &QAction::triggered, this, &WorkSpaceMenu::chooseBackgroundImage);
    connect(m_clearImage, &QAction::triggered, this, &WorkSpaceMenu::clearBackgroundImage);
    connect(m_chooseTexture, &QAction::triggered, this, &WorkSpaceMenu::chooseTextureImage);
    connect(m_clearTexture, &QAction::triggered, this, &WorkSpaceMenu::clearTextureImage);
    retranslateUi();
}

QList<QAction *> WorkSpaceMenu::entries() const
{
    // The two submenus are left out: with all the actions disabled they still open and show their
    // entries greyed.
    return {m_paste,       m_selectAll,  m_clear,         m_backgroundColor,
            m_chooseImage, m_clearImage, m_chooseTexture, m_clearTexture};
}

void WorkSpaceMenu::setActionsEnabled(bool enabled)
{
    for (QAction *a : entries())
        a->setEnabled(enabled);
}

void WorkSpaceMenu::retranslateUi()
{
    m_paste->setText(tr("Paste"));
    m_selectAll->setText(tr("Select All"));
    m_clear->setText(tr("Clear"));
    m_backgroundColor->setText(tr("Set Background Color"));
    m_imageMenu->setTitle(tr("Set Background Image"));
    m_chooseImage->setText(tr("Choose Background Image"));
    m_clearImage->setText(tr("Clear Background Image"));
    m_textureMenu->setTitle(tr("Set Background Texture"));
    m_chooseTexture->setText(tr("Choose Background Texture"));
    m_clearTexture->setText(tr("Clear Background Texture"));
}
