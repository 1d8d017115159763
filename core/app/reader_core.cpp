#include "app/reader_core.h"

#include "common/user_interface.h"

namespace orv {

ReaderCore::ReaderCore(UserDialogs& dialogs, std::string baseDir)
    : dialogs_(dialogs), baseDir_(std::move(baseDir)) {
  session_ = std::make_unique<ReadingSession>(settings, delimiters, rules, messages, dialogs_, this);
  tables_ = std::make_unique<TableRegistry>(settings, messages, dialogs_, baseDir_, this);
}

ReaderCore::~ReaderCore() = default;

std::string ReaderCore::CurrentTableName() {
  const TCoding* table = tables_->current();
  return table ? table->name : std::string();
}

void ReaderCore::SetStatusText(const std::string& text) {
  session_->labels().StatusLabel = text;
  ViewChanged(kViewStatus);
}

void ReaderCore::InstallRules() { InstallDefaultRules(rules, messages); }

void ReaderCore::InstallDefaultDelimitersIfNone() {
  if (delimiters.empty()) InstallDefaultDelimiters(delimiters, settings.ExclusionTags);
}

void ReaderCore::MirrorRulesToSettings() {
  settings.Hyphens = RuleEnabled(rules, kHyphens);
  settings.Underscores = RuleEnabled(rules, kUnderscores);
  settings.Emdashes = RuleEnabled(rules, kEmdashes);
  settings.HTMLTags = RuleEnabled(rules, kHtmlTags);
}

}  // namespace orv
