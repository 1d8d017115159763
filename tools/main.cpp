// orvandelle-tool: the reading engine from the command line, for scripting and
// for checking the engine without a window.

#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "tool_context.h"

namespace {

// Writes the help to standard output, so it can be piped or paged, while errors go to standard
// error. The text is kept by hand: a command whose columns, options or exit statuses change needs
// its entry here changed too, as nothing in the code ties the two together.
void printHelp() {
  // The adjacent literals join into one string, and that string is the printf format. A percent
  // sign added to it must therefore be doubled, and its single %s has to keep its one argument.
  // The options text is passed as that argument and is not scanned for conversions, which is why
  // it can hold a plain "50 %".
  std::printf(
      "usage: orvandelle-tool COMMAND [options] ARGS\n"
      "\n"
      "commands:\n"
      "  words [options] FILE\n"
      "      Runs the reading session over FILE and prints one line per display\n"
      "      step: the extra wait before the step for accumulated delimiters in\n"
      "      ms (0 when none), a tab, the word's wait in ms (0 when the pause\n"
      "      flag is off), a tab, the main text as MainWord would be set to it\n"
      "      (trailing blanks, tabs and line feeds removed, bytes as drawn; empty\n"
      "      when the step leaves the label unchanged), a line feed.\n"
      "      The slow-down counter is 0 unless --slow-down sets it. Messages go\n"
      "      to standard error.\n"
      "      Bytes are drawn unchanged unless --language or --table is given;\n"
      "      then through the table the program would use. Through the UTF-8\n"
      "      table the main text is the text's own characters, in UTF-8.\n"
      "      A book (EPUB, FB2, zipped FB2, told by its content) is read as the\n"
      "      program reads it: its text in reading order; a book that cannot be\n"
      "      read is one line on standard error and exit status 1.\n"
      "  chapters [--language FILE.data] [--table NAME] [--utf8] BOOK\n"
      "      Prints one line per chapter of BOOK in reading order: its position\n"
      "      (the position bar's units: bytes of the book's text), a tab, its\n"
      "      title in UTF-8, indented by two spaces per level of nesting.\n"
      "      Positions ascend. Exit status 1 when BOOK is no book or cannot be\n"
      "      read.\n"
      "  tables [DATAFILE]\n"
      "      For DATAFILE, or for every table file the program finds (beside the\n"
      "      tool, in $XDG_DATA_HOME/orvandelle, in share/orvandelle) in the order\n"
      "      the program lists them: a line FILE<TAB>LANGUAGE (the language's\n"
      "      name as the language list shows it), then one line per table,\n"
      "      <TAB>NAME, in list order with the built-in tables last (OEM,\n"
      "      Windows, UTF-8).\n"
      "  detect [--language FILE.data] [--exactness E] TEXTFILE\n"
      "      Detects the table of TEXTFILE and prints its name: UTF-8 for a text\n"
      "      with a byte-order mark or valid UTF-8 with a multi-byte character,\n"
      "      else the winner of the letter frequencies. Without --language: the\n"
      "      language the program starts with (the last table file listed).\n"
      "      Exit status 1 when the language has no frequency data.\n"
      "  gen-freq [--language FILE.data] [--yes] SAMPLE\n"
      "      Appends a [FREQUENCY] section made from SAMPLE (a text in the\n"
      "      language's OEM code page) to the table file. --yes answers the\n"
      "      question whether to add one to a file that has one already.\n"
      "      Every message is printed; exit status 1 unless it succeeded.\n"
      "\n"
      "  resave [options] IN OUT\n"
      "      Reads the settings file IN as the program reads ov.ini at start-up\n"
      "      (history category first, default delimiters when IN has none,\n"
      "      defaults for what it lacks) and writes it to OUT (\"-\": standard\n"
      "      output) as the program writes ov.ini. No text is opened: LastFile is\n"
      "      written as read, DefaultCoding is the table named in IN. Exit status\n"
      "      0 written, 1 IN or OUT cannot be opened, 2 bad usage, 3 SaveOptions\n"
      "      is off in IN, so the program would write nothing (nothing written).\n"
      "      A value the integer or date parser rejects keeps its default, with\n"
      "      the message on standard error; the rest of IN is read and written.\n"
      "      When IN was not read whole and OUT is IN, IN is first kept as\n"
      "      IN.bak, as the program keeps ov.ini.bak (exit status 1, IN left as\n"
      "      it is, when that copy cannot be written).\n"
      "  sync --ini MINE [OTHER...]\n"
      "      Merges the reading history of MINE and of every OTHER settings\n"
      "      file (without OTHER: the files MINE lists in [SYNCHRONIZATION]), as\n"
      "      the options window's Synchronize does: a book two files hold gets\n"
      "      the reading state of the record opened last in each of them;\n"
      "      nothing else of a file changes, and a file that would not change is\n"
      "      not written. Prints the summary line; one line on standard error\n"
      "      for each file skipped, with its reason. Exit status 0 when every\n"
      "      file was merged, 1 when one was skipped, 2 bad usage.\n"
      "\n"
      "  stats [--days N] [--csv] [--log FILE] [--today YYYY-MM-DD]\n"
      "      The reading log's figures for the last N days (default 30) up to\n"
      "      --today (default today): a line per day with reading (DAY, SECONDS,\n"
      "      WORDS, CHARS, SESSIONS, WORDS/MIN, CHARS/SEC), an empty line, a line\n"
      "      per book (FILE, TITLE, SECONDS, WORDS, CHARS, WORDS/MIN, CHARS/SEC,\n"
      "      PERCENT, LAST READ, FINISHED), an empty line and the totals; tab-\n"
      "      separated, or CSV with --csv. The log is statistics.sqlite3 beside\n"
      "      the settings file the program uses, or FILE; it is only read.\n"
      "      Exit status 1 when it cannot be read.\n"
      "\n"
      "options (words and resave take all; the others take those named above):\n"
      "%s"
      "\n"
      "Readings of points the program leaves open:\n"
      "  - A word is cut at 198 characters whatever the options, so the\n"
      "    200-character word buffer never overflows.\n"
      "  - A font size below 1 counts as 1 point in the characters-per-line limit.\n"
      "  - Tag names are upper-cased in ASCII only; a name longer than 256\n"
      "    characters matches no exclusion tag.\n"
      "  - An extra wait of accumulated delimiters that falls on a word end with\n"
      "    nothing to show is added to the extra wait of the next step.\n"
      "  - A CacheBufferSize below 1 reads with a 1-byte cache.\n",
      orv::tool::kOptionsHelp);
}

}  // namespace

