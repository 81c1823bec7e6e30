#pragma once

#include "canvas/page/view.h"
#include "pagefixture.h"

#include <QSize>

// A host page shown through a frameless View of the given size.
struct ShownPage : PageFixture
{
    explicit ShownPage(const QSize &size = QSize(600, 400))
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(size);
        view.setWorkspace(page);
        view.show();
    }
    View view;
};
