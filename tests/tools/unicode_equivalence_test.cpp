// The same real text read by orvandelle-tool words in UTF-8 through the
// "UTF-8" table and in its language's Windows code page through the built-in
// Windows table: step for step the same waits and the same words, where each
// UTF-8 word, put into the code page and drawn through the Windows table, is
// the 8-bit reading's word. The 8-bit texts are made from the stored UTF-8
// ones with iconv.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tables/code_pages.h"

namespace orv {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string convert(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
  std::string out(text.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(text.data());
  std::size_t srcLeft = text.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<std::size_t>(-1)) << "not all of the text is in " << to;
  out.resize(out.size() - dstLeft);
  return out;
}

struct Step {
  std::string extra, wait, main;
};

std::vector<Step> words(const std::string& args) {
  const std::string command = std::string(ORV_TOOL) + " words " + args + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    out.append(buffer.data(), n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  std::vector<Step> steps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto a = line.find('\t');
    const auto b = line.find('\t', a + 1);
    steps.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return steps;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

struct Text {
  const char* file;
  const char* language;
  int windowsPage;
  int oemPage;
};

TEST(UnicodeEquivalence, RealTextsReadTheSameInUtf8AndInTheirCodePage) {
  const Text texts[] = {{"russian.txt", "Russian.data", 1251, 866},
                        {"ukrainian.txt", "Russian.data", 1251, 866},
                        {"german.txt", "Latin1.data", 1252, 850},
                        {"english.txt", "Latin1.data", 1252, 850},
                        {"polish.txt", "Latin2.data", 1250, 852}};
  test::TempDir dir;
  // The defaults, and delimiters of their own for the dashes, the no-break
  // space and the closing guillemet (their bytes in each code page).
  std::string ini;
  for (const char* d :
       {"SPACE\r\n0x20\r\n100", "ENTER\r\n10\r\n100", "COMMA\r\n44\r\n120", "STOP\r\n46\r\n130",
        "EMDASH\r\n0xFFFFFF97\r\n210", "ENDASH\r\n0xFFFFFF96\r\n170", "NBSP\r\n0xFFFFFFA0\r\n90",
        "GUILLEMET\r\n0xFFFFFFBB\r\n190"}) {
    ini += std::string("[DELIMITER]\r\n") + d + "\r\n\r\n";
  }
  const std::string delimiters = dir.write("delimiters.ini", ini);
  const std::string optionSets[] = {
      "", "--ini " + delimiters,
      "--min-length 0 --max-length 5 --multiple-delimiters --font-size 90 --screen-width 700"};
  for (const Text& t : texts) {
    const std::string utf8 = readFile(std::string(ORV_FIXTURES_DIR) + "/texts/" + t.file);
    const std::string page = "CP" + std::to_string(t.windowsPage);
    const std::string utf8File = dir.write("utf8.txt", utf8);
    const std::string eightBitFile = dir.write("8bit.txt", convert(utf8, "UTF-8", page.c_str()));
    std::array<unsigned char, 256> windowsTable{};
    ASSERT_TRUE(BuildConversionTable(t.windowsPage, t.oemPage, windowsTable));
    const std::string language = std::string("--language ") + ORV_DATA_DIR + "/" + t.language;
    for (const std::string& options : optionSets) {
      const std::vector<Step> eightBit =
          words(options + " " + language + " --table " +
                quoted("Windows codepage (" + std::string(t.language) + ")") + " " + eightBitFile);
      const std::vector<Step> unicode =
          words(options + " " + language + " --table UTF-8 " + utf8File);
      ASSERT_GT(eightBit.size(), 60u) << t.file;
      ASSERT_EQ(unicode.size(), eightBit.size()) << t.file << " " << options;
      for (std::size_t k = 0; k < unicode.size(); ++k) {
        SCOPED_TRACE(std::string(t.file) + " " + options + ", step " + std::to_string(k));
        EXPECT_EQ(unicode[k].extra, eightBit[k].extra);
        EXPECT_EQ(unicode[k].wait, eightBit[k].wait);
        std::string drawn = convert(unicode[k].main, "UTF-8", page.c_str());
        for (char& c : drawn) c = static_cast<char>(windowsTable[static_cast<unsigned char>(c)]);
        EXPECT_EQ(drawn, eightBit[k].main) << unicode[k].main;
      }
      // --utf8 prints a UTF-8 reading's words as they are.
      const std::vector<Step> screen =
          words("--utf8 " + options + " " + language + " --table UTF-8 " + utf8File);
      ASSERT_EQ(screen.size(), unicode.size());
      for (std::size_t k = 0; k < screen.size(); ++k) EXPECT_EQ(screen[k].main, unicode[k].main);
    }
  }
}

}  // namespace
}  // namespace orv
