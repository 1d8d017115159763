#pragma once
// The two kinds of control the main window's strips are made of: flat tool
// buttons that never take the focus, and labels that show their text as
// plain text. Both carry the objectName the localizer finds them by.

#include <QString>

class QColor;
class QLabel;
class QToolButton;
class QWidget;

namespace orv::gui {

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& caption);
QLabel* PlainLabel(QWidget* parent, const char* name, const QString& caption = {});
// The colour of a control's text, whichever palette role its style draws it in.
void SetTextColor(QWidget* w, const QColor& color);
// The colour a language file gave a control's text (Font.Color): the window's
// own colouring, which follows the options, leaves such a control alone.
void SetLanguageTextColor(QWidget* w, const QColor& color);
// The window's colour for a control's text, unless a language file set one.
void SetStyleTextColor(QWidget* w, const QColor& color);
// Bold on top of whatever font the control inherits, so a change of the
// interface font still reaches it.
void MakeBold(QWidget* w);

}  // namespace orv::gui
