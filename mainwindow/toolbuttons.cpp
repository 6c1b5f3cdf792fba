/*
 * Helpers that add an auto-raised tool button with an image-list icon to a toolbar, and that run a
 * click handler inside core::reportErrors.
 */
#include "toolbuttons.h"

#include "core/imagelist.h"
#include "core/reporterrors.h"

#include <QToolBar>
#include <QToolButton>

QToolButton* addToolButton(QToolBar* bar, const char* name, int image, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ImgLstIcon(image));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

void onClick(QToolButton* button, std::function<void()> handler) {
    // The button is the connection's context, so the handler goes away with the button.
    QObject::connect(button, &QToolButton::clicked, button,
                     [handler = std::move(handler)] { core::reportErrors(handler); });
}
