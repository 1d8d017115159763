// Any byte sequence is a valid text: none of these may crash, hang or grow
// memory; each reading ends at the end of the text.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "settings/option_keys.h"
#include "support/reading.h"

namespace orv {
namespace {

struct HostileCase {
  const char* name;
  std::string bytes;
};

// The fixed seed makes the same bytes on every run, so a failure of the "binary" case can be
// repeated. Masking with 0xff keeps the low eight bits of each draw, so zero bytes and bytes above
// 127 can occur too.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

// GoogleTest finds this overload through the argument's namespace and prints the case by name
// instead of dumping the struct's raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, ReadsToTheEnd) {
  for (bool multiple : {false, true}) {
    // A new Reading for each delimiter setting keeps position, options and labels of the first
    // pass out of the second.
    test::Reading r;
    r.core.ApplyOption(OptionKey::MultipleDelimiters, multiple);
    r.core.ApplyOption(OptionKey::MinLength, -5);  // word ends with nothing to show
    r.Open(GetParam().bytes);
    const auto steps = r.ReadAll();
    // The limit matters most for input without a break: the ten megabyte line has to come out in
    // pieces of at most kWordBufferSize.
    for (const auto& s : steps) EXPECT_LE(s.after.size(), kWordBufferSize);
    EXPECT_FALSE(r.core.session().running());
    EXPECT_EQ(r.core.session().labels().StatusLabel, "End of file reached");
  }
}

const HostileCase kHostileCases[] = {
    {"binary", randomBytes(300'000, 7)},
    {"nul_bytes", std::string(100'000, '\0')},
    {"ends_inside_a_tag", "word <b class=\"x"},
    {"ends_inside_tag_name", "word <scri"},
    {"script_never_closes", "<script>" + std::string(500'000, 'a')},
    {"script_closes_with_other_tags_only", "<script>a<b>c</b> <i x>" + std::string(1000, '<')},
    {"entity_at_the_very_end", "word &n"},
    {"hyphen_at_the_very_end", "word -"},
    {"ten_megabyte_line", std::string(10 * 1024 * 1024, 'q')},
    {"huge_tag_name", "<" + std::string(2'000'000, 'T') + ">after words "},
    {"angle_brackets_only", std::string(200'000, '<')},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(kHostileCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv
