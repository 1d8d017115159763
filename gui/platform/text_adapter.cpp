/*
 * Converts between the program's byte strings and QString. Shown text is decoded as UTF-8, as
 * Latin-1 or through the table registry, while file names use QFile's own encoding in both
 * directions.
 */
#include "platform/text_adapter.h"

#include <QFile>
#include <QStringDecoder>

#include "tables/table_registry.h"

namespace orv::gui {

QString DrawnText(std::string_view bytes, TableRegistry& tables) {
  return QString::fromStdString(tables.ScreenText(bytes));
}

QString UiText(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  // One bad sequence sends the whole text to Latin-1, where every byte is a character: byte E9
  // before a space is not UTF-8 and comes out as é.
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString LabelText(std::string_view bytes, int charset, TableRegistry& tables) {
  // Charset 1 bypasses the tables; every other value goes through them.
  return charset == 1 ? UiText(bytes) : DrawnText(bytes, tables);
}

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathBytes(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<std::string> LocalFilePath(const QUrl& url) {
  if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
  // A file URL carries the name's bytes percent-encoded: decoded as bytes, a
  // name that is not UTF-8 stays the file system's own.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (bytes.isEmpty()) return std::nullopt;
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The result is UTF-8 whatever the locale, unlike PathBytes, which follows QFile's encoding for
// names.
std::string ProgramBytes(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace orv::gui
