#include "library/book_walk.h"

#include <system_error>

#include <sys/stat.h>

#include "library/library.h"

namespace orv {

namespace fs = std::filesystem;

struct BookWalk::Level {
  std::string dir;
  fs::directory_iterator it;
  TCategory* category;  // where the files of this folder go; null at an import's top
  bool filesOnly;       // an imported sub-folder: its own folders are not walked
};

BookWalk::BookWalk(const BookImport& in, Kind kind, std::string dir, std::string category)
    : in_(in), kind_(kind), category_(std::move(category)) {
  if (kind_ == Kind::kAddTree) {
    target_ = FindCategory(in_.library, category_);
    if (!target_ || !enter(dir, target_, false)) done_ = true;
  } else if (!enter(dir, nullptr, false)) {
    done_ = true;
  }
}

BookWalk::~BookWalk() = default;

bool BookWalk::enter(const std::string& dir, TCategory* category, bool filesOnly) {
  if (kind_ == Kind::kAddTree) {
    // A link back up the tree would make the walk go round for ever.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (!visited_.emplace(st.st_dev, st.st_ino).second) return false;
  }
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return false;
  stack_.push_back(std::make_unique<Level>(Level{dir, std::move(it), category, filesOnly}));
  currentDir_ = dir;
  return true;
}

bool BookWalk::holds(TCategory* category, const std::string& path) {
  if (targetCount_ != category->count() || targetFiles_.empty()) {
    targetFiles_.clear();
    for (const TBook* b : category->books()) targetFiles_.insert(b->FileName);
    targetCount_ = category->count();
  }
  return targetFiles_.count(path) != 0;
}

void BookWalk::take(const Level& level, const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  const std::string path = JoinPath(level.dir, name);
  std::error_code ec;
  if (entry.is_directory(ec) && !ec) {
    if (kind_ == Kind::kAddTree) {
      enter(path, level.category, false);  // depth first, where it is met
    } else if (!level.category && name != TLibrary::kHistoryName) {
      bool created = false;
      TCategory* c = FindOrAddCategory(in_.library, name, &created);
      if (created) ++categoriesMade_;
      enter(path, c, true);
    }
    return;
  }
  // Files directly in an imported folder are not taken; only regular files
  // are books (a pipe named like one would block whoever opens it).
  if (!level.category || !IsSupportedBookFile(name)) return;
  if (!(entry.is_regular_file(ec) && !ec)) return;
  if (kind_ == Kind::kAddTree) {
    // The target went out of the library meanwhile: there is nothing to fill.
    if (in_.library.indexOf(target_) < 0) {
      done_ = true;
      return;
    }
    if (holds(target_, path)) return;
    AddBook(*target_, NewBook(in_.library, path, in_.speed, in_.messages, in_.now));
    targetFiles_.insert(path);
    targetCount_ = target_->count();
  } else {
    AddBook(*level.category, NewBook(in_.library, path, in_.speed, in_.messages, in_.now));
  }
  ++added_;
}

bool BookWalk::Step(std::size_t maxEntries) {
  for (std::size_t n = 0; n < maxEntries && !done_; ++n) {
    if (stack_.empty()) {
      done_ = true;
      break;
    }
    Level& top = *stack_.back();
    if (top.it == fs::directory_iterator()) {
      stack_.pop_back();
      currentDir_ = stack_.empty() ? std::string() : stack_.back()->dir;
      continue;
    }
    const fs::directory_entry entry = *top.it;
    std::error_code ec;
    top.it.increment(ec);
    if (ec) top.it = fs::directory_iterator();  // the rest of this folder is lost to us
    ++seen_;
    take(top, entry);
  }
  if (stack_.empty()) done_ = true;
  if (done_) stack_.clear();
  return !done_;
}

void BookWalk::Run() {
  while (Step(4096)) {
  }
}

}  // namespace orv
