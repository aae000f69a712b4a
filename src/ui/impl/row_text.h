// Rows of text in a fixed-pitch font drawn from their glyphs: every glyph
// of such a font has the same advance, so each character's glyph stands
// where laying the line out would put it, at its index times the advance.
// A row that changes on every cursor move (a table of readouts) is then
// drawn without being shaped again, and the characters that changed are
// found by their index.
#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>

class QWidget;

namespace uiimpl {

// The glyph of each character of `text` in `font` (when `glyphs` is given)
// and the advance of every one of them, which stand at x = index times the
// advance on the baseline of `raw`. False when the row must be laid out as
// a line: a font of varying advance or one that joins characters, or a
// character the font draws otherwise (no glyph of its own, another advance,
// a mark, a control or a right-to-left character).
bool fixedPitchGlyphs(const QFont& font, const QString& text, qreal& advance,
                      QList<quint32>* glyphs = nullptr, QRawFont* raw = nullptr);

// Room between a list row's edge and its text (the focus frame's margin and
// a pixel).
int rowTextMargin(const QWidget* view);

} // namespace uiimpl
