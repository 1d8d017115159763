// Opening a book: its text made once and held while it is open, the session
// reading that text as it reads a file, the history and the tables as for a
// text, and the chapters over the text's positions.
#include <algorithm>
#include <filesystem>

#include "app/reader_core.h"
#include "books/book_reader.h"
#include "common/file_names.h"
#include "common/user_interface.h"
#include "settings/reading_history.h"
#include "tables/table_registry.h"

namespace orv {

namespace {
const std::vector<books::BookChapter> kNoChapters;
}

std::string ReaderCore::bookCacheDir() const {
  const std::string ini = settingsPath();
  const std::size_t slash = ini.rfind('/');
  return (slash == std::string::npos ? std::string(".") : ini.substr(0, slash)) + "/books";
}

bool ReaderCore::openBook(const std::string& path) {
  const books::BookStamp stamp = books::StampOf(path);
  // The end of the text opens the book again: the same file, the same text.
  if (!(book_ && book_->path == path && book_->stamp == stamp)) {
    std::optional<books::CachedBook> kept = books::LoadCachedBook(bookCacheDir(), path, stamp);
    if (!kept) {
      books::BookResult read = books::ReadBook(path);
      if (!read.book) {
        dialogs_.ShowMessage(messages_.Text(Msg::OVError),
                             "The book " + path + " cannot be read: " + read.error + ".");
        return false;
      }
      kept.emplace();
      kept->book = std::move(*read.book);
      // Kept in the books folder, the text is read as a file is, and no
      // more of it stays in memory; where it cannot be kept it is read
      // from memory.
      if (auto file = books::StoreCachedBook(bookCacheDir(), path, stamp, kept->book)) {
        kept->textPath = *file;
        kept->book.text.reset();
      }
    }
    book_ = OpenBook{std::move(kept->book), kept->textPath, path, stamp};
  }
  if (!chapterFollower_) {
    chapterFollower_ = std::make_unique<ChapterFollower>(*this);
    views_.Subscribe(chapterFollower_.get(), kViewPositionBar);
  }
  const bool opened = book_->textFile.empty() ? session_->OpenBook(path, book_->book.text)
                                              : session_->OpenBookFile(path, book_->textFile);
  if (!opened) {
    book_.reset();
    return false;
  }
  shownChapter_ = -2;
  startupText_.reset();
  applyHistory(path, nullptr);
  SetCurrentBook(CurrentBook());
  session_->ShowOpenedText();
  FollowChapter();
  if (session_->running()) beginLogSession();
  return true;
}

void ReaderCore::SetCurrentBook(TBook* book) {
  history_->SetCurrentBook(book);
  if (book && book_ && session_->bookOpen() && book->FileName == book_->path) {
    book->Size = static_cast<std::int32_t>(session_->fileSize());
  }
}

bool ReaderCore::followBookEncoding() {
  if (!book_ || !session_->bookOpen() || session_->fileName() != book_->path) return false;
  return tables_->SelectTableForEncoding(book_->book.encoding);
}

const std::vector<books::BookChapter>& ReaderCore::chapters() const {
  if (!book_ || !session_->bookOpen() || session_->fileName() != book_->path) return kNoChapters;
  return book_->book.chapters;
}

int ReaderCore::CurrentChapter() const {
  return chapterAt(session_->position());
}

int ReaderCore::chapterAt(std::int64_t at) const {
  const auto& list = chapters();
  const auto after =
      std::upper_bound(list.begin(), list.end(), at,
                       [](std::int64_t p, const books::BookChapter& c) { return p < c.position; });
  return static_cast<int>(after - list.begin()) - 1;
}

bool ReaderCore::GoToChapter(int index) {
  const auto& list = chapters();
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  session_->SeekTo(list[static_cast<std::size_t>(index)].position);
  FollowChapter();
  return true;
}

bool ReaderCore::NextChapter() {
  return GoToChapter(CurrentChapter() + 1);
}

bool ReaderCore::PreviousChapter() {
  const int current = CurrentChapter();
  return GoToChapter(current > 0 ? current - 1 : 0);
}

void ReaderCore::FollowChapter() {
  followChapterAt(session_->position());
}

void ReaderCore::followChapterAt(std::int64_t position) {
  if (!session_->bookOpen()) return;
  const int current = chapterAt(position);
  if (current == shownChapter_) return;
  shownChapter_ = current;
  std::string label = FileNamePart(session_->fileName());
  if (current >= 0) label += " \u00b7 " + chapters()[static_cast<std::size_t>(current)].title;
  session_->labels().FileLabel = label;
  views_.Changed(kViewFile);
}

}  // namespace orv
