#include "ui/render.h"

#include <QPixmap>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"
#include "ui/impl/panel_frame.h"

int uiRenderPanel(int panel) {
    uiimpl::Panel* p = uiimpl::panelOf(panel);
    if (!p) return -1;
    p->frame->ensurePolished();
    for (QWidget* w : p->frame->findChildren<QWidget*>())
        if (auto* graph = dynamic_cast<uiimpl::GraphWidget*>(w)) graph->forgetLayers();
    const QPixmap image = p->frame->grab();
    return image.isNull() ? -1 : 0;
}
