/*
 * Decides whether a text can be drawn as single glyphs at one constant step, and hands out those
 * glyphs so that the caller need not lay out a line. fixedPitchGlyphs gets the font's entry from
 * the list shared through st().rowFonts; the entry tests its font once, then maps the text
 * character by character. One character without a fitting glyph makes the whole text fail. The
 * side margin of row text is worked out separately, from the widget style.
 */
#include "ui/impl/row_text.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <deque>

#include "ui/impl/engine.h"

namespace uiimpl {

namespace {

// Characters whose glyph a line lays out as the font's own, one for one.
bool plainCharacter(QChar ch) {
    // A tab has no width of its own, half a surrogate pair is no character, and a mark joins the
    // one before it.
    if (ch.unicode() < 0x20 || ch.isSurrogate() || ch.isMark() || ch.category() == QChar::Other_Format)
        return false;
    switch (ch.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON: return true;
    default: return false;
    }
}

} // namespace

// One font's glyphs, each character looked up once (0: laid out as a line).
class FontGlyphs {
public:
    bool take(const QFont& font) {
        // font_ starts as a default QFont, which may equal the font asked for, so taken_ tells
        // whether it was measured. A refusal is remembered too.
        if (taken_ && font == font_) return usable_;
        taken_ = true;
        font_ = font;
        glyphs_.clear();
        usable_ = QFontInfo(font).fixedPitch();
        if (usable_) raw_ = QRawFont::fromFont(font);
        usable_ = usable_ && raw_.isValid();
        if (usable_) {
            // Zero sets the step the other glyphs must match; advance_ is not yet set for this
            // font, hence no width test here.
            const quint32 zero = glyph(QLatin1Char('0'), true);
            QPointF step;
            usable_ = zero != 0 && raw_.advancesForGlyphIndexes(&zero, &step, 1) && step.x() > 0;
            advance_ = step.x();
        }
        // Comes last because the test reads raw_ and advance_.
        usable_ = usable_ && shapesOneForOne();
        return usable_;
    }
    const QFont& font() const { return font_; }
    const QRawFont& raw() const { return raw_; }
    qreal advance() const { return advance_; }
    quint32 glyph(QChar ch, bool any = false) {
        const auto kept = glyphs_.constFind(ch.unicode());
        if (kept != glyphs_.constEnd()) return *kept;
        quint32 g = 0;
        int count = 1;
        QPointF step;
        if (plainCharacter(ch) && raw_.glyphIndexesForChars(&ch, 1, &g, &count) && count == 1 && g != 0 &&
            raw_.advancesForGlyphIndexes(&g, &step, 1) && (any || step.x() == advance_)) {
            glyphs_.insert(ch.unicode(), g);
            return g;
        }
        // Failures are kept as 0 as well, so a missing character is looked up once.
        glyphs_.insert(ch.unicode(), 0);
        return 0;
    }

private:
    // A font that joins characters (ligatures of "->", "!=", "fi") shapes
    // them otherwise than one glyph each: such a font is laid out as lines.
    bool shapesOneForOne() {
        const QString sample = QStringLiteral("->=<!=ffi fl www 0x-- ::") + QChar(0x2014);
        QTextLayout line(sample, font_);
        line.beginLayout();
        line.createLine();
        line.endLayout();
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != sample.size()) return false;
        const QList<quint32> shaped = runs[0].glyphIndexes();
        const QList<QPointF> at = runs[0].positions();
        // With an advance of 8, the third character must sit exactly 16 from the first.
        for (int i = 0; i < sample.size(); ++i)
            if (shaped[i] != glyph(sample[i]) || at[i].x() - at[0].x() != i * advance_) return false;
        return true;
    }

    bool taken_ = false, usable_ = false;
    QFont font_;
    QRawFont raw_;
    qreal advance_ = 0;
    QHash<char16_t, quint32> glyphs_;
};

namespace {

// The fonts of the last rows drawn, the latest first.
FontGlyphs& glyphsFor(const QFont& font) {
    std::deque<std::shared_ptr<FontGlyphs>>& fonts = st().rowFonts;
    constexpr std::size_t kFonts = 8;
    const auto kept = std::find_if(fonts.begin(), fonts.end(),
                                   [&](const std::shared_ptr<FontGlyphs>& f) { return f->font() == font; });
    if (kept != fonts.end()) return **kept;
    // At eight fonts the entry added longest ago goes; a hit above does not reorder the list.
    if (fonts.size() == kFonts) fonts.pop_back();
    fonts.push_front(std::make_shared<FontGlyphs>());
    fonts.front()->take(font);
    return *fonts.front();
}

} // namespace

bool fixedPitchGlyphs(const QFont& font, const QString& text, qreal& advance, QList<quint32>* glyphs,
                      QRawFont* raw) {
    FontGlyphs& kept = glyphsFor(font);
    if (!kept.take(font)) return false;
    advance = kept.advance();
    if (glyphs) glyphs->resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const quint32 g = kept.glyph(text[i]);
        // By now advance and part of glyphs are written, so they count only when the result is
        // true.
        if (g == 0) return false;
        if (glyphs) (*glyphs)[i] = g;
    }
    if (raw) *raw = kept.raw();
    return true;
}

// A null view falls back to the application's style.
int rowTextMargin(const QWidget* view) {
    const QStyle* style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

} // namespace uiimpl
