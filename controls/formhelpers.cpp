/*
 * Builds tool and dialog buttons with object names set from Latin-1 names, and wires clicks
 * through core::reportErrors so that a handler's error is shown against the button's window.
 * Dialog buttons have a fixed size and are not auto-default.
 */
#include "formhelpers.h"

#include "core/imagelist.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace controls {

QToolButton* addToolButton(QToolBar* bar, const char* name, const QIcon& icon, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QToolButton* addToolButton(QToolBar* bar, const char* name, int image, const QString& hint) {
    return addToolButton(bar, name, core::ImgLstIcon(image), hint);
}

QPushButton* addDialogButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(75, 30);
    // Without this, a dialog button would become the default while it has the focus and take
    // Enter.
    b->setAutoDefault(false);
    return b;
}

void onClick(QAbstractButton* button, std::function<void()> handler) {
    // The button is the connection's context object, so the connection ends when the button is
    // destroyed; the handler is moved into the lambda.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, handler = std::move(handler)] { core::reportErrors(button, handler); });
}

} // namespace controls
