// Start-up as the user sees it: from the exec of a program to the map of its
// top-level window on the X server of DISPLAY, and to the first pixels the
// program draws into it, measured from outside the program. Four cases, run
// in turns so that a drift of the machine touches them alike:
//   reference  startup_reference, one label in a window: what any Qt program pays;
//   no-text    orvandelle after its first run, with nothing to open (an
//              ov.ini that holds only the count of runs);
//   text-1mb   orvandelle with a 10 000-book ov.ini whose last text has 1 MB;
//   text-100mb the same with a last text of 100 MB.
// Each orvandelle case runs a copy of the program in a folder of its own with
// its ov.ini, the table files and the language files (the program takes its
// folder from its own executable's path, so a symbolic link would lead it
// back to the build tree). The windows are killed once drawn, so ov.ini
// stays as it was made.
//
// Usage: startup_bench [--runs N] [--bin FOLDER] [--baseline FOLDER] [--keep]
//   --bin      the folder of orvandelle, startup_reference and the data files
//              (default: this program's folder)
//   --baseline the folder of another orvandelle build (with its data files):
//              its cases run in the same turns, for a before and after
//   --keep     leave the temporary folder in place and print its path
// No window manager is needed: the map of a top-level window is seen as a
// MapNotify on the root window, its first drawing as the first DamageNotify
// of a damage object made on the window when it was created
// (scripts/measure-startup.sh starts Xvfb).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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
  std::vector<double> map;    // exec to the window mapped
  std::vector<double> paint;  // exec to its first pixels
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

// A folder that runs as the program's own: a copy of orvandelle with the
// table and language files beside it, and an ov.ini. With a text size, the
// ov.ini holds the large library and a text of that size as the last text;
// without, it holds a first run's settings and no text.
fs::path prepareReader(const fs::path& root, const std::string& name, const fs::path& bin,
                       std::optional<std::size_t> textSize) {
  const fs::path dir = root / name;
  fs::create_directories(dir);
  fs::copy_file(bin / "orvandelle", dir / "orvandelle");
  for (const auto& entry : fs::directory_iterator(bin)) {
    const fs::path& file = entry.path();
    if (file.extension() == ".data" || file.extension() == ".lng")
      fs::copy_file(file, dir / file.filename());
  }
  orv::SilentDialogs user;
  orv::ReaderCore core(user, dir.string());
  core.ApplyOption(orv::OptionKey::TimesRun, 1);
  if (textSize) {
    const fs::path text = dir / "text.txt";
    writeText(text, *textSize);
    orv::bench::FillLargeLibrary(core);
    core.OpenText(text.string());  // the writer stores the open text as LastFile
  }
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

struct Display {
  xcb_connection_t* c = nullptr;
  xcb_atom_t netWmPid = XCB_ATOM_NONE;
  uint8_t damageNotify = 0;  // the response type of DamageNotify
};

struct Times {
  double map = 0;
  double paint = 0;
};

// Milliseconds from the spawn of program to the map of a top-level window
// that names the child's process and to the first drawing into that window,
// or nothing when either did not come in time.
std::optional<Times> measureOnce(const Display& d, const fs::path& program) {
  xcb_connection_t* c = d.c;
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

  std::optional<double> mapped;
  std::optional<double> painted;
  xcb_window_t window = XCB_NONE;  // the child's mapped top-level window
  // Drawings seen before the map names the window (the events may come in
  // either order): the window and the time.
  std::vector<std::pair<xcb_window_t, double>> drawn;
  const auto deadline = start + std::chrono::seconds(30);
  pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (!mapped || !painted) {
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
    const double at =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      // Every new top-level window is watched for drawing from its creation,
      // before anything can be drawn into it.
      const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(e);
      if (!created->override_redirect) {
        xcb_damage_create(c, xcb_generate_id(c), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
      }
    } else if (type == XCB_MAP_NOTIFY && !mapped) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(e);
      if (!map->override_redirect && windowPid(c, map->window, d.netWmPid) == child) {
        mapped = at;
        window = map->window;
        for (const auto& [w, when] : drawn) {
          if (w == window && !painted) painted = when;
        }
      }
    } else if (type == d.damageNotify && !painted) {
      const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
      if (mapped && damage->drawable == window) {
        painted = at;
      } else if (!mapped) {
        drawn.emplace_back(damage->drawable, at);
      }
    }
    std::free(e);
  }
  if (child != 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  if (!mapped || !painted) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(),
                 mapped ? "nothing drawn into its window" : "no window appeared");
    return std::nullopt;
  }
  return Times{*mapped, *painted};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printRow(const char* name, const std::vector<double>& ms) {
  const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
  std::printf("%-16s %9.1f %9.1f %9.1f\n", name, median(ms), *lo, *hi);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  fs::path bin = ownFolder();
  std::optional<fs::path> baseline;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--bin" && i + 1 < argc) {
      bin = argv[++i];
    } else if (a == "--baseline" && i + 1 < argc) {
      baseline = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--bin FOLDER] [--baseline FOLDER] [--keep]\n",
                   argv[0]);
      return 2;
    }
  }

  Display d;
  int screen = 0;
  d.c = xcb_connect(nullptr, &screen);
  xcb_connection_t* c = d.c;
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot connect to the X server of DISPLAY\n");
    return 2;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 2;
  }
  d.damageNotify = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  std::free(xcb_damage_query_version_reply(
      c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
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
  d.netWmPid = internAtom(c, "_NET_WM_PID");
  setenv("QT_QPA_PLATFORM", "xcb", 1);

  char pattern[] = "/tmp/orv-startup-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path root_dir = pattern;
  std::vector<Case> cases;
  cases.push_back({"reference", bin / "startup_reference", {}, {}});
  const auto addReaders = [&](const std::string& prefix, const fs::path& from) {
    const struct {
      const char* name;
      std::optional<std::size_t> size;
    } kinds[] = {{"no-text", std::nullopt}, {"text-1mb", 1u << 20}, {"text-100mb", 100u << 20}};
    for (const auto& k : kinds) {
      const std::string name = prefix + k.name;
      cases.push_back({name, prepareReader(root_dir, name, from, k.size), {}, {}});
    }
  };
  addReaders("", bin);
  if (baseline) addReaders("base:", *baseline);

  // One round to warm the page cache and the font caches, then the runs.
  bool failed = false;
  for (int round = -1; round < runs && !failed; ++round) {
    for (Case& k : cases) {
      const auto t = measureOnce(d, k.program);
      if (!t) {
        failed = true;
        break;
      }
      if (round >= 0) {
        k.map.push_back(t->map);
        k.paint.push_back(t->paint);
      }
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

  for (const bool paint : {false, true}) {
    std::printf("exec to %s, %d runs each (ms)\n", paint ? "first pixels drawn" : "window mapped",
                runs);
    std::printf("%-16s %9s %9s %9s\n", "case", "median", "min", "max");
    for (const Case& k : cases) printRow(k.name.c_str(), paint ? k.paint : k.map);
    const double ref = median(paint ? cases[0].paint : cases[0].map);
    for (std::size_t i = 1; i < cases.size(); ++i) {
      const double m = median(paint ? cases[i].paint : cases[i].map);
      std::printf("%s / reference%*s %.2f\n", cases[i].name.c_str(),
                  static_cast<int>(16 - cases[i].name.size()), "", m / ref);
    }
    std::printf("\n");
  }
  return 0;
}
