// Opening a book: its text made once and held while it is open, the session
// reading that text as it reads a file, the history and the tables as for a
// text, and the chapters over the text's positions.
#include <algorithm>
#include <filesystem>
#include <limits>

#include "app/reader_core.h"
#include "books/book_reader.h"
#include "common/file_names.h"
#include "common/user_interface.h"

namespace orv {

namespace {
const std::vector<books::BookChapter> kNoChapters;
}

bool ReaderCore::openBook(const std::string& path) {
  std::error_code ec;
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
  const auto modified = static_cast<std::int64_t>(
      std::filesystem::last_write_time(path, ec).time_since_epoch().count());
  // The end of the text opens the book again: the same file, the same text.
  if (!(book_ && book_->path == path && book_->size == size && book_->modified == modified)) {
    books::BookResult read = books::ReadBook(path);
    if (!read.book) {
      dialogs_.ShowMessage(messages_.Text(Msg::OVError),
                           "The book " + path + " cannot be read: " + read.error + ".");
      return false;
    }
    if (static_cast<std::int64_t>(read.book->text->size()) >
        std::numeric_limits<std::int32_t>::max()) {
      dialogs_.ShowMessage(messages_.Text(Msg::OVError),
                           "The book is too large to read: positions end at 2 GB.\n" + path);
      return false;
    }
    book_ = OpenBook{std::move(*read.book), path, size, modified};
  }
  if (!chapterFollower_) {
    chapterFollower_ = std::make_unique<ChapterFollower>(*this);
    views_.Subscribe(chapterFollower_.get(), kViewPositionBar);
  }
  session_->OpenBook(path, book_->book.text);
  shownChapter_ = -2;
  applyHistory(path, nullptr);
  SetCurrentBook(CurrentBook());
  session_->ShowOpenedText();
  FollowChapter();
  return true;
}

void ReaderCore::SetCurrentBook(TBook* book) {
  history_->SetCurrentBook(book);
  if (book && book_ && session_->bookOpen() && book->FileName == book_->path) {
    book->Size = static_cast<std::int32_t>(book_->book.text->size());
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
