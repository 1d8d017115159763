/*
 * Joins the system's license texts into one sample and repeats it into a temporary file named
 * after minBytes, which later calls reuse if it is still large enough.
 */
#include "corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace orv::bench {

std::string RealTextCorpus(std::int64_t minBytes) {
  namespace fs = std::filesystem;
  const fs::path out =
      fs::temp_directory_path() / ("orv-corpus-" + std::to_string(minBytes) + ".txt");
  std::error_code ec;
  if (fs::exists(out, ec) && static_cast<std::int64_t>(fs::file_size(out, ec)) >= minBytes) {
    return out.string();
  }
  std::string sample;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator("/usr/share/common-licenses", ec)) {
    if (e.is_regular_file() && !e.is_symlink()) files.push_back(e.path());
  }
  // Directory order is unspecified; sorting keeps the sample the same between builds.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    sample += s.str();
  }
  // An empty sample would also keep the loop below from ever advancing.
  if (sample.empty()) throw std::runtime_error("no text under /usr/share/common-licenses");
  const fs::path tmp = out.string() + ".part";
  {
    std::ofstream o(tmp, std::ios::binary);
    // Only whole samples are written, so 100 bytes asked of a 30-byte sample give 120.
    for (std::int64_t written = 0; written < minBytes;
         written += static_cast<std::int64_t>(sample.size())) {
      o.write(sample.data(), static_cast<std::streamsize>(sample.size()));
    }
  }
  fs::rename(tmp, out);
  return out.string();
}

}  // namespace orv::bench
