/*
 * Packs a dragged TDragFile into Qt MIME data and unpacks it again on a drop. Both directions
 * share one format name and pass the owner number to the codec. On a drop the program's own format
 * is tried before file URLs, so a drag carrying both comes back as the encoded record.
 */
#include "platform/drag_mime.h"

#include <QFileInfo>
#include <QList>
#include <QUrl>

#include "library/drag_file.h"
#include "platform/text_adapter.h"

namespace orv::gui {

namespace {

QString mimeType() {
  return QString::fromLatin1(kDragFileMimeType);
}

}  // namespace

QMimeData* DragFileMimeData(const TDragFile& drag, std::uint64_t owner, bool withUrls) {
  auto* data = new QMimeData;
  const std::string bytes = EncodeDragFile(drag, owner);
  data->setData(mimeType(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (withUrls) {
    QList<QUrl> urls;
    for (const std::string& f : drag.Files) urls << QUrl::fromLocalFile(PathText(f));
    data->setUrls(urls);
  }
  return data;
}

std::optional<TDragFile> DragFileFromMime(const QMimeData* data, std::uint64_t owner) {
  if (!data) return std::nullopt;
  if (data->hasFormat(mimeType())) {
    const QByteArray bytes = data->data(mimeType());
    // A failed decode ends here, with no second try through the URLs.
    return DecodeDragFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), owner);
  }
  if (!data->hasUrls()) return std::nullopt;
  TDragFile drag;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    // Folders and missing files are skipped singly, so a mixed drop still yields its regular
    // files.
    if (info.isFile()) drag.Files.push_back(PathBytes(info.absoluteFilePath()));
  }
  if (drag.Files.empty()) return std::nullopt;
  return drag;
}

}  // namespace orv::gui
