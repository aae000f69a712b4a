#include "ui/render.h"

#include <QImage>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"
#include "ui/impl/panel_frame.h"

int uiRenderPanel(int panel) {
    uiimpl::Panel* p = uiimpl::panelOf(panel);
    if (!p) return -1;
    p->frame->ensurePolished();
    for (QWidget* w : p->frame->findChildren<QWidget*>())
        if (auto* graph = dynamic_cast<uiimpl::GraphWidget*>(w)) graph->forgetLayers();
    uiimpl::forgetTimeAxisLabels();
    // Painted into an image kept from call to call, as a window's backing
    // store is kept between its repaints.
    QImage& target = uiimpl::st().renderTarget;
    const QSize size = p->frame->size() * p->frame->devicePixelRatioF();
    if (size.isEmpty()) return -1;
    if (target.size() != size) target = QImage(size, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(p->frame->devicePixelRatioF());
    target.fill(Qt::transparent);
    p->frame->render(&target);
    return 0;
}
