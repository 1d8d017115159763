#include "common/view_change.h"

#include <algorithm>
#include <vector>

namespace orv {

void ViewNotifier::Subscribe(ViewSubscriber* subscriber, unsigned mask) {
  for (Entry& e : entries_) {
    if (e.subscriber == subscriber) {
      e.mask = mask;
      return;
    }
  }
  entries_.push_back({subscriber, mask});
}

void ViewNotifier::Unsubscribe(ViewSubscriber* subscriber) {
  for (Entry& e : entries_) {
    if (e.subscriber == subscriber) e.subscriber = nullptr;
  }
  // While subscribers are being told the list keeps its places; the empty
  // ones go when the telling is over.
  if (delivering_ == 0) compact();
}

void ViewNotifier::compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.subscriber == nullptr; });
}

void ViewNotifier::Changed(unsigned what) {
  if (what == 0) return;
  if (depth_ > 0) {
    pending_ |= what;
    return;
  }
  deliver(what);
}

void ViewNotifier::deliver(unsigned what) {
  // By index: a subscriber may subscribe another one while it is told.
  ++delivering_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry e = entries_[i];
    const unsigned mine = what & e.mask;
    if (e.subscriber && mine != 0) e.subscriber->ViewChanged(mine);
  }
  if (--delivering_ == 0) compact();
}

ViewNotifier::Batch::~Batch() {
  if (--notifier_.depth_ > 0) return;
  const unsigned what = notifier_.pending_;
  notifier_.pending_ = 0;
  if (what) notifier_.deliver(what);
}

}  // namespace orv
