#pragma once
// The one place where core's byte strings meet Qt's text: words as drawn, the
// program's own 8-bit texts (messages, captions), file names and paths. Code
// pages and path encodings are decided here and nowhere else in the GUI.

#include <QString>
#include <string>
#include <string_view>

namespace orv::gui {

// Bytes that passed through the current character table, as screen text. The
// table's code page is not known here yet, so the bytes are read as Latin-1.
QString DrawnText(std::string_view bytes);

// A text the program composed itself (a message, a status word, a statistics
// box that quotes a file name): UTF-8 when it is valid UTF-8, else Latin-1, so
// a file name from the file system shows as the file manager shows it.
QString UiText(std::string_view text);

// A label's caption under the character set its font was given: 1 (the
// interface's own) shows program text, every other set shows drawn bytes.
QString LabelText(std::string_view bytes, int charset);

// Paths: core's byte strings are the file system's own names.
QString PathText(const std::string& path);
std::string PathBytes(const QString& path);

// A QString the program wrote itself (a dialog's answer, a menu caption) back
// to core's 8-bit text.
std::string ProgramBytes(const QString& text);

}  // namespace orv::gui