// Picks the command by the first argument and hands argc and argv on whole, so a command starts
// parsing its own arguments at index 2. Whatever the command returns becomes the exit status
// unchanged, which lets a script tell the statuses listed in the help apart.
int main(int argc, char** argv) {
  // The argc test has to come first: without arguments argv[1] is a null pointer, and the || stops
  // before strcmp would read through it. Help is recognised only in this first place. In "words
  // --help" the word goes to RunWords instead, where ParseOptions refuses it as an unknown option
  // and the status is 2.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    printHelp();
    // The same text serves two cases: asked for, it is a success with status 0; printed because no
    // command was given, it is bad usage with status 2.
    return argc < 2 ? 2 : 0;
  }
  // Held as a std::string so that the comparisons below compare characters; == between two char
  // pointers would compare addresses.
  const std::string command = argv[1];
  // A name must match in full and in the same case, so "Words" or "word" falls through to the
  // error at the end. A new command needs a line in this chain, a declaration in commands.h and an
  // entry in the help text.
  if (command == "words") return orv::tool::RunWords(argc, argv);
  if (command == "chapters") return orv::tool::RunChapters(argc, argv);
  if (command == "tables") return orv::tool::RunTables(argc, argv);
  if (command == "detect") return orv::tool::RunDetect(argc, argv);
  if (command == "gen-freq") return orv::tool::RunGenFreq(argc, argv);
  if (command == "resave") return orv::tool::RunResave(argc, argv);
  if (command == "sync") return orv::tool::RunSync(argc, argv);
  if (command == "stats") return orv::tool::RunStats(argc, argv);
  // Also reached when an option stands before the command: "--utf8 words FILE" reports --utf8 as
  // the unknown command, since only argv[1] is looked at. An empty first argument ends here too.
  // The status is 2, as for the other usage errors, so a script can tell a mistyped command from
  // one that ran and returned 1.
  std::fprintf(stderr, "orvandelle-tool: unknown command %s (see --help)\n", command.c_str());
  return 2;
}
