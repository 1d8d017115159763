#pragma once
// The one place where core's byte strings meet Qt's text: words as drawn, the
// program's own 8-bit texts (messages, captions), file names and paths. Code
// pages and path encodings are decided here and nowhere else in the GUI.

#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

namespace orv {
class TableRegistry;
}

namespace orv::gui {

// Bytes that passed through the current character table, as screen text: the
// code page of the table's language and the option Charset decide (the
// registry's decoder).
QString DrawnText(std::string_view bytes, TableRegistry& tables);

// A text the program composed itself (a message, a status word, a statistics
// box that quotes a file name): UTF-8 when it is valid UTF-8, else Latin-1, so
// a file name from the file system shows as the file manager shows it.
QString UiText(std::string_view text);

// A label's caption under the character set its font was given: 1 (the
// interface's own) shows program text, every other set shows drawn bytes.
QString LabelText(std::string_view bytes, int charset, TableRegistry& tables);

// Paths: core's byte strings are the file system's own names.
QString PathText(const std::string& path);
std::string PathBytes(const QString& path);
// The path of a file:// URL (percent escapes decoded into the file system's
// bytes); nothing for any other URL, which names no local file.
std::optional<std::string> LocalFilePath(const QUrl& url);

// A QString the program wrote itself (a dialog's answer, a menu caption) back
// to core's 8-bit text.
std::string ProgramBytes(const QString& text);

}  // namespace orv::gui
