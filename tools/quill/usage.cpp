/*
 * Holds the command line help as fixed text and hands it out in two forms: a summary of the whole
 * program, and a detailed text looked up by command name. The detailed texts sit in one table that
 * is built on first use and only read afterwards. Nothing here prints or parses; callers get
 * strings. Defaults and ranges are plain prose with no tie to the code that applies them, so a
 * changed option must be changed here by hand, and a new command needs both a table entry and a
 * line in the summary.
 */
#include "usage.h"

#include <map>

namespace {

// Hands out the one table by reference, so a lookup copies only the text it finds. The keys are
// bare command words, and std::map compares them byte for byte.
const std::map<std::string, std::string>& Usages() {
  // A local static is built at the first call, and the language makes other threads wait until it
  // is complete. Each value is a run of adjacent literals that the compiler joins into one string,
  // so each line must carry its own \n, and a stray comma between two literals would break the
  // pair. Wrapped option text is indented by 22 spaces to stand under the descriptions. Keys must
  // differ: of two entries with the same key the map keeps one, without an error.
  static const std::map<std::string, std::string> usages = {
      {"run",
       "usage: quill run PACKAGE [options]\n"
       "Boots the package folder PACKAGE: the \"splash\" scene, then \"init\", then the application's\n"
       "module \"APP\". Exits with the application's exit code, or 2 with one line on standard error\n"
       "when the arguments are wrong or the module \"APP\" cannot load. Log lines and these lines\n"
       "all go to standard error, in order.\n"
       "  --persistent DIR    writable folder kept across updates (default: .quill/NAME/persistent\n"
       "                      beside PACKAGE, NAME being the package folder's name)\n"
       "  --cache DIR         writable folder the system may purge (default: .quill/NAME/cache)\n"
       "  --data DIR          the app's data folder; require also looks in its EmmyLua/src\n"
       "                      (default: the folder that holds PACKAGE)\n"
       "  --headless          no window; frames are drawn only for --screenshot and --stats\n"
       "                      (default: a resizable window of the screen size; closing it\n"
       "                      quits with exit code 0)\n"
       "  --screenshot N:FILE save frame N as a PNG picture FILE; repeatable (default: none)\n"
       "  --stats FILE        write the frame times as CSV to FILE and print a summary at exit\n"
       "                      (default: none)\n"
       "  --frames N          stop after N frames (default: run until the application quits)\n"
       "  --fps N             frames per second, 1 to 1000 (default: 60)\n"
       "  --screen WxH        screen size in pixels (default: 1334x750)\n"
       "  --unthrottled       run frames back to back on a virtual clock (default: real time)\n"
       "  --skip-splash       start at the \"init\" scene, without the splash's wait (default: off)\n"
       "  --watchdog SECONDS  stop any single call into Lua that runs longer, 1 to 3600 (default: off)\n"
       "  --log-level LEVEL   error, warn, info or debug (default: info)\n"
       "  --mic FILE|tone|none  what the microphone hears: a WAV file played once, a 440 Hz tone,\n"
       "                      or no microphone (default: the desktop's capture devices)\n"
       "  --record-audio FILE record everything the game sounds as a 48 kHz stereo WAV file\n"
       "                      (default: none)\n"
       "  --watch SRC         read the Lua modules from SRC/lua (the source tree of quill pack)\n"
       "                      and reload a module when its file changes, at the next frame\n"},
      {"pack",
       "usage: quill pack SRC OUT [options]\n"
       "Builds OUT/package and the content server's tree OUT/content from the plain files of SRC\n"
       "(package/, lua/, assets/, version.txt, pack.json). OUT must not be SRC or inside it. Pictures\n"
       "are decoded and JSON under assets/JsonData is parsed now; skipped files are listed.\n"
       "  --prefix TEXT       build the prefixed package of the build setting ABHeadInfo\n"
       "                      (default: the plain package)\n"
       "  --head TEXT         the text in front of every bundle file of a prefixed package\n"
       "                      (needs --prefix; default: the prefix)\n"
       "  --since OLD         an older content tree; prints what a revision fetches against it\n"
       "                      (default: none)\n"
       "  --sign KEY          sign content/src.json with the PEM Ed25519 private key KEY\n"
       "                      (content/src.json.sig) and ship its public half as package/src.pub;\n"
       "                      the update then checks the signature and every file's MD5\n"
       "                      (default: unsigned)\n"},
      {"serve",
       "usage: quill serve --content DIR [--port P]\n"
       "       quill serve --game-port P [--key-seed N] [--key-prefix TEXT]\n"
       "       quill serve --speech-port P --files DIR [--text TEXT] [--api-key K --secret-key S]\n"
       "Development servers on 127.0.0.1, until SIGINT or SIGTERM.\n"
       "  --content DIR       serve the content tree DIR (OUT/content of quill pack)\n"
       "  --port P            its port, 0 for a free one (default: 8000)\n"
       "  --game-port P       run the development game server on port P, 0 for a free one\n"
       "  --key-seed N        the key seed it hands out (default: 0)\n"
       "  --key-prefix TEXT   the package's strKeyPrefix (default: empty)\n"
       "  --speech-port P     run the development speech and file service on port P, 0 for a free one\n"
       "  --files DIR         the folder its uploads are stored in and downloads read from\n"
       "  --text TEXT         what its recognition answers (default: a fixed Chinese sentence)\n"
       "  --api-key K, --secret-key S  the only keys it gives a token for (default: any)\n"},
      {"new",
       "usage: quill new DIR\n"
       "Writes a starter game's source tree into DIR (which must not exist or be empty): the\n"
       "application module, a behaviour, a picture, a text and the package files, ready for\n"
       "quill pack DIR OUT and quill run OUT/package.\n"},
      {"stats",
       "usage: quill stats FILE [--plot OUT.png]\n"
       "Prints the summary of a frame-time file that quill run --stats wrote: frames, mean, 99th\n"
       "percentile, longest, and the longest frame's parts.\n"
       "  --plot OUT.png      also draw the frame times as a picture (default: none)\n"},
      {"api",
       "usage: quill api\n"
       "Prints the scripts' API reference (markdown): every class scripts reach and its members.\n"},
  };
  // The static lives until the program ends, so the reference and iterators taken from it stay
  // valid between calls.
  return usages;
}

}  // namespace

