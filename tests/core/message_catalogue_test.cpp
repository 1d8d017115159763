/*
 * Checks the catalogue's table of keys and default texts, and what a refresh does to it. The table
 * must keep its order and hold no key twice. A new catalogue already answers with the defaults, by
 * Msg value or by key string; a refresh replaces them with what a callback returns, and
 * SetDefaults brings them back.
 */
#include "localization/message_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace orv {
namespace {

TEST(MessageCatalogue, KeysInRefreshOrderWithTheirDefaults) {
  // The 67 messages of the program, then the one of a failed settings write,
  // then those of the features added since.
  const auto& defs = MessageCatalogue::Definitions();
  ASSERT_GE(defs.size(), 68u);
  EXPECT_EQ(defs.front().key, "LoadingFile");
  // Indexes count from zero, so 66 is the 67th message; an entry inserted ahead of it shifts both
  // positions and fails here.
  EXPECT_EQ(defs[66].key, "SelectDirectory");
  EXPECT_EQ(defs[67].key, "CannotSaveConfigFile");
  // The set drops repeats, so a key defined twice makes it smaller than the table.
  std::set<std::string_view> keys;
  for (const auto& d : defs) keys.insert(d.key);
  EXPECT_EQ(keys.size(), defs.size());

  MessageCatalogue m;
  EXPECT_EQ(m.Text(Msg::OVError), "Orvandelle :: Error");
  EXPECT_EQ(m.Text(Msg::sec), " sec");
  EXPECT_EQ(m.Text(Msg::Coding), "Coding: ");
  EXPECT_EQ(m.Text(Msg::Sound), "");
  EXPECT_EQ(m.Text(Msg::NoFreqDistribution),
            "There's no frequency distribution data presented. \n          Would you like to "
            "generate it?");
  EXPECT_EQ(m.Text(Msg::SureClearHistory), "    Are you sure you want to clear history?  \n");
  EXPECT_EQ(m.Text("Underscores").substr(0, 52),
            "  Handle underscores. In some texts words like \"t_h_");
  EXPECT_EQ(m.Text("NoSuchKey"), "");
  EXPECT_EQ(MessageCatalogue::FindKey("kb"), Msg::kb);
  EXPECT_FALSE(MessageCatalogue::FindKey("KB"));  // keys are exact
}

TEST(MessageCatalogue, RefreshTakesTranslationsAndKeepsDefaultsForTheRest) {
  MessageCatalogue m;
  std::vector<std::string> asked;
  // The callback's result is stored as it is, so returning def is how an untranslated message
  // keeps its default.
  m.RefreshMessages([&](std::string_view key, std::string_view def) {
    asked.emplace_back(key);
    if (key == "Paused") return std::string("Pause");
    if (key == "Ready") return std::string();
    return std::string(def);
  });
  EXPECT_EQ(asked.size(), MessageCatalogue::Definitions().size());
  EXPECT_EQ(asked[0], "LoadingFile");
  EXPECT_EQ(m.Text(Msg::Paused), "Pause");
  EXPECT_EQ(m.Text(Msg::Ready), "");  // an empty entry gives an empty text
  EXPECT_EQ(m.Text(Msg::FileLoaded), "File loaded");
  m.SetDefaults();
  EXPECT_EQ(m.Text(Msg::Paused), "Paused");
}

}  // namespace
}  // namespace orv
