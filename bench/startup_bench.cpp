// Start-up as the user sees it: from the exec of a program to the map of its
// top-level window on the X server of DISPLAY, measured from outside the
// program. Three cases, run in turns so that a drift of the machine touches
// them alike:
//   reference  startup_reference, one label in a window: what any Qt program pays;
//   text-1mb   orvandelle with a 10 000-book ov.ini whose last text has 1 MB;
//   text-100mb the same with a last text of 100 MB.
// Each orvandelle case runs a copy of the program in a folder of its own with
// its ov.ini and the table files (the program takes its folder from its own
// executable's path, so a symbolic link would lead it back to the build tree).
// The windows are killed once mapped, so ov.ini stays as it was made.
//
// Usage: startup_bench [--runs N] [--bin FOLDER] [--keep]
//   --bin  the folder of orvandelle, startup_reference and the *.data files
//          (default: this program's folder)
//   --keep leave the temporary folder in place and print its path
// No window manager is needed: the map of a top-level window is seen as a
// MapNotify on the root window (scripts/measure-startup.sh starts Xvfb).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "large_library.h"
#include "settings/option_keys.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Case {
  std::string name;
  fs::path program;
  std::vector<double> ms;
};

std::string ownFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

void writeText(const fs::path& path, std::size_t size) {
  static const std::string kSentence = "Reading one word at a time, the eyes stay still. ";
  std::string block;
  while (block.size() < 1024 * 1024) block += kSentence;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(2);
  }
  for (std::size_t left = size; left > 0;) {
    const std::size_t n = std::min(left, block.size());
    std::fwrite(block.data(), 1, n, f);
    left -= n;
  }
  std::fclose(f);
}

// A folder that runs as the program's own: a copy of orvandelle, the table
// files, a text of textSize bytes and an ov.ini with the large library whose
// last text it is.
fs::path prepareReader(const fs::path& root, const std::string& name, const fs::path& bin,
                       std::size_t textSize) {
  const fs::path dir = root / name;
  fs::create_directories(dir);
  fs::copy_file(bin / "orvandelle", dir / "orvandelle");
  for (const auto& entry : fs::directory_iterator(bin)) {
    if (entry.path().extension() == ".data")
      fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  const fs::path text = dir / "text.txt";
  writeText(text, textSize);
  orv::SilentDialogs user;
  orv::ReaderCore core(user, dir.string());
  orv::bench::FillLargeLibrary(core);
  core.ApplyOption(orv::OptionKey::TimesRun, 1);
  core.OpenText(text.string());  // the writer stores the open text as LastFile
  if (!core.WriteSettingsFile(core.settingsPath())) {
    std::fprintf(stderr, "cannot write %s\n", core.settingsPath().c_str());
    std::exit(2);
  }
  return dir / "orvandelle";
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

std::optional<pid_t> windowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmPid) {
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  std::optional<pid_t> pid;
  if (r && xcb_get_property_value_length(r) == 4) {
    pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(r)));
  }
  std::free(r);
  return pid;
}

// Milliseconds from the spawn of program to the map of a top-level window
// that names the child's process, or nothing when none came in time.
std::optional<double> measureOnce(xcb_connection_t* c, xcb_atom_t netWmPid,
                                  const fs::path& program) {
  // Events of the runs before (their windows going away) are not this run's.
  while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
    return std::nullopt;
  }

  std::optional<double> result;
  const auto deadline = start + std::chrono::seconds(30);
  pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (!result) {
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (!e) {
      if (xcb_connection_has_error(c)) break;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = 0;
        break;
      }
      poll(&pfd, 1, 50);
      continue;
    }
    const auto at = std::chrono::steady_clock::now();
    if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(e);
      if (!map->override_redirect && windowPid(c, map->window, netWmPid) == child) {
        result = std::chrono::duration<double, std::milli>(at - start).count();
      }
    }
    std::free(e);
  }
  if (child != 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  if (!result) std::fprintf(stderr, "%s: no window appeared\n", path.c_str());
  return result;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  fs::path bin = ownFolder();
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--bin" && i + 1 < argc) {
      bin = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--bin FOLDER] [--keep]\n", argv[0]);
      return 2;
    }
  }

  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot connect to the X server of DISPLAY\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t selected =
      xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t* error = xcb_request_check(c, selected)) {
    std::free(error);
    std::fprintf(stderr, "cannot watch the root window\n");
    return 2;
  }
  const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");
  setenv("QT_QPA_PLATFORM", "xcb", 1);

  char pattern[] = "/tmp/orv-startup-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path root_dir = pattern;
  std::vector<Case> cases;
  cases.push_back({"reference", bin / "startup_reference", {}});
  cases.push_back({"text-1mb", prepareReader(root_dir, "text-1mb", bin, 1u << 20), {}});
  cases.push_back({"text-100mb", prepareReader(root_dir, "text-100mb", bin, 100u << 20), {}});

  // One round to warm the page cache and the font caches, then the runs.
  bool failed = false;
  for (int round = -1; round < runs && !failed; ++round) {
    for (Case& k : cases) {
      const auto ms = measureOnce(c, netWmPid, k.program);
      if (!ms) {
        failed = true;
        break;
      }
      if (round >= 0) k.ms.push_back(*ms);
      usleep(50 * 1000);
    }
  }
  xcb_disconnect(c);
  if (keep) {
    std::printf("folders kept in %s\n", root_dir.c_str());
  } else {
    fs::remove_all(root_dir);
  }
  if (failed) return 1;

  std::printf("exec to window mapped, %d runs each (ms)\n", runs);
  std::printf("%-12s %9s %9s %9s\n", "case", "median", "min", "max");
  for (const Case& k : cases) {
    const auto [lo, hi] = std::minmax_element(k.ms.begin(), k.ms.end());
    std::printf("%-12s %9.1f %9.1f %9.1f\n", k.name.c_str(), median(k.ms), *lo, *hi);
  }
  const double ref = median(cases[0].ms);
  const double small = median(cases[1].ms);
  const double large = median(cases[2].ms);
  std::printf("text-1mb / reference   %.2f\n", small / ref);
  std::printf("text-100mb / text-1mb  %.2f\n", large / small);
  return 0;
}