// Written out separately rather than put together from the table, so the two can drift apart if
// only one is edited. It also lists help and --version, which have no table entry:
// CommandUsage("help") gives an empty string.
std::string ProgramUsage() {
  // Descriptions start after 40 characters where the command leaves room. The serve forms are too
  // long for that, so their description stands on a line of its own, indented by 40 spaces.
  return "usage: quill run PACKAGE [options]      boot and run a package folder\n"
         "       quill pack SRC OUT [options]     build a package from plain files\n"
         "       quill serve --content DIR | --game-port P | --speech-port P --files DIR [options]\n"
         "                                        development servers on loopback\n"
         "       quill new DIR                    write a starter game\n"
         "       quill stats FILE [--plot OUT.png] sum up (and draw) a run's frame times\n"
         "       quill api                        the scripts' API reference (markdown)\n"
         "       quill help COMMAND               a command's options and their defaults\n"
         "       quill --version\n";
}

// Takes the word as given, without trimming or folding case: "pack" finds its text, while "Pack"
// and "pack " count as unknown.
std::string CommandUsage(const std::string& command) {
  // The table is const, so find is used; operator[] would need a writable map and would add an
  // empty entry for each unknown word.
  auto it = Usages().find(command);
  // The empty string is the only sign of an unknown command, which works because each entry has
  // text; a new entry must not be left empty. Both branches become a std::string, so the caller
  // owns a copy.
  return it == Usages().end() ? "" : it->second;
}
